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
        app: vista.app
    }

    Pannello {
        objectName: "pannelloIva"
        width: vista.larghezza

        MyHeaderPanel {
            titolo: "IVA " + vista.logica.anno
        }

        RowLayout {
            Layout.fillWidth: true
            Layout.leftMargin: 8
            Layout.rightMargin: 8
            spacing: 0

            Repeater {
                model: [
                    {
                        "nome": "annuale",
                        "testo": "Anno"
                    },
                    {
                        "nome": "trimestrale",
                        "testo": "Trimestri"
                    },
                    {
                        "nome": "mensile",
                        "testo": "Mesi"
                    }
                ]

                delegate: RadioButton {
                    required property var modelData

                    objectName: modelData.nome
                    Layout.fillWidth: true
                    text: modelData.testo
                    checked: vista.logica.periodo === modelData.nome
                    Accessible.name: "Periodo: " + modelData.testo
                    onClicked: vista.logica.periodo = modelData.nome
                }
            }
        }

        Item {
            Layout.fillWidth: true
            Layout.preferredHeight: 280

            GraficoColonne {
                objectName: "colonne"
                anchors.fill: parent
                categorie: vista.logica.categorie
                prima: vista.logica.serieEntrate
                seconda: vista.logica.serieUscite
                colorePrima: vista.coloreEntrate
                coloreSeconda: vista.coloreUscite
                minimo: vista.logica.asseMinimo
                massimo: vista.logica.asseMassimo
                tacche: vista.logica.tacche
                etichetteTacche: vista.logica.etichetteTacche
                descrizione: "IVA sulle vendite e sugli acquisti per periodo"
            }
            SenzaDati {
                objectName: "senzaDati"
                anchors.centerIn: parent
                width: parent.width - 40
                visible: vista.logica.senzaDati
                text: vista.logica.testoSenzaDati
            }
        }

        LegendaGrafico {
            objectName: "legenda"
            Layout.fillWidth: true
            Layout.margins: 12
            voci: [
                {
                    "nome": "IVA sulle vendite",
                    "colore": vista.coloreEntrate
                },
                {
                    "nome": "IVA sugli acquisti",
                    "colore": vista.coloreUscite
                }
            ]
        }
    }
}
