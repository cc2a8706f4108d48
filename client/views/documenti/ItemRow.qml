import QtQuick
import QtQuick.Controls
import Quillora

// One row of a document's line table: the line's description and its total, and a remove icon.
// A tap on the description or on the total sends "selectedItemEvent", a tap on the icon
// "removeItemEvent"; the table that holds the row knows which row it is.
Item {
    id: itemRow

    property var record: ({})
    // The sign after the amounts.
    property string simbolo: " €"
    readonly property string descrizione: {
        const nota = campo("nota").split("\n")[0];
        return nota !== "" ? nota : campo("desListino");
    }
    readonly property string totale: format(campo("tipoImporto") === "nonImponibile" ? campo("nonImponibile") : campo("imponibile"), simbolo)

    signal removeItemEvent
    signal selectedItemEvent

    function campo(nome) {
        if (!record || record[nome] === undefined || record[nome] === null)
            return "";
        return String(record[nome]);
    }

    function format(value, symbol) {
        return FormatoRighe.format(value, symbol);
    }

    function countDecimal(value) {
        return FormatoRighe.countDecimal(value);
    }

    width: parent ? parent.width : implicitWidth
    implicitWidth: 360
    height: 40
    Accessible.role: Accessible.ListItem
    Accessible.name: descrizione !== "" && totale !== "" ? descrizione + ", " + totale : descrizione + totale

    Rectangle {
        anchors.fill: parent
        color: toccoDescrizione.pressed || toccoTotale.pressed ? "#E9EBEF" : "#FFFFFF"
    }

    Label {
        id: labelDescrizione

        objectName: "descrizione"
        anchors.left: parent.left
        anchors.leftMargin: 12
        anchors.right: labelTotale.left
        anchors.rightMargin: 8
        anchors.verticalCenter: parent.verticalCenter
        text: itemRow.descrizione
        textFormat: Text.PlainText
        elide: Text.ElideRight
        font.pixelSize: 15
        color: "#32394A"
    }

    Label {
        id: labelTotale

        objectName: "totale"
        anchors.right: rimuovi.left
        anchors.verticalCenter: parent.verticalCenter
        text: itemRow.totale
        textFormat: Text.PlainText
        font.pixelSize: 15
        font.bold: true
        color: "#32394A"
    }

    MouseArea {
        id: toccoDescrizione

        objectName: "toccoDescrizione"
        anchors.left: parent.left
        anchors.top: parent.top
        anchors.bottom: parent.bottom
        anchors.right: labelTotale.left
        Accessible.role: Accessible.Button
        Accessible.name: "Modifica la riga " + itemRow.descrizione
        Accessible.onPressAction: itemRow.selectedItemEvent()
        onClicked: itemRow.selectedItemEvent()
    }

    MouseArea {
        id: toccoTotale

        objectName: "toccoTotale"
        anchors.left: labelTotale.left
        anchors.top: parent.top
        anchors.bottom: parent.bottom
        anchors.right: rimuovi.left
        Accessible.role: Accessible.Button
        Accessible.name: "Modifica la riga da " + itemRow.totale
        Accessible.onPressAction: itemRow.selectedItemEvent()
        onClicked: itemRow.selectedItemEvent()
    }

    ToolButton {
        id: rimuovi

        objectName: "rimuovi"
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        width: 40
        height: 40
        text: "\u2715"
        font.pixelSize: 16
        Accessible.name: "Elimina la riga " + itemRow.descrizione
        Accessible.onPressAction: clicked()
        onClicked: itemRow.removeItemEvent()
    }

    Rectangle {
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        height: 1
        color: "#E5E7EB"
    }
}
