import QtQuick
import QtQuick.Controls

// A button with an icon and a label in a row ("hg") over a background that shows only while
// the pointer is over it or pressing it; the label then turns white on the filled background.
// The resting background keeps an opacity of 0.01 rather than 0 so the area stays a target.
AbstractButton {
    id: control

    property color backgroundColor: "#32394A"
    property color labelColor: "#32394A"
    // What the states set; the drawn parts follow them.
    property real backgroundOpacity: 0.01
    property color shownLabelColor: labelColor

    hoverEnabled: true
    leftPadding: 12
    rightPadding: 12
    topPadding: 8
    bottomPadding: 8
    icon.width: 20
    icon.height: 20
    font.pixelSize: 15
    implicitWidth: Math.max(44, implicitContentWidth + leftPadding + rightPadding)
    implicitHeight: Math.max(44, implicitContentHeight + topPadding + bottomPadding)
    state: !enabled ? "disabled" : pressed ? "down" : hovered ? "over" : "up"
    states: [
        State {
            name: "up"

            PropertyChanges {
                target: control
                backgroundOpacity: 0.01
            }
        },
        State {
            name: "over"

            PropertyChanges {
                target: control
                backgroundOpacity: 1
                shownLabelColor: "white"
            }
        },
        State {
            name: "down"

            PropertyChanges {
                target: control
                backgroundOpacity: 1
                shownLabelColor: "white"
            }
        },
        State {
            name: "disabled"

            PropertyChanges {
                target: control
                backgroundOpacity: 0.01
                shownLabelColor: "#CCCCCC"
            }
        }
    ]
    Accessible.name: text
    Accessible.onPressAction: {
        if (control.enabled)
            control.clicked();
    }

    background: Rectangle {
        objectName: "background"
        color: control.backgroundColor
        opacity: control.backgroundOpacity
    }

    contentItem: Item {
        implicitWidth: children[0].implicitWidth
        implicitHeight: children[0].implicitHeight

        Row {
            objectName: "hg"
            anchors.centerIn: parent
            spacing: 6

            Image {
                anchors.verticalCenter: parent.verticalCenter
                visible: String(control.icon.source) !== ""
                width: control.icon.width
                height: control.icon.height
                source: control.icon.source
                sourceSize.width: control.icon.width
                sourceSize.height: control.icon.height
                fillMode: Image.PreserveAspectFit
                opacity: control.enabled ? 1 : 0.4
            }

            Label {
                objectName: "label"
                anchors.verticalCenter: parent.verticalCenter
                text: control.text
                textFormat: Text.PlainText
                font: control.font
                color: control.shownLabelColor
                elide: Text.ElideRight
            }
        }
    }
}
