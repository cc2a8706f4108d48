import QtQuick
import QtQuick.Controls

// An icon-only button whose background shows only while the pointer is over it or pressing it.
// The resting background keeps an opacity of 0.01 rather than 0 so the whole area stays a
// target for the pointer. `text` is not drawn: it names the button for screen readers.
AbstractButton {
    id: control

    property color backgroundColor: "#4A5368"
    // What the states set; the drawn background follows it.
    property real backgroundOpacity: 0.01

    hoverEnabled: true
    display: AbstractButton.IconOnly
    padding: 8
    icon.width: 24
    icon.height: 24
    implicitWidth: Math.max(44, icon.width + leftPadding + rightPadding)
    implicitHeight: Math.max(44, icon.height + topPadding + bottomPadding)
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
            }
        },
        State {
            name: "down"

            PropertyChanges {
                target: control
                backgroundOpacity: 1
            }
        },
        State {
            name: "disabled"

            PropertyChanges {
                target: control
                backgroundOpacity: 0.01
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
        radius: 4
    }

    contentItem: Item {
        Image {
            anchors.centerIn: parent
            width: control.icon.width
            height: control.icon.height
            source: control.icon.source
            sourceSize.width: control.icon.width
            sourceSize.height: control.icon.height
            fillMode: Image.PreserveAspectFit
            opacity: control.enabled ? 1 : 0.4
        }
    }
}
