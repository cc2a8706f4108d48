pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Quillora

// The fornitori of the address book, to browse or, pushed with isSelectedEvent, to pick one: the
// search box, the rows, and the button that starts a new fornitore.
Page {
    id: vista

    property QuilloraSmartphone app
    property var dati: ({})
    readonly property string titolo: "Fornitori"
    readonly property alias logica: logica

    // Each activation queries again with the text in the box.
    function init() {
        logica.init();
    }

    function createReturnObject() {
        return logica.createReturnObject();
    }

    objectName: "RubricaFornitoriLista"

    RubricaFornitoriListaLogica {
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
                text: logica.isSelectedEvent ? "Scegli un fornitore" : ""
                color: "#32394A"
                elide: Text.ElideRight
            }

            ToolButton {
                objectName: "bNuovo"
                text: "+ Nuovo"
                Accessible.name: "Nuovo fornitore"
                Accessible.onPressAction: clicked()
                onClicked: logica.nuovoContatto()
            }
        }
    }

    ListaPaginataView {
        id: elenco

        objectName: "elenco"
        anchors.fill: parent
        elenco: logica
        // The wait state shows the busy indicator in place of the rows.
        listView.visible: !logica.busy

        delegate: RubricaItem {
            onClicked: logica.listChangeHandler(index)
        }
    }
}
