import QtQuick
import QtQuick.Layouts
import Quillora

// The payment method row of the sales-side editors: the session's payment methods as a choice,
// shown while the editor's document has a payment method.
RigaModulo {
    id: riga

    property DettaglioFattAttivaLogica editor: null
    property var modalita: []

    objectName: "pannelloPagamenti"
    didascalia: "Pagamento"
    visible: riga.editor !== null && riga.editor.pagamentoVisibile

    MyCombo {
        id: pagamenti

        objectName: "pagamenti"
        Layout.fillWidth: true
        myDataProvider: riga.modalita
        defaultText: "Scegli il pagamento"
        accessibleName: "Modalità di pagamento"
        onIndexChangeEvent: riga.editor.impostaPagamento(myID, label)
    }

    // Picking writes the choice's own properties, which would end plain bindings.
    Binding {
        target: pagamenti
        property: "myID"
        value: riga.editor ? riga.editor.idPagamento : "-1"
    }

    Binding {
        target: pagamenti
        property: "label"
        value: riga.editor ? riga.editor.desPagamento : ""
    }
}
