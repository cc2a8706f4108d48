pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Quillora

// The price list, to keep the catalogue or, pushed with isSelectedEvent, to pick an entry for a
// document line: the search box, the rows, and the button that starts a new entry.
Page {
    id: vista

    property QuilloraSmartphone app
    property var dati: ({})
    readonly property string titolo: "Listino"
    readonly property alias logica: logica

    function init() {
        logica.init();
    }

    function createReturnObject() {
        return logica.createReturnObject();
    }

    objectName: "ListinoLista"

    ListinoListaLogica {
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
                text: logica.isSelectedEvent ? "Scegli una voce" : ""
                color: "#32394A"
                elide: Text.ElideRight
            }

            ToolButton {
                objectName: "bNuovo"
                text: logica.isSelectedEvent ? "Nessuna voce" : "+ Nuovo"
                Accessible.name: logica.isSelectedEvent ? "Torna senza scegliere" : "Nuova voce di listino"
                Accessible.onPressAction: clicked()
                onClicked: logica.apriDettaglio(-1)
            }
        }
    }

    ListaPaginataView {
        objectName: "elenco"
        anchors.fill: parent
        elenco: logica
        // The wait state shows the busy indicator in place of the rows.
        listView.visible: !logica.busy

        delegate: ListinoItem {
            onClicked: logica.apriDettaglio(index)
        }
    }
}
