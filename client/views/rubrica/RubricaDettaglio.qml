pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Quillora

// The contact editor: the fourteen fields of a client or supplier in one panel, and the actions
// drop-down (save, delete) at the top. A busy indicator stands in for the form until the contact
// has been loaded.
Page {
    id: vista

    property QuilloraSmartphone app
    property var dati: ({})
    readonly property string titolo: logica.titolo
    readonly property alias logica: logica
    // The one-line fields: name, caption, longest text, kind of keyboard.
    readonly property var campi: [{
            "campo": "ragSociale",
            "etichetta": "Ragione sociale",
            "max": 200,
            "tastiera": "default"
        }, {
            "campo": "riferimento",
            "etichetta": "Riferimento",
            "max": 100,
            "tastiera": "default"
        }, {
            "campo": "indirizzo",
            "etichetta": "Indirizzo",
            "max": 200,
            "tastiera": "default"
        }, {
            "campo": "cap",
            "etichetta": "CAP",
            "max": 10,
            "tastiera": "number"
        }, {
            "campo": "citta",
            "etichetta": "Città",
            "max": 100,
            "tastiera": "default"
        }, {
            "campo": "paese",
            "etichetta": "Paese",
            "max": 100,
            "tastiera": "default"
        }, {
            "campo": "piva",
            "etichetta": "Partita IVA",
            "max": 30,
            "tastiera": "default"
        }, {
            "campo": "codFiscale",
            "etichetta": "Codice fiscale",
            "max": 30,
            "tastiera": "default"
        }, {
            "campo": "codiceDestinatario",
            "etichetta": "Codice destinatario",
            "max": 7,
            "tastiera": "default"
        }, {
            "campo": "pec",
            "etichetta": "PEC",
            "max": 254,
            "tastiera": "email"
        }, {
            "campo": "telefono",
            "etichetta": "Telefono",
            "max": 30,
            "tastiera": "phone"
        }, {
            "campo": "cellulare",
            "etichetta": "Cellulare",
            "max": 30,
            "tastiera": "phone"
        }, {
            "campo": "fax",
            "etichetta": "Fax",
            "max": 30,
            "tastiera": "phone"
        }, {
            "campo": "email",
            "etichetta": "Email",
            "max": 254,
            "tastiera": "email"
        }, {
            "campo": "web",
            "etichetta": "Sito web",
            "max": 254,
            "tastiera": "url"
        }]

    function init() {
        logica.init();
    }

    // A field still being typed in holds its text in the input until it is confirmed: the save
    // must send what the user sees.
    function confermaCampi() {
        for (let i = 0; i < righe.count; ++i)
            righe.itemAt(i).conferma();
    }

    objectName: "RubricaDettaglio"
    state: logica.state
    states: [
        State {
            name: "wait"
        },
        State {
            name: "form"
        }
    ]

    RubricaDettaglioLogica {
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
        // A light strip under the shell's dark bar: its buttons take the dark text.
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
                text: logica.idContatto === "" ? "Nuovo " + logica.titolo.toLowerCase() : logica.ragSociale
                textFormat: Text.PlainText
                color: "#32394A"
                font.bold: true
                elide: Text.ElideRight
            }

            ToolButton {
                id: myCB

                objectName: "myCB"
                enabled: logica.state === "form"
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
                                vista.confermaCampi();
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

    BusyIndicator {
        objectName: "attesa"
        anchors.centerIn: parent
        visible: vista.state === "wait"
        running: visible
        Accessible.name: "Caricamento del contatto"
    }

    Flickable {
        id: scorrimento

        objectName: "scorrimento"
        anchors.fill: parent
        visible: vista.state === "form"
        contentWidth: width
        contentHeight: colonna.implicitHeight + 20
        clip: true
        boundsBehavior: Flickable.StopAtBounds

        ScrollBar.vertical: ScrollBar {
            Accessible.name: "Scorri il contatto"
        }

        Pannello {
            id: colonna

            x: 10
            y: 10
            width: scorrimento.width - 20

            MyHeaderPanel {
                titolo: logica.titolo
            }

            Repeater {
                id: righe

                model: vista.campi

                delegate: ColumnLayout {
                    id: riga

                    required property var modelData

                    function conferma() {
                        input.conferma();
                    }

                    Layout.fillWidth: true
                    spacing: 0

                    MyGroup {
                        Layout.fillWidth: true
                        implicitHeight: 44

                        Label {
                            Layout.preferredWidth: 148
                            leftPadding: 12
                            rightPadding: 8
                            text: riga.modelData.etichetta
                            color: "#6B7280"
                            elide: Text.ElideRight
                        }

                        MyTextInput {
                            id: input

                            objectName: riga.modelData.campo
                            Layout.fillWidth: true
                            Layout.rightMargin: 12
                            defaultText: riga.modelData.etichetta
                            maxChars: riga.modelData.max
                            softKeyboardType: riga.modelData.tastiera
                            onTextChanged: {
                                if (logica[riga.modelData.campo] !== text)
                                    logica[riga.modelData.campo] = text;
                            }
                        }

                        // Kept apart from the field: the field's own confirmation writes its text
                        // and would end a plain binding, and a later load must still reach it.
                        Binding {
                            target: input
                            property: "text"
                            value: logica[riga.modelData.campo]
                        }
                    }

                    Rectangle {
                        Layout.fillWidth: true
                        implicitHeight: 1
                        color: "#E1E4EA"
                    }
                }
            }

            Label {
                Layout.fillWidth: true
                leftPadding: 12
                topPadding: 10
                text: "Note"
                color: "#6B7280"
            }

            MyTextArea {
                id: nota

                objectName: "nota"
                Layout.fillWidth: true
                Layout.leftMargin: 12
                Layout.rightMargin: 12
                Layout.bottomMargin: 12
                placeholderText: "Note"
                onTextChanged: {
                    if (logica.nota !== text)
                        logica.nota = text;
                }
            }

            Binding {
                target: nota
                property: "text"
                value: logica.nota
            }
        }
    }
}
