pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Quillora

// The VAT of the selected year: on sales and on purchases, side by side, for the year, by
// quarter or by month as the radio buttons choose; switching computes from the answer at hand.
PaginaStatistica {
    id: vista

    readonly property color coloreEntrate: "#A5BC4E"
    readonly property color coloreUscite: "#E48701"

    objectName: "XIva"
    titolo: "Riepilogo IVA"
    logica: XIvaLogica {
        id: iva

        app: vista.app
    }

    Pannello {
        objectName: "pannelloIva"
        width: vista.larghezza

        MyHeaderPanel {
            titolo: "IVA " + iva.anno
        }

        RowLayout {
            Layout.fillWidth: true
            Layout.leftMargin: 8
            Layout.rightMargin: 8
            spacing: 0

            Repeater {
                model: [{
                        "nome": "annuale",
                        "testo": "Anno"
                    }, {
                        "nome": "trimestrale",
                        "testo": "Trimestri"
                    }, {
                        "nome": "mensile",
                        "testo": "Mesi"
                    }]

                delegate: RadioButton {
                    id: scelta

                    required property var modelData

                    objectName: scelta.modelData.nome
                    Layout.fillWidth: true
                    text: scelta.modelData.testo
                    checked: iva.periodo === scelta.modelData.nome
                    Accessible.name: "Periodo: " + scelta.modelData.testo
                    onClicked: iva.periodo = scelta.modelData.nome
                }
            }
        }

        Item {
            Layout.fillWidth: true
            Layout.preferredHeight: 280

            GraficoColonne {
                objectName: "colonne"
                anchors.fill: parent
                categorie: iva.categorie
                prima: iva.serieEntrate
                seconda: iva.serieUscite
                colorePrima: vista.coloreEntrate
                coloreSeconda: vista.coloreUscite
                minimo: iva.asseMinimo
                massimo: iva.asseMassimo
                tacche: iva.tacche
                etichetteTacche: iva.etichetteTacche
                descrizione: "IVA sulle vendite e sugli acquisti per periodo"
            }
            SenzaDati {
                objectName: "senzaDati"
                anchors.centerIn: parent
                width: parent.width - 40
                visible: iva.senzaDati
                text: iva.testoSenzaDati
            }
        }

        LegendaGrafico {
            objectName: "legenda"
            Layout.fillWidth: true
            Layout.margins: 12
            nomi: ["IVA sulle vendite", "IVA sugli acquisti"]
            colori: [vista.coloreEntrate, vista.coloreUscite]
        }
    }
}
