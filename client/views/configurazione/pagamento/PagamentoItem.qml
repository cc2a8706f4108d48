import QtQuick
import QtQuick.Controls
import QtQuick.Layouts

// A row of the payment methods: the name (with "Predefinita" on the method new documents
// preselect) on the first line, the beginning of the method's text on the second; a method of
// another owner says it can only be read. The texts turn white while the row is pressed.
ItemDelegate {
    id: riga

    required property var record
    required property int index
    property bool soloLettura: false
    readonly property bool accesa: down || highlighted
    readonly property bool predefinita: testo("isDefault") === "true"
    // The text's lines on one line, so that the row shows where the text begins.
    readonly property string dettaglio: testo("testo").split("\n").map(t => t.trim()).filter(t => t !== "").join(" · ")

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
    Accessible.name: testo("label") + (predefinita ? ", predefinita" : "") + (soloLettura ? ", sola lettura" : "")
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

        RowLayout {
            Layout.fillWidth: true
            spacing: 8

            Label {
                objectName: "nome"
                Layout.fillWidth: true
                text: riga.testo("label")
                textFormat: Text.PlainText
                color: riga.accesa ? "white" : "#32394A"
                font.pixelSize: 16
                font.bold: true
                elide: Text.ElideRight
            }

            Label {
                objectName: "predefinita"
                visible: riga.predefinita
                text: "Predefinita"
                color: riga.accesa ? "white" : "#1B6B3A"
                font.pixelSize: 13
            }

            Label {
                objectName: "soloLettura"
                visible: riga.soloLettura
                text: "Sola lettura"
                color: riga.accesa ? "white" : "#6B7280"
                font.pixelSize: 13
            }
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
