import QtQuick
import Quillora

// The sales invoice and proforma editor: the shared editor's layout with the payment method.
EditorDocumento {
    id: vista

    objectName: "DettaglioFattAttiva"
    logica: DettaglioFattAttivaLogica {
        id: fattura

        app: vista.app
        dati: vista.dati
    }
    righeAggiuntive: RigaPagamento {
        editor: fattura
        modalita: vista.app ? vista.app.session.pagamenti : []
    }
}
