import QtQuick
import Quillora

// Costs of the selected year by supplier, as a pie with its legend and key list.
PaginaStatistica {
    id: vista

    objectName: "XFornitore"
    titolo: "Costi per fornitore"
    logica: XFornitoreLogica {
        id: fornitori

        app: vista.app
    }

    GraficoControparti {
        width: vista.larghezza
        logica: fornitori
        didascalia: "Costi per fornitore"
        didascaliaElenco: "Fornitori"
    }
}
