import QtQuick
import QtQuick.Controls
import QtQuick.Layouts

// One row of a document's files: its name, then its kind, size and date; a lock where the
// file cannot be opened on the device.
ItemDelegate {
    id: riga

    property var record: ({})

    width: ListView.view ? ListView.view.width : implicitWidth
    Accessible.name: (riga.record.file_name || "") + (riga.record.previewEnabled ? "" : ", non apribile")
    Accessible.onPressAction: clicked()

    contentItem: RowLayout {
        spacing: 12

        ColumnLayout {
            Layout.fillWidth: true
            spacing: 2

            Label {
                Layout.fillWidth: true
                text: riga.record.file_name || ""
                // A file's name is shown as it is, never read as markup.
                textFormat: Text.PlainText
                font.bold: true
                color: "#32394A"
                elide: Text.ElideMiddle
            }

            Label {
                Layout.fillWidth: true
                text: {
                    const r = riga.record;
                    const kb = Math.max(1, Math.round(Number(r.dimensione || 0) / 1024));
                    const tipo = r.documento === "1" ? "PDF del documento" : (r.tipo === "application/pdf" ? "PDF allegato" : "Foto");
                    return tipo + " · " + kb + " KB" + (r.data ? " · " + r.data : "");
                }
                color: "#6B7280"
                font.pixelSize: 12
                elide: Text.ElideRight
            }
        }

        Label {
            objectName: "lucchetto"
            visible: !riga.record.previewEnabled
            text: "\uD83D\uDD12"
            color: "#9CA3AF"
        }
    }
}
