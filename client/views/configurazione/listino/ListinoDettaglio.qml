pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Quillora

// The price-list entry editor: description, text, unit price and VAT rate in one panel, and the
// actions drop-down (save, delete) at the top. No wait state: the form shows at once.
Page {
    id: vista

    property QuilloraSmartphone app
    property var dati: ({})
    readonly property string titolo: "Voce di listino"
    readonly property alias logica: logica

    function init() {
        logica.init();
    }

    objectName: "ListinoDettaglio"

    ListinoDettaglioLogica {
        id: logica

        app: vista.app
        dati: vista.dati
    }

    // The drop-down follows the logic's flag, which every action clears before it acts.
    Connections {
        function onAzioniAperteChanged() {
            if (logica.azioniAperte)
                azioni.open();
            else
                azioni.close();
        }

        target: logica
    }

    background: Rectangle {
        color: "#F3F4F6"
    }

    header: ToolBar {
        objectName: "barraAzioni"
        Material.foreground: "#32394A"
        implicitHeight: 44

        background: Rectangle {
            color: "#E9EBEF"
        }

        RowLayout {
            anchors.fill: parent
            spacing: 0

            Label {
                Layout.fillWidth: true
                leftPadding: 12
                text: logica.idListino === "" ? "Nuova voce" : logica.descrizione
                textFormat: Text.PlainText
                color: "#32394A"
                font.bold: true
                elide: Text.ElideRight
            }

            ToolButton {
                id: myCB

                objectName: "myCB"
                text: "Azioni \u25BE"
                Accessible.name: "Azioni"
                Accessible.onPressAction: clicked()
                onClicked: logica.azioniAperte = !logica.azioniAperte

                Popup {
                    id: azioni

                    objectName: "azioni"
                    y: myCB.height
                    x: myCB.width - width
                    padding: 0
                    onOpened: logica.azioniAperte = true
                    onClosed: logica.azioniAperte = false

                    contentItem: ColumnLayout {
                        spacing: 0

                        ItemDelegate {
                            objectName: "bSalva"
                            Layout.fillWidth: true
                            text: "Salva"
                            Accessible.name: "Salva"
                            Accessible.onPressAction: clicked()
                            onClicked: {
                                descrizione.conferma();
                                logica.salva();
                            }
                        }

                        ItemDelegate {
                            objectName: "bCancella"
                            Layout.fillWidth: true
                            visible: logica.cancellabile
                            text: "Elimina"
                            Accessible.name: "Elimina"
                            Accessible.onPressAction: clicked()
                            onClicked: logica.cancella()
                        }
                    }
                }
            }
        }
    }

    Flickable {
        id: scorrimento

        objectName: "scorrimento"
        anchors.fill: parent
        contentWidth: width
        contentHeight: colonna.implicitHeight + 20
        clip: true
        boundsBehavior: Flickable.StopAtBounds

        ScrollBar.vertical: ScrollBar {
            Accessible.name: "Scorri la voce"
        }

        Pannello {
            id: colonna

            x: 10
            y: 10
            width: scorrimento.width - 20

            MyHeaderPanel {
                titolo: "Voce di listino"
            }

            Riga {
                didascalia: "Descrizione"

                MyTextInput {
                    id: descrizione

                    objectName: "descrizione"
                    Layout.fillWidth: true
                    defaultText: "Descrizione"
                    maxChars: 200
                    onTextChanged: {
                        if (logica.descrizione !== text)
                            logica.descrizione = text;
                    }
                }

                Binding {
                    target: descrizione
                    property: "text"
                    value: logica.descrizione
                }
            }

            Riga {
                didascalia: "Prezzo unitario"

                CurrencyTextInput {
                    objectName: "importo"
                    Layout.fillWidth: true
                    text: logica.importo
                    accessibleName: "Prezzo unitario"
                    onTextEdited: logica.importo = text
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

            Label {
                Layout.fillWidth: true
                leftPadding: 12
                topPadding: 10
                text: "Testo"
                color: "#6B7280"
            }

            MyTextArea {
                id: testo

                objectName: "testo"
                Layout.fillWidth: true
                Layout.leftMargin: 12
                Layout.rightMargin: 12
                Layout.bottomMargin: 12
                placeholderText: "Testo riportato sulla riga del documento"
                onTextChanged: {
                    if (logica.testo !== text)
                        logica.testo = text;
                }
            }

            Binding {
                target: testo
                property: "text"
                value: logica.testo
            }
        }
    }

    component Riga: ColumnLayout {
        id: riga

        property string didascalia: ""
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
            Layout.fillWidth: true
            implicitHeight: 1
            color: "#E1E4EA"
        }
    }
}
