import QtQuick
import QtQuick.Controls
import Quillora

// The picture of a document's page, fitted to the width of the screen and zoomed with two
// fingers, with Ctrl and the mouse wheel, with a double tap and with the buttons at the bottom
// right; one finger, the mouse or the wheel pans a page larger than the screen. A busy indicator
// stands in for the page until the picture has loaded, and stays when it cannot be loaded. The
// logic decides every scale and position; this layout draws them and hands it the input.
Page {
    id: vista

    property QuilloraSmartphone app
    property var dati: ({})
    readonly property string titolo: "Anteprima"
    readonly property alias logica: logica

    function init() {
        logica.init();
    }

    objectName: "PreviewDocumento"
    state: logica.state
    states: [
        State {
            name: "wait"
        },
        State {
            name: "State1"
        }
    ]

    PreviewDocumentoLogica {
        id: logica

        app: vista.app
        dati: vista.dati
    }

    background: Rectangle {
        color: "#5B6272"
    }

    BusyIndicator {
        objectName: "attesa"
        anchors.centerIn: parent
        visible: vista.state === "wait"
        running: visible
        Accessible.name: "Caricamento dell'anteprima"
    }

    VistaPagina {
        anchors.fill: parent
        logica: vista.logica
        mostrata: vista.state === "State1"
        nomePagina: "Pagina del documento"
        nomeVista: "Anteprima del documento"
    }
}
