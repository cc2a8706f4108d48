import QtQuick
import Quillora

// The purchase invoice editor: the shared editor's layout with the date on which the user
// registered the invoice.
EditorDocumento {
    id: vista

    objectName: "DettaglioFattPassiva"
    logica: DettaglioFattPassivaLogica {
        id: passiva

        app: vista.app
        dati: vista.dati
    }
    righeDate: RigaData {
        didascalia: "Registrata il"
        nome: "destinatarioDataProtocollo"
        valore: passiva.destinatarioDataProtocollo
        onModificata: testo => passiva.destinatarioDataProtocollo = testo
    }
}
