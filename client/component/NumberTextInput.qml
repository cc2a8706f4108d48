import QtQuick
import QtQuick.Controls
import Quillora

// A quantity. Out of the field it shows the grouped figure with a decimal comma (1.234,50);
// entering it leaves bare digits; leaving formats it again, read-only or not. `text` is the plain
// value the views send ("1234.50").
FocusScope {
    id: root

    property alias text: formato.text
    // True fixes the figure at two decimals.
    property alias enableDecimal: formato.enableDecimal
    property alias editable: formato.editable
    property string accessibleName: ""
    readonly property alias myText: myText

    // The input's own events, passed on; a keystroke that the typing filter drops raises nothing.
    signal textEdited
    signal accepted
    signal editingFinished

    function countDecimal(valore) {
        return formato.countDecimal(valore);
    }

    implicitWidth: 150
    implicitHeight: myText.implicitHeight

    FormatoNumerico {
        id: formato

        tipo: FormatoNumerico.Numero
    }

    TextField {
        id: myText

        anchors.fill: parent
        focus: true
        text: formato.mostrato
        readOnly: !formato.editable
        horizontalAlignment: TextInput.AlignRight
        inputMethodHints: Qt.ImhFormattedNumbersOnly | Qt.ImhNoPredictiveText
        Accessible.name: root.accessibleName
        onTextEdited: {
            // The cursor keeps its place from the end: what the filter drops lies before it.
            const dallaFine = text.length - cursorPosition;
            const cambiato = formato.digita(text);
            cursorPosition = Math.max(0, text.length - dallaFine);
            if (cambiato)
                root.textEdited();
        }
        onActiveFocusChanged: {
            if (activeFocus)
                formato.entra();
            else
                formato.esci();
        }
        onAccepted: root.accepted()
        onEditingFinished: root.editingFinished()
    }
}
