pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Dialogs
import QtQuick.Layouts
import Quillora

// The billing profile: the business's data, office and contacts, profession and default VAT rate,
// the default withholdings and contributions, the note and the logo (a picture picked on the
// device), in panels one under the other; the save in the bar above the form. A busy indicator
// stands in for the form until the profile has been loaded; a load that failed offers to try
// again.
Page {
    id: vista

    property QuilloraSmartphone app
    property var dati: ({})
    readonly property string titolo: "Profilo fatturazione"
    readonly property alias logica: logica
    // The one-line fields of the first three panels: name, caption, longest text, kind of keyboard.
    readonly property var anagrafica: [{
            "campo": "ragSociale",
            "etichetta": "Ragione sociale",
            "max": 200,
            "tastiera": "default"
        }, {
            "campo": "piva",
            "etichetta": "Partita IVA",
            "max": 11,
            "tastiera": "number"
        }, {
            "campo": "codFiscale",
            "etichetta": "Codice fiscale",
            "max": 16,
            "tastiera": "default"
        }]
    readonly property var sede: [{
            "campo": "ufficioIndirizzo",
            "etichetta": "Indirizzo",
            "max": 200,
            "tastiera": "default"
        }, {
            "campo": "ufficioCap",
            "etichetta": "CAP",
            "max": 10,
            "tastiera": "number"
        }, {
            "campo": "ufficioCitta",
            "etichetta": "Città",
            "max": 100,
            "tastiera": "default"
        }, {
            "campo": "ufficioPaese",
            "etichetta": "Paese",
            "max": 100,
            "tastiera": "default"
        }]
    readonly property var contatti: [{
            "campo": "telefono",
            "etichetta": "Telefono",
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
    // and the question about unsaved changes must see what the user sees.
    function confermaCampi() {
        for (const gruppo of [righeAnagrafica, righeSede, righeContatti]) {
            for (let i = 0; i < gruppo.count; ++i)
                gruppo.itemAt(i).conferma();
        }
        for (const riga of [cassa, inps, rp])
            riga.conferma();
    }

    objectName: "ProfiloFatturazioneView"
    state: logica.state
    states: [
        State {
            name: "wait"
        },
        State {
            name: "form"
        },
        State {
            name: "guasto"
        }
    ]

    ProfiloFatturazioneViewLogica {
        id: logica

        app: vista.app
        dati: vista.dati
    }

    // The device's own picker: a picture for the logo, uploaded as soon as it is chosen.
    FileDialog {
        id: sceltaLogo

        objectName: "sceltaLogo"
        title: "Scegli il logo"
        fileMode: FileDialog.OpenFile
        nameFilters: ["Immagini (*.png *.jpg *.jpeg)"]
        onAccepted: logica.caricaLogo(selectedFile)
    }

    background: Rectangle {
        color: "#F3F4F6"
    }

    header: ToolBar {
        objectName: "barraAzioni"
        // Dark text on the light bar: the shell's bar above it is the dark one.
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
                text: logica.ragSociale !== "" ? logica.ragSociale : "Profilo fatturazione"
                textFormat: Text.PlainText
                color: "#32394A"
                font.bold: true
                elide: Text.ElideRight
            }

            ToolButton {
                objectName: "bSalva"
                enabled: logica.state === "form"
                text: "Salva"
                Accessible.name: "Salva il profilo di fatturazione"
                Accessible.onPressAction: clicked()
                onClicked: {
                    vista.confermaCampi();
                    logica.salva();
                }
            }
        }
    }

    BusyIndicator {
        objectName: "attesa"
        anchors.centerIn: parent
        visible: vista.state === "wait"
        running: visible
        Accessible.name: "Caricamento del profilo"
    }

    ColumnLayout {
        objectName: "guasto"
        anchors.centerIn: parent
        width: parent.width - 48
        visible: vista.state === "guasto"
        spacing: 16

        Label {
            Layout.fillWidth: true
            text: "Non è stato possibile caricare il profilo di fatturazione."
            wrapMode: Text.WordWrap
            horizontalAlignment: Text.AlignHCenter
            color: "#32394A"
            font.pixelSize: 16
        }

        Button {
            objectName: "bRiprova"
            Layout.alignment: Qt.AlignHCenter
            text: "Riprova"
            Accessible.name: "Riprova a caricare il profilo"
            Accessible.onPressAction: clicked()
            onClicked: logica.init()
        }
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
            Accessible.name: "Scorri il profilo"
        }

        ColumnLayout {
            id: colonna

            x: 10
            y: 10
            width: scorrimento.width - 20
            spacing: 10

            Label {
                objectName: "primaVolta"
                Layout.fillWidth: true
                visible: logica.isFirstView
                text: "Compila il tuo profilo di fatturazione: i dati compariranno sui tuoi documenti."
                wrapMode: Text.WordWrap
                color: "#32394A"
                font.pixelSize: 15
            }

            Pannello {
                Layout.fillWidth: true

                MyHeaderPanel {
                    titolo: "Dati fiscali"
                }

                Repeater {
                    id: righeAnagrafica

                    model: vista.anagrafica

                    delegate: RigaTesto {
                        editor: logica
                    }
                }
            }

            Pannello {
                Layout.fillWidth: true

                MyHeaderPanel {
                    titolo: "Sede"
                }

                Repeater {
                    id: righeSede

                    model: vista.sede

                    delegate: RigaTesto {
                        editor: logica
                    }
                }
            }

            Pannello {
                Layout.fillWidth: true

                MyHeaderPanel {
                    titolo: "Contatti"
                }

                Repeater {
                    id: righeContatti

                    model: vista.contatti

                    delegate: RigaTesto {
                        editor: logica
                    }
                }
            }

            Pannello {
                Layout.fillWidth: true

                MyHeaderPanel {
                    titolo: "Attività"
                }

                Riga {
                    didascalia: "Professione"

                    MyCombo {
                        id: professione

                        objectName: "professione"
                        Layout.fillWidth: true
                        myDataProvider: vista.app ? vista.app.session.professione : []
                        defaultText: "Scegli la professione"
                        accessibleName: "Professione"
                        onIndexChangeEvent: logica.scegliProfessione(myID)
                    }

                    // Picking writes the choice's own properties, which would end plain bindings.
                    Binding {
                        target: professione
                        property: "myID"
                        value: logica.idProfessione
                    }

                    Binding {
                        target: professione
                        property: "label"
                        value: logica.desProfessione
                    }
                }

                Riga {
                    didascalia: "Aliquota IVA"
                    linea: false

                    MyCombo {
                        id: iva

                        objectName: "iva"
                        Layout.fillWidth: true
                        myDataProvider: vista.app ? vista.app.session.ivaXCombo : []
                        defaultText: "Scegli l'aliquota"
                        accessibleName: "Aliquota IVA predefinita"
                        onIndexChangeEvent: logica.scegliIva(myID, label)
                    }

                    Binding {
                        target: iva
                        property: "myID"
                        value: logica.ivaID
                    }

                    Binding {
                        target: iva
                        property: "label"
                        value: logica.desIva
                    }
                }
            }

            Pannello {
                Layout.fillWidth: true

                MyHeaderPanel {
                    titolo: "Ritenute e contributi"
                }

                RigaPercentuale {
                    editor: logica
                    didascalia: "Ritenuta d'acconto"
                    nome: "raPercentuale"
                }

                RigaPercentuale {
                    editor: logica
                    didascalia: "Imponibile ritenuta"
                    descrizioneAccessibile: "Quota dell'imponibile soggetta a ritenuta d'acconto"
                    nome: "raPercImponibile"
                }

                RigaPercentuale {
                    editor: logica
                    didascalia: "Cassa previdenziale"
                    nome: "cassaPercentuale"
                }

                RigaDescrizione {
                    id: cassa

                    editor: logica
                    didascalia: "Descrizione cassa"
                    nome: "cassaDescrizione"
                }

                RigaPercentuale {
                    editor: logica
                    didascalia: "Rivalsa INPS"
                    nome: "inpsPercentuale"
                }

                RigaDescrizione {
                    id: inps

                    editor: logica
                    didascalia: "Descrizione INPS"
                    nome: "inpsDescrizione"
                }

                RigaPercentuale {
                    editor: logica
                    didascalia: "Ritenuta previdenziale"
                    nome: "rpPercentuale"
                }

                RigaDescrizione {
                    id: rp

                    editor: logica
                    didascalia: "Descrizione ritenuta"
                    descrizioneAccessibile: "Descrizione della ritenuta previdenziale"
                    nome: "rpDescrizione"
                }

                RigaImporto {
                    editor: logica
                    didascalia: "Massimale ritenuta"
                    descrizioneAccessibile: "Massimale della ritenuta previdenziale"
                    nome: "rpMassimale"
                }

                RigaImporto {
                    editor: logica
                    didascalia: "Importo bollo"
                    nome: "bolloImporto"
                }

                RigaImporto {
                    editor: logica
                    didascalia: "Soglia bollo"
                    descrizioneAccessibile: "Importo da cui si applica il bollo"
                    nome: "bolloSoglia"
                    linea: false
                }
            }

            Pannello {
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
                    placeholderText: "Note del profilo"
                    accessibleName: "Note"
                    onTextChanged: {
                        if (logica.nota !== text)
                            logica.nota = text;
                    }
                }

                // Typing writes the area's text and would end a plain binding; a later load must
                // still reach it.
                Binding {
                    target: nota
                    property: "text"
                    value: logica.nota
                }
            }

            Pannello {
                Layout.fillWidth: true

                MyHeaderPanel {
                    titolo: "Logo"
                }

                // The logo, or what stands for it, over a button that picks a new one on the device.
                Item {
                    Layout.fillWidth: true
                    implicitHeight: 140

                    ItemDelegate {
                        objectName: "bLogo"
                        anchors.fill: parent
                        enabled: !logica.caricamentoLogo
                        Accessible.name: logica.indirizzoLogo !== "" ? "Logo" : "Logo non presente"
                        Accessible.description: "Scegli un'immagine PNG o JPEG come nuovo logo"
                        Accessible.onPressAction: clicked()
                        onClicked: sceltaLogo.open()
                    }

                    Image {
                        id: logo

                        objectName: "logo"
                        anchors.fill: parent
                        anchors.margins: 8
                        source: logica.indirizzoLogo
                        fillMode: Image.PreserveAspectFit
                        asynchronous: true
                        cache: false
                    }

                    BusyIndicator {
                        objectName: "attesaLogo"
                        anchors.centerIn: parent
                        visible: logo.status === Image.Loading || logica.caricamentoLogo
                        running: visible
                        Accessible.name: logica.caricamentoLogo ? "Invio del logo" : "Caricamento del logo"
                    }

                    Label {
                        anchors.centerIn: parent
                        width: parent.width - 24
                        visible: logica.indirizzoLogo === "" || logo.status === Image.Error
                        text: logica.indirizzoLogo === "" ? "Nessun logo: tocca per sceglierne uno" : "Il logo non è disponibile"
                        wrapMode: Text.WordWrap
                        horizontalAlignment: Text.AlignHCenter
                        color: "#6B7280"
                    }
                }
            }
        }
    }

    // A form row: the caption on the left, the row's controls after it, a line below.
    component Riga: ColumnLayout {
        id: riga

        property string didascalia: ""
        property int larghezzaDidascalia: 160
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
                rightPadding: 8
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

    // A one-line text field of the logic's property named by the row's model entry.
    component RigaTesto: Riga {
        id: rigaTesto

        // Inline components do not see the ids of this file: the logic is handed in.
        property ProfiloFatturazioneViewLogica editor: null
        required property var modelData

        function conferma() {
            input.conferma();
        }

        didascalia: modelData.etichetta

        MyTextInput {
            id: input

            objectName: rigaTesto.modelData.campo
            Layout.fillWidth: true
            defaultText: rigaTesto.modelData.etichetta
            maxChars: rigaTesto.modelData.max
            softKeyboardType: rigaTesto.modelData.tastiera
            onTextChanged: {
                if (rigaTesto.editor && rigaTesto.editor[rigaTesto.modelData.campo] !== text)
                    rigaTesto.editor[rigaTesto.modelData.campo] = text;
            }
        }

        // Kept apart from the field: its own confirmation writes its text and would end a plain
        // binding, and a later load or a profession's defaults must still reach it.
        Binding {
            target: input
            property: "text"
            value: rigaTesto.editor ? rigaTesto.editor[rigaTesto.modelData.campo] : ""
        }
    }

    // A percentage of the logic's property `nome`.
    component RigaPercentuale: Riga {
        id: rigaPercentuale

        property ProfiloFatturazioneViewLogica editor: null
        property string nome: ""
        property string descrizioneAccessibile: didascalia

        larghezzaDidascalia: 200

        PercentageTextInput {
            id: percentuale

            objectName: rigaPercentuale.nome
            Layout.fillWidth: true
            text: rigaPercentuale.editor ? rigaPercentuale.editor[rigaPercentuale.nome] : ""
            accessibleName: rigaPercentuale.descrizioneAccessibile + " in percentuale"
            onTextEdited: rigaPercentuale.editor[rigaPercentuale.nome] = text
            // After the input has formatted what it was left with (over 100 is 100, empty is 0).
            onEditingFinished: Qt.callLater(() => rigaPercentuale.editor[rigaPercentuale.nome] = percentuale.text)
        }
    }

    // The caption the documents print for a contribution or withholding: the logic's property `nome`.
    component RigaDescrizione: Riga {
        id: rigaDescrizione

        property ProfiloFatturazioneViewLogica editor: null
        property string nome: ""
        property string descrizioneAccessibile: didascalia

        function conferma() {
            campoDescrizione.conferma();
        }

        larghezzaDidascalia: 200

        MyTextInput {
            id: campoDescrizione

            objectName: rigaDescrizione.nome
            Layout.fillWidth: true
            defaultText: "Come appare sui documenti"
            accessibleName: rigaDescrizione.descrizioneAccessibile
            maxChars: 200
            onTextChanged: {
                if (rigaDescrizione.editor && rigaDescrizione.editor[rigaDescrizione.nome] !== text)
                    rigaDescrizione.editor[rigaDescrizione.nome] = text;
            }
        }

        Binding {
            target: campoDescrizione
            property: "text"
            value: rigaDescrizione.editor ? rigaDescrizione.editor[rigaDescrizione.nome] : ""
        }
    }

    // An amount of the logic's property `nome`.
    component RigaImporto: Riga {
        id: rigaImporto

        property ProfiloFatturazioneViewLogica editor: null
        property string nome: ""
        property string descrizioneAccessibile: didascalia

        larghezzaDidascalia: 200

        CurrencyTextInput {
            id: importo

            objectName: rigaImporto.nome
            Layout.fillWidth: true
            text: rigaImporto.editor ? rigaImporto.editor[rigaImporto.nome] : ""
            accessibleName: rigaImporto.descrizioneAccessibile
            onTextEdited: rigaImporto.editor[rigaImporto.nome] = text
            onEditingFinished: Qt.callLater(() => rigaImporto.editor[rigaImporto.nome] = importo.text)
        }
    }
}
