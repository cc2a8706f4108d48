import QtQuick
import QtQuick.Controls
import Quillora

// One row of the document list: number and date, counterparty, subject and total, with the
// settlement marker along the left edge; a quote's row also tells what it was converted into.
// The list hands the row record, tells the side (`cicloAttivo`) and the selection; the marker's
// colour follows the record.
Item {
    id: listaItem

    property var record: null
    property bool cicloAttivo: true
    // The marker's colour as 24-bit RGB: white until the row has data.
    property int colorState: ListaItemColore.BIANCO
    // The session's Config, for the money text.
    property Config config: null
    property bool selezionato: false
    // False for a row that opens nothing: it then takes no touch and is no button.
    property bool apribile: true
    // What a quote became ("Convertito in fattura n. 12 del 03/03/2025"); empty for none.
    property string conversione: ""
    readonly property bool liquidato: colorState === ListaItemColore.VERDE

    signal clicked

    // A row without a record keeps the colour it has.
    function aggiornaColore() {
        if (!record)
            return;
        colorState = ListaItemColore.colorState(record, cicloAttivo);
    }

    function campo(nome) {
        if (!record || record[nome] === undefined || record[nome] === null)
            return "";
        return String(record[nome]);
    }

    function coloreRgb(valore) {
        return "#" + ("000000" + valore.toString(16)).slice(-6);
    }

    width: ListView.view ? ListView.view.width : implicitWidth
    implicitWidth: 360
    implicitHeight: conversione === "" ? 72 : 90
    onRecordChanged: aggiornaColore()
    onCicloAttivoChanged: aggiornaColore()
    Component.onCompleted: aggiornaColore()
    state: tocco.pressed ? "down" : (selezionato ? "selected" : "normal")
    states: [
        State {
            name: "normal"
        },
        State {
            name: "selected"

            PropertyChanges {
                target: outline
                opacity: 1
            }

            PropertyChanges {
                target: numeroData
                color: "#FFFFFF"
            }

            PropertyChanges {
                target: ragSociale
                color: "#FFFFFF"
            }

            PropertyChanges {
                target: oggetto
                color: "#FFFFFF"
            }

            PropertyChanges {
                target: convertito
                color: "#FFFFFF"
            }

            PropertyChanges {
                target: a
                color: "#FFFFFF"
            }
        },
        State {
            name: "down"

            PropertyChanges {
                target: outline
                opacity: 1
            }

            PropertyChanges {
                target: numeroData
                color: "#FFFFFF"
            }

            PropertyChanges {
                target: ragSociale
                color: "#FFFFFF"
            }

            PropertyChanges {
                target: oggetto
                color: "#FFFFFF"
            }

            PropertyChanges {
                target: convertito
                color: "#FFFFFF"
            }

            PropertyChanges {
                target: a
                color: "#FFFFFF"
            }
        }
    ]
    Accessible.role: apribile ? Accessible.Button : Accessible.StaticText
    Accessible.name: [numeroData.text, ragSociale.text, oggetto.text, convertito.text, a.text].filter(t => t !== "").join(", ")
    Accessible.description: record ? (liquidato ? "Liquidato" : "Non liquidato") : ""
    Accessible.onPressAction: {
        if (apribile)
            listaItem.clicked();
    }

    Rectangle {
        anchors.fill: parent
        color: "#FFFFFF"
    }

    // The highlight of the selected and the touched row.
    Rectangle {
        id: outline

        objectName: "outline"
        anchors.fill: parent
        color: "#32394A"
        border.width: 1
        border.color: "#232838"
        opacity: 0
    }

    Rectangle {
        id: marker

        objectName: "marker"
        anchors.left: parent.left
        anchors.top: parent.top
        anchors.bottom: parent.bottom
        width: 6
        color: listaItem.coloreRgb(listaItem.colorState)
    }

    Column {
        anchors.left: marker.right
        anchors.leftMargin: 12
        anchors.right: a.left
        anchors.rightMargin: 10
        anchors.verticalCenter: parent.verticalCenter
        spacing: 2

        Label {
            id: numeroData

            objectName: "numeroData"
            width: parent.width
            elide: Text.ElideRight
            font.pixelSize: 12
            color: "#6B7280"
            text: {
                const numero = listaItem.campo("numero");
                const data = listaItem.campo("data");
                if (numero === "")
                    return data;
                return data === "" ? "N. " + numero : "N. " + numero + " del " + data;
            }
        }

        Label {
            id: ragSociale

            objectName: "ragSociale"
            width: parent.width
            elide: Text.ElideRight
            font.pixelSize: 15
            font.bold: true
            color: "#32394A"
            text: listaItem.campo("ragSociale")
        }

        Label {
            id: oggetto

            objectName: "oggetto"
            width: parent.width
            elide: Text.ElideRight
            font.pixelSize: 13
            color: "#6B7280"
            text: listaItem.campo("oggetto")
        }

        Label {
            id: convertito

            objectName: "convertito"
            visible: text !== ""
            width: parent.width
            elide: Text.ElideRight
            font.pixelSize: 12
            font.italic: true
            color: "#2F6FB0"
            text: listaItem.conversione
        }
    }

    Label {
        id: a

        objectName: "a"
        anchors.right: parent.right
        anchors.rightMargin: 12
        anchors.verticalCenter: parent.verticalCenter
        font.pixelSize: 15
        font.bold: true
        color: "#32394A"
        text: listaItem.config ? listaItem.config.getFormattedCurrency(listaItem.campo("totale")) : ""
    }

    Rectangle {
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        height: 1
        color: "#E5E7EB"
    }

    MouseArea {
        id: tocco

        objectName: "tocco"
        anchors.fill: parent
        enabled: listaItem.apribile
        onClicked: listaItem.clicked()
    }
}
