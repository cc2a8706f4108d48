import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Quillora

// The line entry: description, price-list link, quantity, unit price, discount, VAT rate, the
// taxable switch and the line's total, with cancel and confirm in the bar above the form.
Page {
    id: vista

    property QuilloraSmartphone app
    property var dati: ({})
    readonly property string titolo: logica.titolo
    readonly property alias logica: logica

    function init() {
        logica.init();
    }

    function createReturnObject() {
        return logica.createReturnObject();
    }

    function gestioneRitornoDettaglio(ritorno) {
        logica.gestioneRitornoDettaglio(ritorno);
    }

    // What the inputs read at this moment becomes the line: a field still being typed in, or one
    // that leaving it has just turned from empty into zero, has not told the logic yet.
    function confermaCampi() {
        logica.testo = testo.text;
        logica.quantita = quantita.text;
        logica.importoUnitario = importoUnitario.text;
        logica.sconto = sconto.text;
    }

    objectName: "ItemDetail"

    ItemDetailLogica {
        id: logica

        app: vista.app
        dati: vista.dati
    }

    background: Rectangle {
        color: "#F3F4F6"
    }

    header: ToolBar {
        objectName: "barraAzioni"

        background: Rectangle {
            color: "#E9EBEF"
        }

        RowLayout {
            anchors.fill: parent
            spacing: 0

            ToolButton {
                objectName: "bAnnulla"
                text: "Annulla"
                Accessible.name: "Annulla la riga"
                Accessible.onPressAction: clicked()
                onClicked: logica.annulla()
            }

            Item {
                Layout.fillWidth: true
            }

            ToolButton {
                id: bConferma

                objectName: "bConferma"
                text: "Conferma"
                font.bold: true
                focusPolicy: Qt.StrongFocus
                Accessible.name: "Conferma la riga"
                Accessible.onPressAction: clicked()
                onClicked: {
                    // Taking the focus ends the edit of the input that held it, which formats it.
                    bConferma.forceActiveFocus();
                    vista.confermaCampi();
                    logica.conferma();
                }
            }
        }
    }

    Flickable {
        id: scorrimento

        objectName: "scorrimento"
        anchors.fill: parent
        contentWidth: width
        contentHeight: pannello.implicitHeight + 20
        clip: true
        boundsBehavior: Flickable.StopAtBounds

        ScrollBar.vertical: ScrollBar {
            Accessible.name: "Scorri la riga"
        }

        Pannello {
            id: pannello

            x: 10
            y: 10
            width: scorrimento.width - 20

            MyHeaderPanel {
                titolo: "Descrizione"
            }

            MyTextArea {
                id: testo

                objectName: "testo"
                Layout.fillWidth: true
                Layout.leftMargin: 12
                Layout.rightMargin: 12
                placeholderText: "Descrizione del prodotto o servizio"
                accessibleName: "Descrizione"
                onTextChanged: {
                    if (logica.testo !== text)
                        logica.testo = text;
                }
            }

            // Kept apart from the area: typing writes its text and would end a plain binding,
            // and a price-list pick must still reach it.
            Binding {
                target: testo
                property: "text"
                value: logica.testo
            }

            Riga {
                didascalia: "Listino"

                Label {
                    id: desListino

                    objectName: "desListino"
                    Layout.fillWidth: true
                    text: logica.idListino !== "-1" ? logica.desListino : "Nessuna voce"
                    textFormat: Text.PlainText
                    color: logica.idListino !== "-1" ? "#32394A" : "#AAAAAA"
                    elide: Text.ElideRight
                    Accessible.role: Accessible.StaticText
                    Accessible.name: "Voce di listino: " + text
                }

                ToolButton {
                    objectName: "bCancellaListino"
                    visible: logica.idListino !== "-1"
                    text: "\u2715"
                    Accessible.name: "Togli la voce di listino"
                    Accessible.onPressAction: clicked()
                    onClicked: logica.cancellaListino()
                }

                ToolButton {
                    objectName: "bListino"
                    visible: Registro.esiste("ListinoLista")
                    text: "Scegli"
                    Accessible.name: "Scegli dal listino"
                    Accessible.onPressAction: clicked()
                    onClicked: logica.apriListino()
                }
            }

            Riga {
                didascalia: "Quantità"

                NumberTextInput {
                    id: quantita

                    objectName: "quantita"
                    Layout.fillWidth: true
                    text: logica.quantita
                    accessibleName: "Quantità"
                    onTextEdited: logica.quantita = text
                }
            }

            Riga {
                didascalia: "Prezzo unitario"

                CurrencyTextInput {
                    id: importoUnitario

                    objectName: "importoUnitario"
                    Layout.fillWidth: true
                    text: logica.importoUnitario
                    accessibleName: "Prezzo unitario"
                    onTextEdited: logica.importoUnitario = text
                }
            }

            Riga {
                didascalia: "Sconto"

                PercentageTextInput {
                    id: sconto

                    objectName: "sconto"
                    Layout.fillWidth: true
                    text: logica.sconto
                    accessibleName: "Sconto in percentuale"
                    onTextEdited: logica.sconto = text
                }
            }

            Riga {
                didascalia: "IVA"

                MyCombo {
                    id: iva

                    objectName: "iva"
                    Layout.fillWidth: true
                    myDataProvider: logica.ivaXCombo
                    defaultText: "Scegli l'aliquota"
                    accessibleName: "Aliquota IVA"
                    onIndexChangeEvent: logica.scegliIva(myID, label)
                }

                // Picking writes the choice's own properties, which would end plain bindings.
                Binding {
                    target: iva
                    property: "myID"
                    value: logica.idIva
                }

                Binding {
                    target: iva
                    property: "label"
                    value: logica.desIva
                }
            }

            Riga {
                didascalia: "Imponibile"

                SwitchSi {
                    id: imponibile

                    objectName: "imponibile"
                    Accessible.name: "Imponibile"
                    onToggled: logica.imponibile = checked
                }

                Binding {
                    target: imponibile
                    property: "checked"
                    value: logica.imponibile
                }

                Item {
                    Layout.fillWidth: true
                }
            }

            Riga {
                didascalia: "Importo"
                linea: false

                CurrencyTextInput {
                    id: importo

                    objectName: "importo"
                    Layout.fillWidth: true
                    editable: false
                    text: logica.importo
                    accessibleName: "Importo della riga"
                }
            }
        }
    }

    // A form row: the caption on the left, the row's controls after it, a line below.
    component Riga: ColumnLayout {
        id: riga

        property string didascalia: ""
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
                Layout.preferredWidth: 120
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
}
