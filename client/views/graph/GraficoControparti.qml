pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Quillora

// The two panels of a pie by counterparty: the pie with its legend, and the key list (a swatch,
// the name and the amount of each slice, then blank rows).
Column {
    id: pannelli

    property XControparte logica
    property string didascalia
    property string didascaliaElenco

    spacing: 10

    Pannello {
        objectName: "pannelloTorta"
        width: pannelli.width

        MyHeaderPanel {
            titolo: pannelli.didascalia + " " + pannelli.logica.anno
        }

        Item {
            Layout.fillWidth: true
            Layout.preferredHeight: Math.min(pannelli.width, 300)
            Layout.bottomMargin: 8

            GraficoTorta {
                objectName: "torta"
                anchors.fill: parent
                dati: pannelli.logica.voci
                campo: "data"
                colori: pannelli.logica.colori
                descrizione: pannelli.didascalia
            }
            SenzaDati {
                objectName: "senzaDati"
                anchors.centerIn: parent
                width: parent.width - 40
                visible: pannelli.logica.senzaDati
                text: pannelli.logica.testoSenzaDati
            }
        }

        LegendaGrafico {
            objectName: "legenda"
            Layout.fillWidth: true
            Layout.margins: 12
            nomi: pannelli.logica.nomi
            colori: pannelli.logica.colori
        }
    }

    Pannello {
        objectName: "pannelloElenco"
        width: pannelli.width

        MyHeaderPanel {
            titolo: pannelli.didascaliaElenco
        }

        Column {
            objectName: "listaClienti"
            Layout.fillWidth: true
            Layout.margins: 8
            Accessible.role: Accessible.List
            Accessible.name: pannelli.didascaliaElenco

            Repeater {
                model: pannelli.logica.listaClienti

                delegate: ClienteFornitoreItemRender {
                    required property var modelData

                    width: parent ? parent.width : 0
                    colore: modelData.color === undefined || modelData.color === null ? "transparent" : modelData.color
                    etichetta: modelData.label || ""
                    importo: modelData.data || ""
                }
            }
        }
    }
}
