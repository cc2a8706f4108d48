pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Dialogs
import QtQuick.Layouts
import Quillora

// The document list of one kind: the search box, the rows that the service delivers page by page,
// and the add button; the purchase invoices also import a supplier's e-invoice picked on the
// device. The logic, all of it, is in `logica`.
Page {
    id: vista

    property QuilloraSmartphone app
    property var dati: ({})
    readonly property string titolo: logica.customTitle
    readonly property alias logica: logica

    // Each activation queries again, from page 1.
    function init() {
        logica.init();
    }

    objectName: "ListaDocumenti"

    ListaDocumentiLogica {
        id: logica

        app: vista.app
        tipoDoc: vista.dati && vista.dati.tipoDoc ? vista.dati.tipoDoc : ""
    }

    background: Rectangle {
        color: "#F3F4F6"
    }

    header: ToolBar {
        objectName: "barraImporta"
        visible: logica.importabile

        background: Rectangle {
            color: "#E9EBEF"
        }

        RowLayout {
            anchors.fill: parent

            ToolButton {
                objectName: "bImporta"
                Layout.fillWidth: true
                text: "Importa fattura elettronica"
                Accessible.name: "Importa fattura elettronica"
                Accessible.onPressAction: clicked()
                onClicked: sceltaFile.open()
            }
        }
    }

    // The device's own file picker: the e-invoice as the supplier sent it, plain or signed.
    FileDialog {
        id: sceltaFile

        objectName: "sceltaFile"
        title: "Importa fattura elettronica"
        fileMode: FileDialog.OpenFile
        nameFilters: ["Fatture elettroniche (*.xml *.p7m)"]
        onAccepted: logica.importaFattura(selectedFile)
    }

    ListaPaginataView {
        id: elenco

        objectName: "elenco"
        anchors.fill: parent
        elenco: logica
        // The add button floats over the list's end: the last row can scroll clear of it.
        spazioInFondo: aggiungi.height + 2 * aggiungi.anchors.margins
        delegate: ListaItem {
            required property int index
            required record

            cicloAttivo: logica.cicloAttivo
            config: vista.app ? vista.app.session : null
            selezionato: index === logica.selectedIndex
            apribile: logica.apribile
            conversione: logica.conversione(record)
            onClicked: logica.apriDocumento(index)
        }
    }

    RoundButton {
        id: aggiungi

        objectName: "bAggiungi"
        visible: logica.apribile
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.margins: 16
        width: 56
        height: 56
        highlighted: true
        text: "+"
        font.pixelSize: 26
        Accessible.name: logica.nomeNuovo
        Accessible.onPressAction: clicked()
        onClicked: logica.nuovoDocumento()
    }
}
