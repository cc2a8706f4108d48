pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Quillora

// The layout every document editor shares: the document's data, its lines, the totals panel with
// the four percentages, and the note; the actions drop-down in the bar above the form. A busy
// indicator stands in for the form until the document has been loaded or prepared. An editor's
// own layout hands in its logic (`logica`) and the rows that only it has (after the dates, after
// the subject).
Page {
    id: vista

    property QuilloraSmartphone app
    property var dati: ({})
    // The editor's logic, created by the editor's own layout.
    property DettaglioDocumento logica: null
    readonly property string titolo: vista.logica.titolo
    // The rows an editor adds to the document panel.
    property alias righeDate: righeDate.data
    property alias righeAggiuntive: righeAggiuntive.data
    // The captions of the actions drop-down's entries; each editor's logic lists its own.
    readonly property var voci: ({
            "bCreaProforma": "Crea proforma",
            "bCreaFattura": "Crea fattura",
            "bAnteprima": "Anteprima",
            "bCancella": "Elimina",
            "bSalva": "Salva",
            "bAllegati": "Allegati",
            "bEmail": "Invia per email",
            "bStampa": "Stampa",
            "bFatturaElettronica": "Fattura elettronica"
        })
    // The entries that open a screen of their own show only once that screen exists.
    readonly property var schermi: ({
            "bAllegati": "AllegatiLista",
            "bEmail": "EmailDettaglio"
        })

    function init() {
        vista.logica.init();
    }

    function gestioneRitornoVoceDettaglio(ritorno) {
        vista.logica.gestioneRitornoVoceDettaglio(ritorno);
    }

    // A field still being typed in holds its text in the input until it is confirmed: every
    // action must see what the user sees.
    function confermaCampi() {
        numero.conferma();
        oggetto.conferma();
    }

    // Whether an entry can act yet: what needs the PDF or a stored document waits for it.
    function abilitata(voce) {
        switch (voce) {
        case "bAnteprima":
        case "bEmail":
        case "bStampa":
            return vista.logica.idPDF !== "";
        case "bCancella":
        case "bAllegati":
        case "bFatturaElettronica":
            return vista.logica.idDocumento !== "";
        default:
            return true;
        }
    }

    function esegui(voce) {
        confermaCampi();
        vista.logica.esegui(voce);
    }

    state: vista.logica.state
    states: [
        State {
            name: "wait"
        },
        State {
            name: "fattura"
        }
    ]

    // The drop-down follows the logic's flag, which every entry clears before it acts.
    Connections {
        function onAzioniAperteChanged() {
            if (vista.logica.azioniAperte)
                azioni.open();
            else
                azioni.close();
        }

        target: vista.logica
    }

    background: Rectangle {
        color: "#F3F4F6"
    }

    header: ToolBar {
        objectName: "barraAzioni"
        // Dark text on the light bar: the shell's bar above it is the dark one.
        Material.foreground: "#32394A"

        background: Rectangle {
            color: "#E9EBEF"
        }

        RowLayout {
            anchors.fill: parent
            spacing: 0

            Label {
                Layout.fillWidth: true
                leftPadding: 12
                text: vista.logica.numero !== "" ? vista.logica.titolo + " n. " + vista.logica.numero : vista.logica.titolo
                textFormat: Text.PlainText
                color: "#32394A"
                font.bold: true
                elide: Text.ElideRight
            }

            ToolButton {
                id: myCB

                objectName: "myCB"
                enabled: vista.logica.state === "fattura"
                text: "Azioni \u25BE"
                Accessible.name: "Azioni"
                Accessible.onPressAction: clicked()
                onClicked: vista.logica.azioniAperte = !vista.logica.azioniAperte

                Popup {
                    id: azioni

                    objectName: "azioni"
                    y: myCB.height
                    x: myCB.width - width
                    padding: 0
                    onOpened: vista.logica.azioniAperte = true
                    onClosed: vista.logica.azioniAperte = false

                    contentItem: ColumnLayout {
                        objectName: "vGroupAzioni"
                        spacing: 0

                        Repeater {
                            model: vista.logica.vociMenu

                            delegate: ItemDelegate {
                                required property string modelData

                                objectName: modelData
                                Layout.fillWidth: true
                                text: vista.voci[modelData]
                                visible: !vista.schermi[modelData] || Registro.esiste(vista.schermi[modelData])
                                enabled: vista.abilitata(modelData)
                                Accessible.name: text
                                Accessible.onPressAction: clicked()
                                onClicked: vista.esegui(modelData)
                            }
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
        Accessible.name: "Caricamento del documento"
    }

    Flickable {
        id: scorrimento

        objectName: "scorrimento"
        anchors.fill: parent
        visible: vista.state === "fattura"
        contentWidth: width
        contentHeight: colonna.implicitHeight + 20
        clip: true
        boundsBehavior: Flickable.StopAtBounds

        ScrollBar.vertical: ScrollBar {
            Accessible.name: "Scorri il documento"
        }

        ColumnLayout {
            id: colonna

            x: 10
            y: 10
            width: scorrimento.width - 20
            spacing: 10

            Pannello {
                objectName: "pannelloDocumento"
                Layout.fillWidth: true

                MyHeaderPanel {
                    titolo: vista.logica.titolo
                }

                RigaModulo {
                    didascalia: vista.logica.nomeControparte

                    ItemDelegate {
                        id: bControparte

                        readonly property bool scelta: vista.logica.idControparte !== "-1"
                        readonly property string invito: "Scegli il " + vista.logica.nomeControparte.toLowerCase()

                        objectName: "b" + vista.logica.nomeControparte
                        Layout.fillWidth: true
                        text: scelta ? vista.logica.ragSociale : invito
                        font.pixelSize: 16
                        Accessible.name: scelta ? vista.logica.nomeControparte + ": " + vista.logica.ragSociale : invito
                        Accessible.onPressAction: clicked()
                        onClicked: vista.logica.scegliControparte()

                        // Plain text: a name may hold an "&", which a button would take for a
                        // shortcut mark.
                        contentItem: Label {
                            text: bControparte.text
                            textFormat: Text.PlainText
                            font: bControparte.font
                            color: bControparte.scelta ? "#32394A" : "#AAAAAA"
                            elide: Text.ElideRight
                            verticalAlignment: Text.AlignVCenter
                        }
                    }
                }

                RigaModulo {
                    didascalia: "Numero"

                    MyTextInput {
                        id: numero

                        objectName: "numero"
                        Layout.fillWidth: true
                        defaultText: "Numero"
                        accessibleName: "Numero"
                        maxChars: 30
                        onTextChanged: {
                            if (vista.logica.numero !== text)
                                vista.logica.numero = text;
                        }
                    }

                    // Kept apart from the field: its own confirmation writes its text and would
                    // end a plain binding, and the number the service answers must still reach it.
                    Binding {
                        target: numero
                        property: "text"
                        value: vista.logica.numero
                    }
                }

                RigaData {
                    didascalia: "Data"
                    nome: "dataFattura"
                    valore: vista.logica.dataFattura
                    onModificata: testo => vista.logica.dataFattura = testo
                }

                ColumnLayout {
                    id: righeDate

                    Layout.fillWidth: true
                    spacing: 0
                }

                RigaData {
                    didascalia: "Scadenza"
                    nome: "dataScadenza"
                    valore: vista.logica.dataScadenza
                    onModificata: testo => vista.logica.dataScadenza = testo
                }

                RigaModulo {
                    didascalia: "Oggetto"

                    MyTextInput {
                        id: oggetto

                        objectName: "oggetto"
                        Layout.fillWidth: true
                        defaultText: "Oggetto"
                        accessibleName: "Oggetto"
                        onTextChanged: {
                            if (vista.logica.oggetto !== text)
                                vista.logica.oggetto = text;
                        }
                    }

                    Binding {
                        target: oggetto
                        property: "text"
                        value: vista.logica.oggetto
                    }
                }

                ColumnLayout {
                    id: righeAggiuntive

                    Layout.fillWidth: true
                    spacing: 0
                }

                RigaModulo {
                    didascalia: vista.logica.labelLiquidato
                    linea: false

                    SwitchSi {
                        id: liquidato

                        objectName: "liquidato"
                        Accessible.name: vista.logica.labelLiquidato
                        onToggled: vista.logica.liquidato = checked
                    }

                    Binding {
                        target: liquidato
                        property: "checked"
                        value: vista.logica.liquidato
                    }

                    Item {
                        Layout.fillWidth: true
                    }
                }
            }

            Pannello {
                objectName: "pannelloRighe"
                Layout.fillWidth: true

                MyHeaderPanel {
                    titolo: "Prodotti e servizi"
                }

                TabellaRighe {
                    objectName: "tabella"
                    Layout.fillWidth: true
                    righe: vista.logica.tabella
                }
            }

            Pannello {
                objectName: "pannelloConteggi"
                Layout.fillWidth: true

                MyHeaderPanel {
                    titolo: "Conteggi"
                }

                Importo {
                    editor: vista.logica
                    didascalia: "Competenze"
                    nome: "importoTotale"
                    valore: vista.logica.importoTotale
                }

                Importo {
                    editor: vista.logica
                    didascalia: "Cassa previd."
                    descrizione: "Cassa previdenziale"
                    nome: "cassaImporto"
                    valore: vista.logica.cassaImporto
                    percentuale: "cassaPercentuale"
                }

                Importo {
                    editor: vista.logica
                    didascalia: "Contributo INPS"
                    nome: "inpsImporto"
                    valore: vista.logica.inpsImporto
                    percentuale: "inpsPercentuale"
                }

                Importo {
                    editor: vista.logica
                    didascalia: "Imponibile"
                    nome: "imponibile"
                    valore: vista.logica.imponibile
                }

                Importo {
                    editor: vista.logica
                    didascalia: "IVA"
                    nome: "iva"
                    valore: vista.logica.iva
                }

                Importo {
                    editor: vista.logica
                    didascalia: "Totale"
                    nome: "totale"
                    valore: vista.logica.totale
                }

                Importo {
                    editor: vista.logica
                    didascalia: "Ritenuta acconto"
                    descrizione: "Ritenuta d'acconto"
                    nome: "raImporto"
                    valore: vista.logica.raImporto
                    percentuale: "raPercentuale"
                }

                Importo {
                    editor: vista.logica
                    didascalia: "Ritenuta previd."
                    descrizione: "Ritenuta previdenziale"
                    nome: "rpImporto"
                    valore: vista.logica.rpImporto
                    percentuale: "rpPercentuale"
                }

                Importo {
                    editor: vista.logica
                    didascalia: "Netto a pagare"
                    nome: "nettoAPagare"
                    valore: vista.logica.nettoAPagare
                    linea: false
                }
            }

            Pannello {
                objectName: "pannelloNote"
                Layout.fillWidth: true

                MyHeaderPanel {
                    titolo: "Note"
                }

                MyTextArea {
                    id: nota

                    objectName: "nota"
                    Layout.fillWidth: true
                    Layout.leftMargin: 12
                    Layout.rightMargin: 12
                    Layout.bottomMargin: 12
                    placeholderText: "Note del documento"
                    accessibleName: "Note"
                    onTextChanged: {
                        if (vista.logica.nota !== text)
                            vista.logica.nota = text;
                    }
                }

                // Typing writes the area's text and would end a plain binding; the note of the
                // number answer must still reach it.
                Binding {
                    target: nota
                    property: "text"
                    value: vista.logica.nota
                }
            }
        }
    }

    // A row of the totals panel: the service's figure, read-only, and for the contributions and
    // withholdings the percentage that drives it. Every edit of a percentage by the user asks for
    // the totals again; so does leaving the field when that changed its figure (a percentage
    // above 100 becomes 100, an emptied one 0).
    component Importo: RigaModulo {
        id: importo

        // Inline components do not see the ids of this file: the editor is handed in.
        property DettaglioDocumento editor: null
        property string nome: ""
        property string valore: ""
        property string percentuale: ""
        // What a screen reader says: the caption written out.
        property string descrizione: didascalia

        larghezzaDidascalia: 150

        PercentageTextInput {
            id: campoPercentuale

            objectName: importo.percentuale
            visible: importo.percentuale !== ""
            Layout.preferredWidth: 64
            Layout.rightMargin: 8
            text: importo.percentuale !== "" && importo.editor ? importo.editor[importo.percentuale] : ""
            accessibleName: importo.descrizione + " in percentuale"
            onTextEdited: importo.editor.modificaPercentuale(importo.percentuale, text)
            // After the input has formatted what it was left with.
            onEditingFinished: Qt.callLater(() => importo.editor.modificaPercentuale(importo.percentuale, campoPercentuale.text))
        }

        CurrencyTextInput {
            objectName: importo.nome
            Layout.fillWidth: true
            editable: false
            enableDecimal: true
            text: importo.valore
            accessibleName: importo.descrizione
        }
    }
}
