import QtQuick
import QtQuick.Controls
import Quillora

// What the statistics charts share on screen: a busy indicator until the first answer they can
// show, then a scrolling column of panels (the screen's own content) on the dashboard's
// background. The screen gives its logic, its title and its panels.
Page {
    id: pagina

    property QuilloraSmartphone app
    property var dati: ({})
    property string titolo
    property Statistica logica
    // The panels, one under the other.
    default property alias contenuto: colonna.data
    readonly property real larghezza: colonna.width

    // Each activation loads the figures again for the selected year.
    function init() {
        logica.init();
    }

    state: logica ? logica.state : "wait"
    states: [
        State {
            name: "wait"
        },
        State {
            name: "State1"
        }
    ]

    background: Rectangle {
        color: "#F3F4F6"
    }

    BusyIndicator {
        objectName: "attesa"
        anchors.centerIn: parent
        visible: pagina.state !== "State1"
        running: visible
        Accessible.name: "Caricamento di " + pagina.titolo
    }

    Flickable {
        id: scorrimento

        objectName: "scorrimento"
        anchors.fill: parent
        visible: pagina.state === "State1"
        contentWidth: width
        contentHeight: colonna.height + 20
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        Accessible.role: Accessible.Pane
        Accessible.name: pagina.titolo

        ScrollBar.vertical: ScrollBar {
            Accessible.name: "Scorri " + pagina.titolo
        }

        Column {
            id: colonna

            x: 10
            y: 10
            width: scorrimento.width - 20
            spacing: 10
        }
    }
}
