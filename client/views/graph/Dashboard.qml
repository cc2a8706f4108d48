import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Quillora

// The dashboard: the year's taxable revenue and costs as two large figures and a pie that sets
// them against each other, then month by month as an area chart, revenue above the axis and costs
// mirrored below it. A busy indicator stands in for the panels until the first answer.
Page {
    id: dashboard

    property QuilloraSmartphone app
    property var dati: ({})
    readonly property string titolo: "Cruscotto"
    readonly property alias logica: logica
    readonly property color coloreRicavi: "#A5BC4E"
    readonly property color coloreCosti: "#E48701"

    // Each activation loads the figures again for the selected year.
    function init() {
        logica.init();
    }

    objectName: "Dashboard"
    state: logica.state
    states: [
        State {
            name: "wait"
        },
        State {
            name: "State1"
        }
    ]

    DashboardLogica {
        id: logica

        app: dashboard.app
    }

    background: Rectangle {
        color: "#F3F4F6"
    }

    BusyIndicator {
        objectName: "attesa"
        anchors.centerIn: parent
        visible: dashboard.state === "wait"
        running: visible
        Accessible.name: "Caricamento del cruscotto"
    }

    Flickable {
        id: scorrimento

        objectName: "scorrimento"
        anchors.fill: parent
        visible: dashboard.state === "State1"
        contentWidth: width
        contentHeight: colonna.height + 20
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        Accessible.role: Accessible.Pane
        Accessible.name: "Cruscotto"

        ScrollBar.vertical: ScrollBar {
            Accessible.name: "Scorri il cruscotto"
        }

        Column {
            id: colonna

            x: 10
            y: 10
            width: scorrimento.width - 20
            spacing: 10

            Pannello {
                objectName: "pannelloTotali"
                width: colonna.width

                MyHeaderPanel {
                    titolo: "Imponibile dell'anno " + (dashboard.app ? dashboard.app.annoContabile : "")
                }

                RowLayout {
                    Layout.fillWidth: true
                    Layout.margins: 12
                    spacing: 12

                    Totale {
                        objectName: "totaleRicavi"
                        Layout.fillWidth: true
                        didascalia: "Ricavi"
                        colore: dashboard.coloreRicavi
                        intero: logica.imponibile
                        centesimi: logica.imponibileCent
                    }
                    Totale {
                        objectName: "totaleCosti"
                        Layout.fillWidth: true
                        didascalia: "Costi"
                        colore: dashboard.coloreCosti
                        intero: logica.costi
                        centesimi: logica.costiCent
                    }
                }

                GraficoTorta {
                    objectName: "torta"
                    visible: !logica.senzaMovimenti
                    Layout.fillWidth: true
                    Layout.preferredHeight: 220
                    Layout.bottomMargin: 8
                    dati: logica.datiTorta
                    campo: "dato"
                    colori: [dashboard.coloreRicavi, dashboard.coloreCosti]
                    descrizione: "Ricavi e costi a confronto"
                }
                // A year with neither revenue nor costs has no slice to draw.
                Label {
                    objectName: "senzaMovimenti"
                    visible: logica.senzaMovimenti
                    Layout.fillWidth: true
                    Layout.margins: 12
                    Layout.bottomMargin: 20
                    text: logica.testoSenzaMovimenti
                    textFormat: Text.PlainText
                    wrapMode: Text.WordWrap
                    horizontalAlignment: Text.AlignHCenter
                    font.pixelSize: 15
                    color: "#5B6272"
                }
            }

            Pannello {
                objectName: "pannelloMesi"
                width: colonna.width

                MyHeaderPanel {
                    titolo: "Andamento mensile"
                }

                GraficoArea {
                    objectName: "area"
                    Layout.fillWidth: true
                    Layout.preferredHeight: 260
                    categorie: logica.categorie
                    sopra: logica.serieRicavi
                    sotto: logica.serieCosti
                    minimo: logica.asseMinimo
                    massimo: logica.asseMassimo
                    tacche: logica.tacche
                    etichetteTacche: logica.etichetteTacche
                    coloreSopra: dashboard.coloreRicavi
                    coloreSotto: dashboard.coloreCosti
                    descrizione: "Ricavi sopra l'asse e costi sotto, mese per mese"
                }
            }
        }
    }

    // One total: its caption beside the colour of its slice, then the figure, the integer part
    // large and the cents small.
    component Totale: Item {
        id: totale

        property string didascalia
        property color colore
        property string intero
        property string centesimi

        implicitHeight: blocco.implicitHeight
        Accessible.role: Accessible.StaticText
        Accessible.name: didascalia
        Accessible.description: (intero + centesimi).trim() + " euro"

        Column {
            id: blocco

            width: parent.width
            spacing: 2

            Row {
                spacing: 6

                Rectangle {
                    width: 12
                    height: 12
                    anchors.verticalCenter: parent.verticalCenter
                    color: totale.colore
                }
                Label {
                    text: totale.didascalia
                    font.pixelSize: 14
                    color: "#5B6272"
                    Accessible.ignored: true
                }
            }
            Row {
                Label {
                    id: grande

                    objectName: "grande"
                    text: totale.intero
                    textFormat: Text.PlainText
                    font.pixelSize: 28
                    font.bold: true
                    color: "#32394A"
                    Accessible.ignored: true
                }
                Label {
                    objectName: "piccolo"
                    anchors.baseline: grande.baseline
                    text: totale.centesimi
                    textFormat: Text.PlainText
                    font.pixelSize: 16
                    font.bold: true
                    color: "#32394A"
                    Accessible.ignored: true
                }
            }
        }
    }
}
