import QtQuick
import QtQuick.Controls
import QtQuick.Layouts

// A menu row. It only changes its look with the pointer (up, over, down, out, then up on
// release); the menu decides what a click does.
Item {
    id: menuItem

    property string titolo: ""
    property url icona: ""

    signal clicked

    width: parent ? parent.width : implicitWidth
    implicitWidth: row.implicitWidth
    implicitHeight: 45
    Layout.fillWidth: true
    state: "up"
    states: [
        State {
            name: "up"
        },
        State {
            name: "over"
        },
        State {
            name: "down"

            PropertyChanges {
                target: highlight
                visible: true
            }

            PropertyChanges {
                target: label
                color: "#32394A"
            }

            PropertyChanges {
                target: shadow
                visible: false
            }
        },
        State {
            name: "out"
        }
    ]
    Accessible.role: Accessible.Button
    Accessible.name: titolo
    Accessible.onPressAction: menuItem.clicked()

    Rectangle {
        id: background

        anchors.fill: parent
        color: "#32394A"
    }

    Rectangle {
        id: highlight

        objectName: "highlight"
        anchors.fill: parent
        visible: false
        color: "#E6E9EF"
    }

    Rectangle {
        id: topLine

        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        height: 1
        color: "#434B5F"
    }

    Rectangle {
        id: bottomLine

        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        height: 1
        color: "#262C3A"
    }

    RowLayout {
        id: row

        anchors.fill: parent
        anchors.leftMargin: 12
        anchors.rightMargin: 12
        spacing: 12

        Image {
            id: image

            source: menuItem.icona
            sourceSize.width: 24
            sourceSize.height: 24
            fillMode: Image.PreserveAspectFit
            Layout.preferredWidth: 24
            Layout.preferredHeight: 24
        }

        Item {
            implicitWidth: label.implicitWidth + 1
            implicitHeight: label.implicitHeight + 1
            Layout.fillWidth: true
            Layout.fillHeight: true

            // Qt Quick has no drop shadow of its own: a darker copy one pixel down stands for it.
            Label {
                id: shadow

                objectName: "shadow"
                x: 1
                y: 1
                width: label.width
                height: label.height
                text: label.text
                textFormat: Text.PlainText
                font: label.font
                elide: label.elide
                verticalAlignment: label.verticalAlignment
                color: "black"
                opacity: 0.45
            }

            Label {
                id: label

                objectName: "label"
                width: parent.width - 1
                height: parent.height - 1
                text: menuItem.titolo
                textFormat: Text.PlainText
                color: "white"
                font.pixelSize: 16
                elide: Text.ElideRight
                verticalAlignment: Text.AlignVCenter
            }
        }
    }

    MouseArea {
        id: pointer

        anchors.fill: parent
        hoverEnabled: true
        cursorShape: Qt.PointingHandCursor
        onEntered: menuItem.state = "over"
        onExited: menuItem.state = "out"
        onPressed: menuItem.state = "down"
        onReleased: menuItem.state = "up"
        // A press taken over by a flicking list never sees its release; without this the
        // row would stay highlighted.
        onCanceled: menuItem.state = "up"
        onClicked: menuItem.clicked()
    }
}
