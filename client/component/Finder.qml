import QtQuick
import QtQuick.Controls
import QtQuick.Layouts

// The search bar of the lists: a magnifier and one single-line input. It keeps no state of its
// own; the list reads the input's text when it starts a query, which only Enter asks for.
Item {
    id: finder

    readonly property alias testo: testo

    // Enter (the keyboard's action key) in the input; typing alone starts nothing.
    signal finderEvent

    width: parent ? parent.width : implicitWidth
    implicitWidth: 200
    implicitHeight: 50
    height: 50
    Layout.fillWidth: true

    Rectangle {
        anchors.fill: parent
        color: "#E9EBEF"
    }

    Rectangle {
        id: campo

        anchors.fill: parent
        anchors.margins: 8
        radius: height / 2
        color: "white"
        border.color: testo.activeFocus ? "#32394A" : "#C9CED8"
        border.width: 1

        // The magnifier, drawn: a ring and a handle at 45 degrees below its right side.
        Item {
            id: lente

            anchors.left: parent.left
            anchors.leftMargin: 12
            anchors.verticalCenter: parent.verticalCenter
            width: 18
            height: 18

            Rectangle {
                width: 13
                height: 13
                radius: width / 2
                color: "transparent"
                border.color: "#6B7280"
                border.width: 2
            }

            Rectangle {
                x: 10.5
                y: 10
                width: 8
                height: 2.5
                radius: 1
                color: "#6B7280"
                rotation: 45
                transformOrigin: Item.Left
            }
        }

        TextField {
            id: testo

            objectName: "testo"
            anchors.left: lente.right
            anchors.leftMargin: 8
            anchors.right: parent.right
            anchors.rightMargin: 12
            anchors.verticalCenter: parent.verticalCenter
            topPadding: 0
            bottomPadding: 0
            leftPadding: 0
            rightPadding: 0
            verticalAlignment: TextInput.AlignVCenter
            placeholderText: "Cerca"
            // Lighter than what is typed, still 4.5:1 on the box.
            placeholderTextColor: "#6B7280"
            color: "#333333"
            font.pixelSize: 15
            selectByMouse: true
            inputMethodHints: Qt.ImhNoPredictiveText
            Accessible.name: "Cerca"
            onAccepted: finder.finderEvent()

            background: Item {
            }
        }
    }
}
