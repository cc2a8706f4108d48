import QtQuick
import Quillora

// Revenue of the selected year by client, as a pie with its legend and key list.
PaginaStatistica {
    id: vista

    objectName: "XCliente"
    titolo: "Fatturato per cliente"
    logica: XClienteLogica {
        id: clienti

        app: vista.app
    }

    GraficoControparti {
        width: vista.larghezza
        logica: clienti
        didascalia: "Fatturato per cliente"
        didascaliaElenco: "Clienti"
    }
}
