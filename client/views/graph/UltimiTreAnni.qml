import QtQuick
import QtQuick.Layouts
import Quillora

// The revenue of the selected year and of the two before it, month by month, as three lines with
// their legend.
PaginaStatistica {
    id: vista

    readonly property var colori: ["#A5BC4E", "#E48701", "#1B95D9"]

    objectName: "UltimiTreAnni"
    titolo: "Ultimi tre anni"
    logica: UltimiTreAnniLogica {
        id: anni

        app: vista.app
    }

    Pannello {
        objectName: "pannelloAnni"
        width: vista.larghezza

        MyHeaderPanel {
            titolo: "Ricavi mese per mese"
        }

        Item {
            Layout.fillWidth: true
            Layout.preferredHeight: 280

            GraficoLinee {
                objectName: "linee"
                anchors.fill: parent
                categorie: anni.categorie
                serie: anni.serie
                colori: vista.colori
                minimo: anni.asseMinimo
                massimo: anni.asseMassimo
                tacche: anni.tacche
                etichetteTacche: anni.etichetteTacche
                descrizione: "Ricavi degli ultimi tre anni, mese per mese"
            }
            SenzaDati {
                objectName: "senzaDati"
                anchors.centerIn: parent
                width: parent.width - 40
                visible: anni.senzaDati
                text: anni.testoSenzaDati
            }
        }

        LegendaGrafico {
            objectName: "legenda"
            Layout.fillWidth: true
            Layout.margins: 12
            nomi: anni.nomiSerie
            colori: vista.colori
        }
    }
}
