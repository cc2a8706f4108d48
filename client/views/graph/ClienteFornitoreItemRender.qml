import QtQuick
import QtQuick.Controls

// One row of a pie's key list, 23 high: the slice's colour, its name, its amount. A blank row
// (no colour) draws no swatch.
Item {
    id: riga

    property color colore: "transparent"
    property string etichetta
    property string importo

    height: 23
    Accessible.role: Accessible.ListItem
    Accessible.name: etichetta === "" ? "" : etichetta + ", " + importo

    Rectangle {
        id: campione

        width: 14
        height: 14
        anchors.verticalCenter: parent.verticalCenter
        color: riga.colore
    }
    Label {
        anchors.left: campione.right
        anchors.leftMargin: 8
        anchors.right: cifra.left
        anchors.rightMargin: 8
        anchors.verticalCenter: parent.verticalCenter
        text: riga.etichetta
        textFormat: Text.PlainText
        elide: Text.ElideRight
        font.pixelSize: 13
        color: "#32394A"
        Accessible.ignored: true
    }
    Label {
        id: cifra

        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        text: riga.importo
        textFormat: Text.PlainText
        font.pixelSize: 13
        color: "#32394A"
        Accessible.ignored: true
    }
}
