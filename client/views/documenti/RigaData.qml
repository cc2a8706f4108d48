import QtQuick
import QtQuick.Layouts
import Quillora

// A date row of a document editor: the date picker shows `valore`, a date text of the editor's
// format, and reports the user's choice through `modificata`.
RigaModulo {
    id: riga

    // The picker's object name.
    property string nome: ""
    property string valore: ""

    signal modificata(string testo)

    // A date text as the day the spinner opens on; nothing for a text that is no date.
    function giorno(testo) {
        const d = FormatoData.leggi(testo);
        if (isNaN(d.getTime()))
            return null;
        return new Date(d.getUTCFullYear(), d.getUTCMonth(), d.getUTCDate());
    }

    MyData {
        id: campo

        objectName: riga.nome
        Layout.fillWidth: true
        defaultText: riga.didascalia
        accessibleName: riga.didascalia
        onLabelChanged: {
            if (riga.valore !== label)
                riga.modificata(label);
            const d = riga.giorno(label);
            if (d)
                date = d;
        }
    }

    // Picking writes the picker's own label, which would end a plain binding; a date the editor
    // sets (today, a loaded document's) must still reach it.
    Binding {
        target: campo
        property: "label"
        value: riga.valore
    }
}
