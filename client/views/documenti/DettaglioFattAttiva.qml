pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Quillora

// The sales invoice and proforma editor: the document's data, its lines, the totals panel with
// the four percentages, and the note; the actions drop-down in the bar above the form. A busy
// indicator stands in for the form until the document has been loaded or prepared.
Page {
    id: vista

    property QuilloraSmartphone app
    property var dati: ({})
    readonly property string titolo: logica.titolo
    readonly property alias logica: logica
    // The entries of the actions drop-down: caption, and whether it can act yet.
    readonly property var voci: ({
            "bCreaFattura": "Crea fattura",
            "bAnteprima": "Anteprima",
            "bCancella": "Elimina",
            "bSalva": "Salva",
            "bAllegati": "Allegati",
            "bEmail": "Invia per email",
            "bStampa": "Stampa"
        })
    // The entries that open a screen of their own show only once that screen exists.
    readonly property var schermi: ({
            "bAllegati": "AllegatiLista",
            "bEmail": "EmailDettaglio"
        })

    function init() {
        logica.init();
    }

    function gestioneRitornoVoceDettaglio(ritorno) {
        logica.gestioneRitornoVoceDettaglio(ritorno);
    }

    // A field still being typed in holds its text in the input until it is confirmed: every
    // action must see what the user sees.
    function confermaCampi() {
        numero.conferma();
        oggetto.conferma();
    }

    function abilitata(voce) {
        switch (voce) {
        case "bAnteprima":
        case "bEmail":
        case "bStampa":
            return logica.idPDF !== "";
        case "bCancella":
        case "bAllegati":
            return logica.idDocumento !== "";
        default:
            return true;
        }
    }

    function esegui(voce) {
        confermaCampi();
        switch (voce) {
        case "bCreaFattura":
            logica.proformaToFattura();
            break;
        case "bAnteprima":
            logica.visualizzaAnteprima();
            break;
        case "bCancella":
            logica.cancella();
            break;
        case "bSalva":
            logica.salva();
            break;
        case "bAllegati":
            logica.visualizzaAllegati();
            break;
        case "bEmail":
            logica.inviaEmail();
            break;
        case "bStampa":
            logica.stampa();
            break;
        }
    }

    // A date text of the editor as the day the spinner opens on; nothing for a text that is no date.
    function giorno(testo) {
        const d = FormatoData.leggi(testo);
        if (isNaN(d.getTime()))
            return null;
        return new Date(d.getUTCFullYear(), d.getUTCMonth(), d.getUTCDate());
    }

    objectName: "DettaglioFattAttiva"
    state: logica.state
    states: [
        State {
            name: "wait"
        },
        State {
            name: "fattura"
        }
    ]

    DettaglioFattAttivaLogica {
        id: logica

        app: vista.app
        dati: vista.dati
    }

    // The drop-down follows the logic's flag, which every entry clears before it acts.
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
                text: logica.numero !== "" ? logica.titolo + " n. " + logica.numero : logica.titolo
                textFormat: Text.PlainText
                color: "#32394A"
                font.bold: true
                elide: Text.ElideRight
            }

            ToolButton {
                id: myCB

                objectName: "myCB"
                enabled: logica.state === "fattura"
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
                        objectName: "vGroupAzioni"
                        spacing: 0

                        Repeater {
                            model: logica.vociMenu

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
                    titolo: logica.titolo
                }

                Riga {
                    didascalia: "Cliente"

                    ItemDelegate {
                        id: bCliente

                        objectName: "bCliente"
                        Layout.fillWidth: true
                        text: logica.idCliente !== "-1" ? logica.ragSociale : "Scegli il cliente"
                        font.pixelSize: 16
                        Accessible.name: logica.idCliente !== "-1" ? "Cliente: " + logica.ragSociale : "Scegli il cliente"
                        Accessible.onPressAction: clicked()
                        onClicked: logica.scegliCliente()

                        // Plain text: a client's name may hold an "&", which a button would take
                        // for a shortcut mark.
                        contentItem: Label {
                            text: bCliente.text
                            textFormat: Text.PlainText
                            font: bCliente.font
                            color: logica.idCliente !== "-1" ? "#32394A" : "#AAAAAA"
                            elide: Text.ElideRight
                            verticalAlignment: Text.AlignVCenter
                        }
                    }
                }

                Riga {
                    didascalia: "Numero"

                    MyTextInput {
                        id: numero

                        objectName: "numero"
                        Layout.fillWidth: true
                        defaultText: "Numero"
                        accessibleName: "Numero"
                        maxChars: 30
                        onTextChanged: {
                            if (logica.numero !== text)
                                logica.numero = text;
                        }
                    }

                    // Kept apart from the field: its own confirmation writes its text and would
                    // end a plain binding, and the number the service answers must still reach it.
                    Binding {
                        target: numero
                        property: "text"
                        value: logica.numero
                    }
                }

                Riga {
                    didascalia: "Data"

                    MyData {
                        id: dataFattura

                        objectName: "dataFattura"
                        Layout.fillWidth: true
                        defaultText: "Data"
                        accessibleName: "Data"
                        onLabelChanged: {
                            if (logica.dataFattura !== label)
                                logica.dataFattura = label;
                            const d = vista.giorno(label);
                            if (d)
                                date = d;
                        }
                    }

                    Binding {
                        target: dataFattura
                        property: "label"
                        value: logica.dataFattura
                    }
                }

                Riga {
                    didascalia: "Scadenza"

                    MyData {
                        id: dataScadenza

                        objectName: "dataScadenza"
                        Layout.fillWidth: true
                        defaultText: "Scadenza"
                        accessibleName: "Scadenza"
                        onLabelChanged: {
                            if (logica.dataScadenza !== label)
                                logica.dataScadenza = label;
                            const d = vista.giorno(label);
                            if (d)
                                date = d;
                        }
                    }

                    Binding {
                        target: dataScadenza
                        property: "label"
                        value: logica.dataScadenza
                    }
                }

                Riga {
                    didascalia: "Oggetto"

                    MyTextInput {
                        id: oggetto

                        objectName: "oggetto"
                        Layout.fillWidth: true
                        defaultText: "Oggetto"
                        accessibleName: "Oggetto"
                        onTextChanged: {
                            if (logica.oggetto !== text)
                                logica.oggetto = text;
                        }
                    }

                    Binding {
                        target: oggetto
                        property: "text"
                        value: logica.oggetto
                    }
                }

                Riga {
                    didascalia: "Pagamento"

                    MyCombo {
                        id: pagamenti

                        objectName: "pagamenti"
                        Layout.fillWidth: true
                        myDataProvider: vista.app ? vista.app.session.pagamenti : []
                        defaultText: "Scegli il pagamento"
                        accessibleName: "Modalità di pagamento"
                        onIndexChangeEvent: logica.impostaPagamento(myID, label)
                    }

                    // Picking writes the choice's own properties, which would end plain bindings.
                    Binding {
                        target: pagamenti
                        property: "myID"
                        value: logica.idPagamento
                    }

                    Binding {
                        target: pagamenti
                        property: "label"
                        value: logica.desPagamento
                    }
                }

                Riga {
                    didascalia: logica.labelLiquidato
                    linea: false

                    SwitchSi {
                        id: liquidato

                        objectName: "liquidato"
                        Accessible.name: logica.labelLiquidato
                        onToggled: logica.liquidato = checked
                    }

                    Binding {
                        target: liquidato
                        property: "checked"
                        value: logica.liquidato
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
                    righe: logica.tabella
                }
            }

            Pannello {
                objectName: "pannelloConteggi"
                Layout.fillWidth: true

                MyHeaderPanel {
                    titolo: "Conteggi"
                }

                Importo {
                    editor: logica
                    didascalia: "Competenze"
                    nome: "importoTotale"
                    valore: logica.importoTotale
                }

                Importo {
                    editor: logica
                    didascalia: "Cassa previd."
                    descrizione: "Cassa previdenziale"
                    nome: "cassaImporto"
                    valore: logica.cassaImporto
                    percentuale: "cassaPercentuale"
                }

                Importo {
                    editor: logica
                    didascalia: "Contributo INPS"
                    nome: "inpsImporto"
                    valore: logica.inpsImporto
                    percentuale: "inpsPercentuale"
                }

                Importo {
                    editor: logica
                    didascalia: "Imponibile"
                    nome: "imponibile"
                    valore: logica.imponibile
                }

                Importo {
                    editor: logica
                    didascalia: "IVA"
                    nome: "iva"
                    valore: logica.iva
                }

                Importo {
                    editor: logica
                    didascalia: "Totale"
                    nome: "totale"
                    valore: logica.totale
                }

                Importo {
                    editor: logica
                    didascalia: "Ritenuta acconto"
                    descrizione: "Ritenuta d'acconto"
                    nome: "raImporto"
                    valore: logica.raImporto
                    percentuale: "raPercentuale"
                }

                Importo {
                    editor: logica
                    didascalia: "Ritenuta previd."
                    descrizione: "Ritenuta previdenziale"
                    nome: "rpImporto"
                    valore: logica.rpImporto
                    percentuale: "rpPercentuale"
                }

                Importo {
                    editor: logica
                    didascalia: "Netto a pagare"
                    nome: "nettoAPagare"
                    valore: logica.nettoAPagare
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
                        if (logica.nota !== text)
                            logica.nota = text;
                    }
                }

                // Typing writes the area's text and would end a plain binding; the note of the
                // number answer must still reach it.
                Binding {
                    target: nota
                    property: "text"
                    value: logica.nota
                }
            }
        }
    }

    // A form row: the caption on the left, the row's controls after it, a line below.
    component Riga: ColumnLayout {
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

    // A row of the totals panel: the service's figure, read-only, and for the contributions and
    // withholdings the percentage that drives it. Every edit of a percentage by the user asks for
    // the totals again; so does leaving the field when that changed its figure (a percentage
    // above 100 becomes 100, an emptied one 0).
    component Importo: Riga {
        id: importo

        // Inline components do not see the ids of this file: the editor is handed in.
        property DettaglioFattAttivaLogica editor: null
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
