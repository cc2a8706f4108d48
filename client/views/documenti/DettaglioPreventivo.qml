import QtQuick
import Quillora

// The quote editor: the shared editor's layout with the payment method, shown once the quote has
// become a proforma or an invoice.
EditorDocumento {
    id: vista

    objectName: "DettaglioPreventivo"
    logica: DettaglioPreventivoLogica {
        id: preventivo

        app: vista.app
        dati: vista.dati
    }
    righeAggiuntive: RigaPagamento {
        editor: preventivo
        modalita: vista.app ? vista.app.session.pagamenti : []
    }
}
