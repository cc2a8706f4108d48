pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Quillora

// A document editor's line table: one ItemRow per line of `righe` and the add-line control
// below them. The rows' events go to the table's logic with the row's index: a tap opens the
// line in the line entry, the remove icon asks before the line goes.
ColumnLayout {
    id: tabella

    property RigheDocumentoModel righe: null
    // Editors that add lines elsewhere hide the control.
    property bool aggiungibile: true
    readonly property alias ripetitore: ripetitore

    spacing: 0
    Layout.fillWidth: true

    Repeater {
        id: ripetitore

        model: tabella.righe

        delegate: ItemRow {
            required property int index

            required record

            objectName: "riga" + index
            Layout.fillWidth: true
            onSelectedItemEvent: tabella.righe.apriRiga(index)
            onRemoveItemEvent: tabella.righe.chiediRimozione(index)
        }
    }

    ItemDelegate {
        objectName: "bAggiungiRiga"
        visible: tabella.aggiungibile
        Layout.fillWidth: true
        implicitHeight: 44
        text: "+ Aggiungi prodotto/servizio"
        font.pixelSize: 15
        Accessible.name: "Aggiungi una riga"
        Accessible.onPressAction: clicked()
        onClicked: {
            if (tabella.righe)
                tabella.righe.aggiungiRiga();
        }
    }
}
