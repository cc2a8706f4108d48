import QtQuick
import QtQuick.Layouts
import Quillora

// Revenue and costs of the selected year month by month: revenue above the axis, costs mirrored
// below it, with its legend.
PaginaStatistica {
    id: vista

    readonly property color coloreRicavi: "#A5BC4E"
    readonly property color coloreCosti: "#E48701"

    objectName: "XMese"
    titolo: "Fatturato per mese"
    logica: XMeseLogica {
        app: vista.app
    }

    Pannello {
        objectName: "pannelloMesi"
        width: vista.larghezza

        MyHeaderPanel {
            titolo: "Ricavi e costi " + vista.logica.anno
        }

        Item {
            Layout.fillWidth: true
            Layout.preferredHeight: 280

            GraficoArea {
                objectName: "area"
                anchors.fill: parent
                categorie: vista.logica.categorie
                sopra: vista.logica.serieRicavi
                sotto: vista.logica.serieCosti
                minimo: vista.logica.asseMinimo
                massimo: vista.logica.asseMassimo
                tacche: vista.logica.tacche
                etichetteTacche: vista.logica.etichetteTacche
                coloreSopra: vista.coloreRicavi
                coloreSotto: vista.coloreCosti
                descrizione: "Ricavi sopra l'asse e costi sotto, mese per mese"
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
                    "nome": "Ricavi",
                    "colore": vista.coloreRicavi
                },
                {
                    "nome": "Costi",
                    "colore": vista.coloreCosti
                }
            ]
        }
    }
}
