import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Quillora

// A row of the price list: the entry's description on the title line, then "Prezzo unitario:"
// and its price in money format. The texts turn white while the row is pressed.
ItemDelegate {
    id: riga

    required property var record
    required property int index
    readonly property bool accesa: down || highlighted
    readonly property string prezzo: FormatoRighe.format(testo("importo"), " €")

    function testo(campo) {
        const valore = record ? record[campo] : undefined;
        return valore === undefined || valore === null ? "" : String(valore);
    }

    objectName: "voce"
    width: ListView.view ? ListView.view.width : implicitWidth
    implicitHeight: 56
    padding: 0
    leftPadding: 12
    rightPadding: 12
    Accessible.role: Accessible.ListItem
    Accessible.name: testo("descrizione")
    Accessible.description: "Prezzo unitario: " + prezzo
    Accessible.onPressAction: clicked()

    background: Rectangle {
        color: riga.accesa ? "#32394A" : "white"

        Rectangle {
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            height: 1
            color: "#E1E4EA"
        }
    }

    contentItem: ColumnLayout {
        spacing: 2

        Label {
            objectName: "titolo"
            Layout.fillWidth: true
            text: riga.testo("descrizione")
            textFormat: Text.PlainText
            color: riga.accesa ? "white" : "#32394A"
            font.pixelSize: 16
            font.bold: true
            elide: Text.ElideRight
        }

        Label {
            objectName: "prezzo"
            Layout.fillWidth: true
            text: "Prezzo unitario: " + riga.prezzo
            textFormat: Text.PlainText
            color: riga.accesa ? "white" : "#6B7280"
            font.pixelSize: 13
            elide: Text.ElideRight
        }
    }
}
