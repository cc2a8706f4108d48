import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Quillora

// A row of a document editor's form: the caption on the left, the row's controls after it, a
// line below.
ColumnLayout {
    id: riga

    property string didascalia: ""
    property int larghezzaDidascalia: 120
    property bool linea: true
    default property alias contenuto: gruppo.contentData

    Layout.fillWidth: true
    spacing: 0

    MyGroup {
        id: gruppo

        Layout.fillWidth: true
        Layout.rightMargin: 12
        implicitHeight: 48

        Label {
            Layout.preferredWidth: riga.larghezzaDidascalia
            leftPadding: 12
            text: riga.didascalia
            color: "#6B7280"
            elide: Text.ElideRight
        }
    }

    Rectangle {
        visible: riga.linea
        Layout.fillWidth: true
        implicitHeight: 1
        color: "#E1E4EA"
    }
}
