import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Quillora

// The application window: a phone-shaped window holding the current screen of the application
// object and, above everything, its message boxes.
ApplicationWindow {
    id: window

    required property QuilloraSmartphone app

    width: 390
    height: 780
    visible: true
    title: "Quillora"
    Material.theme: Material.Light
    Material.primary: "#32394A"
    Material.accent: "#2E7D6B"

    Item {
        id: screens
        anchors.fill: parent
        state: window.app.state

        Rectangle {
            id: sfondo
            anchors.fill: parent
            color: "#F3F4F6"
        }

        Column {
            id: marchio
            anchors.centerIn: parent
            spacing: 8

            Label {
                anchors.horizontalCenter: parent.horizontalCenter
                text: "Quillora"
                font.pixelSize: 34
                font.bold: true
                color: "#32394A"
            }
            Label {
                anchors.horizontalCenter: parent.horizontalCenter
                text: "Fatturazione per professionisti e piccole imprese"
                font.pixelSize: 14
                color: "#5B6275"
            }
        }

        BusyIndicator {
            id: attesa
            objectName: "attesa"
            anchors.horizontalCenter: parent.horizontalCenter
            anchors.top: marchio.bottom
            anchors.topMargin: 24
            running: false
            visible: running
            Accessible.name: "Caricamento in corso"
        }

        states: [
            State {
                name: "wait"
                PropertyChanges { target: attesa; running: true }
            },
            State { name: "login" },
            State { name: "subscribe" },
            State { name: "remind" },
            State { name: "application" }
        ]
    }

    MessageBoxOverlay {
        anchors.fill: parent
        boxLayer: window.app.messageBoxes
    }
}
