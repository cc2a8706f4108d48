pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Quillora

// The templates of one kind: a busy indicator while the list is on its way, then the rows; a row
// opens the template's sample page.
Page {
    id: vista

    property QuilloraSmartphone app
    property var dati: ({})
    readonly property string titolo: logica.customTitle
    readonly property alias logica: logica

    // Each activation queries again.
    function init() {
        logica.init();
    }

    objectName: "TemplateLista"
    state: logica.state
    states: [
        State {
            name: "wait"
        },
        State {
            name: "list"
        }
    ]

    TemplateListaLogica {
        id: logica

        app: vista.app
        dati: vista.dati
    }

    background: Rectangle {
        color: "#F3F4F6"
    }

    header: ToolBar {
        objectName: "barraAzioni"
        // A light strip under the shell's dark bar: its buttons take the dark text.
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
                text: vista.titolo
                color: "#32394A"
                font.bold: true
                elide: Text.ElideRight
            }
        }
    }

    BusyIndicator {
        objectName: "attesa"
        anchors.centerIn: parent
        visible: vista.state === "wait"
        running: visible
        Accessible.name: "Caricamento dei modelli"
    }

    Label {
        objectName: "vuota"
        anchors.centerIn: parent
        visible: vista.state === "list" && logica.lista.length === 0
        text: "Nessun modello"
        color: "#6B7280"
        font.pixelSize: 16
    }

    ListView {
        id: elenco

        objectName: "elenco"
        anchors.fill: parent
        visible: vista.state === "list"
        clip: true
        model: logica.lista
        boundsBehavior: Flickable.StopAtBounds

        ScrollBar.vertical: ScrollBar {
            Accessible.name: "Scorri i modelli"
        }

        delegate: TemplateItem {
            required property var modelData

            record: modelData
            // The sample page opens only where its screen exists.
            enabled: Registro.esiste("TemplateDettaglio")
            onClicked: logica.listChangeHandler(index)
        }
    }
}
