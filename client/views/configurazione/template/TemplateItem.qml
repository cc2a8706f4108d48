import QtQuick
import QtQuick.Controls
import QtQuick.Layouts

// A row of the templates: the name (with "Predefinito" on the user's template of the kind) on the
// first line, the description on the second. The texts turn white while the row is pressed.
ItemDelegate {
    id: riga

    required property var record
    required property int index
    readonly property bool accesa: down || highlighted
    readonly property bool predefinito: testo("predefinito") === "1"

    function testo(campo) {
        const valore = record ? record[campo] : undefined;
        return valore === undefined || valore === null ? "" : String(valore);
    }

    width: ListView.view ? ListView.view.width : implicitWidth
    implicitHeight: 60
    padding: 0
    leftPadding: 12
    rightPadding: 12
    Accessible.role: Accessible.ListItem
    Accessible.name: testo("nome") + (predefinito ? ", predefinito" : "")
    Accessible.description: testo("descrizione")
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
                text: riga.testo("nome")
                textFormat: Text.PlainText
                color: riga.accesa ? "white" : "#32394A"
                font.pixelSize: 16
                font.bold: true
                elide: Text.ElideRight
            }

            Label {
                objectName: "predefinito"
                visible: riga.predefinito
                text: "Predefinito"
                color: riga.accesa ? "white" : "#1B6B3A"
                font.pixelSize: 13
            }
        }

        Label {
            objectName: "descrizione"
            Layout.fillWidth: true
            visible: text !== ""
            text: riga.testo("descrizione")
            textFormat: Text.PlainText
            color: riga.accesa ? "white" : "#6B7280"
            font.pixelSize: 13
            elide: Text.ElideRight
        }
    }
}
