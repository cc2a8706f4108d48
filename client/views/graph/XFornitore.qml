import QtQuick
import Quillora

// Costs of the selected year by supplier, as a pie with its legend and key list.
PaginaStatistica {
    id: vista

    objectName: "XFornitore"
    titolo: "Costi per fornitore"
    logica: XFornitoreLogica {
        app: vista.app
    }

    GraficoControparti {
        width: vista.larghezza
        logica: vista.logica as XControparte
        didascalia: "Costi per fornitore"
        didascaliaElenco: "Fornitori"
    }
}
