import QtQuick
import QtQuick.Controls
import Quillora

// A percentage. Out of the field it shows the figure with its sign (22 %, 22,50 %); entering it
// leaves bare digits, at most six typed characters; leaving caps it at 100 and formats it again,
// read-only or not. `text` is the plain value the views send ("22.50"). A view may write more
// than 100: only what the user leaves in the field is capped.
FocusScope {
    id: root

    property alias text: formato.text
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

        tipo: FormatoNumerico.Percentuale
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
