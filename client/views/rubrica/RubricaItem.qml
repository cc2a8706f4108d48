import QtQuick
import QtQuick.Controls
import QtQuick.Layouts

// A row of the client and supplier lists: the name on the first line, the e-mail address and the
// town on the second. The texts turn white while the row is pressed (or set highlighted).
ItemDelegate {
    id: riga

    required property var record
    required property int index
    readonly property bool accesa: down || highlighted
    readonly property string dettaglio: [testo("email"), testo("citta")].filter(t => t !== "").join(" · ")

    function testo(campo) {
        const valore = record ? record[campo] : undefined;
        return valore === undefined || valore === null ? "" : String(valore);
    }

    width: ListView.view ? ListView.view.width : implicitWidth
    implicitHeight: 56
    padding: 0
    leftPadding: 12
    rightPadding: 12
    Accessible.role: Accessible.ListItem
    Accessible.name: testo("ragSociale")
    Accessible.description: dettaglio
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
            objectName: "nome"
            Layout.fillWidth: true
            text: riga.testo("ragSociale")
            textFormat: Text.PlainText
            color: riga.accesa ? "white" : "#32394A"
            font.pixelSize: 16
            font.bold: true
            elide: Text.ElideRight
        }

        Label {
            objectName: "dettaglio"
            Layout.fillWidth: true
            visible: text !== ""
            text: riga.dettaglio
            textFormat: Text.PlainText
            color: riga.accesa ? "white" : "#6B7280"
            font.pixelSize: 13
            elide: Text.ElideRight
        }
    }
}
