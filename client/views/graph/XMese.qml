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
        id: mese

        app: vista.app
    }

    Pannello {
        objectName: "pannelloMesi"
        width: vista.larghezza

        MyHeaderPanel {
            titolo: "Ricavi e costi " + mese.anno
        }

        Item {
            Layout.fillWidth: true
            Layout.preferredHeight: 280

            GraficoArea {
                objectName: "area"
                anchors.fill: parent
                categorie: mese.categorie
                sopra: mese.serieRicavi
                sotto: mese.serieCosti
                minimo: mese.asseMinimo
                massimo: mese.asseMassimo
                tacche: mese.tacche
                etichetteTacche: mese.etichetteTacche
                coloreSopra: vista.coloreRicavi
                coloreSotto: vista.coloreCosti
                descrizione: "Ricavi sopra l'asse e costi sotto, mese per mese"
            }
            SenzaDati {
                objectName: "senzaDati"
                anchors.centerIn: parent
                width: parent.width - 40
                visible: mese.senzaDati
                text: mese.testoSenzaDati
            }
        }

        LegendaGrafico {
            objectName: "legenda"
            Layout.fillWidth: true
            Layout.margins: 12
            nomi: ["Ricavi", "Costi"]
            colori: [vista.coloreRicavi, vista.coloreCosti]
        }
    }
}
