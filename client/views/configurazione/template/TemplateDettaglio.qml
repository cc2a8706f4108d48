import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Quillora

// A template's sample page, fitted to the screen and zoomed as the document preview is, under a
// bar with the template's name and the confirm that makes it the default of its kind. A busy
// indicator stands in for the page until it has loaded (and stays when it cannot be loaded);
// the confirm shows its own while the service answers.
Page {
    id: vista

    property QuilloraSmartphone app
    property var dati: ({})
    readonly property string titolo: "Modello"
    readonly property alias logica: logica

    function init() {
        logica.init();
    }

    objectName: "TemplateDettaglio"
    state: logica.state
    states: [
        State {
            name: "wait"
        },
        State {
            name: "State1"
        }
    ]

    TemplateDettaglioLogica {
        id: logica

        app: vista.app
        dati: vista.dati
    }

    background: Rectangle {
        color: "#5B6272"
    }

    header: ToolBar {
        objectName: "barraAzioni"
        Material.foreground: "#32394A"
        implicitHeight: 44

        background: Rectangle {
            color: "#E9EBEF"
        }

        RowLayout {
            anchors.fill: parent
            spacing: 0

            Label {
                Layout.fillWidth: true
                leftPadding: 12
                text: logica.nome + (logica.predefinito ? " (predefinito)" : "")
                textFormat: Text.PlainText
                color: "#32394A"
                font.bold: true
                elide: Text.ElideRight
            }

            BusyIndicator {
                objectName: "attesaConferma"
                Layout.preferredWidth: 32
                Layout.preferredHeight: 32
                visible: logica.inConferma
                running: visible
                Accessible.name: "Impostazione del modello predefinito"
            }

            ToolButton {
                objectName: "bConferma"
                text: "Usa come predefinito"
                enabled: !logica.inConferma
                Accessible.name: "Usa come modello predefinito"
                Accessible.onPressAction: clicked()
                onClicked: logica.salva()
            }
        }
    }

    BusyIndicator {
        objectName: "attesa"
        anchors.centerIn: parent
        visible: vista.state === "wait"
        running: visible
        Accessible.name: "Caricamento della pagina di esempio"
    }

    VistaPagina {
        anchors.fill: parent
        logica: vista.logica
        mostrata: vista.state === "State1"
        nomePagina: "Pagina di esempio del modello"
        nomeVista: "Anteprima del modello"
    }
}
