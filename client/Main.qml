import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Quillora

// The application window: the navigation shell, the sign-in screens over it while nobody is
// signed in, the busy indicator while the application waits, and above everything the message boxes.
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

    // The window's lengths are logical pixels, already scaled by the platform to the device's
    // pixel ratio: the layout units follow the logical density of the screen the window is on,
    // never the physical one, or a dense screen would be scaled twice.
    readonly property real densitaLogica: Screen.logicalPixelDensity * 25.4

    // The views' width: the window's, up to the width the shell caps them at.
    onWidthChanged: app.larghezzaFinestra = Math.min(width, home.larghezzaMassima)
    onDensitaLogicaChanged: app.dpi = densitaLogica
    Component.onCompleted: {
        app.dpi = densitaLogica;
        app.larghezzaFinestra = Math.min(width, home.larghezzaMassima);
    }

    Item {
        id: screens

        anchors.fill: parent
        state: window.app.state
        states: [
            State {
                name: "wait"
            },
            State {
                name: "login"
            },
            State {
                name: "subscribe"
            },
            State {
                name: "remind"
            },
            State {
                name: "application"
            }
        ]

        Home {
            id: home

            objectName: "home"
            anchors.fill: parent
            app: window.app
            focus: screens.state === "application"
        }

        Accesso {
            objectName: "accesso"
            anchors.fill: parent
            app: window.app
        }

        Rectangle {
            id: velo

            anchors.fill: parent
            color: "#80F3F4F6"
            visible: screens.state === "wait"

            // Nothing beneath takes input while the application waits.
            MouseArea {
                anchors.fill: parent
                hoverEnabled: true
            }
            BusyIndicator {
                id: attesa

                objectName: "attesa"
                anchors.centerIn: parent
                running: velo.visible
                Accessible.name: "Caricamento in corso"
            }
        }
    }

    MessageBoxOverlay {
        anchors.fill: parent
        boxLayer: window.app.messageBoxes
    }
}
