import QtQuick
import QtQuick.Controls
import QtQuick.Layouts

// A one-line field that shows its value as a plain label and becomes an input only while the
// user works on it (state "edit"). The value `text` changes only when the work ends, when the
// pointer leaves the field or the field loses the focus: until then it keeps the old value.
FocusScope {
    id: field

    property string text: ""
    // Shown greyed while the value is empty.
    property string defaultText: ""
    property int maxChars: 0
    property bool editable: true
    property string softKeyboardType: "default"
    property color color: "#555555"
    property int fontSize: 16
    property string accessibleName: defaultText
    readonly property alias myLabel: myLabel
    // The input, present only in "edit".
    readonly property TextField myText: loader.item as TextField

    signal enter

    // Entering twice must not start the input again from the old value.
    function modifica() {
        if (state === "edit")
            return;
        state = "edit";
        if (myText)
            myText.forceActiveFocus();
    }

    function conferma() {
        if (state !== "edit")
            return;
        if (myText)
            text = myText.text;
        state = "show";
    }

    function suggerimenti(tipo) {
        switch (tipo) {
        case "number":
            return Qt.ImhFormattedNumbersOnly;
        case "email":
            return Qt.ImhEmailCharactersOnly | Qt.ImhNoAutoUppercase | Qt.ImhNoPredictiveText;
        case "phone":
            return Qt.ImhDialableCharactersOnly;
        case "url":
            return Qt.ImhUrlCharactersOnly | Qt.ImhNoAutoUppercase | Qt.ImhNoPredictiveText;
        default:
            return Qt.ImhNone;
        }
    }

    implicitWidth: 150
    implicitHeight: 40
    activeFocusOnTab: true
    Layout.fillWidth: true
    state: "show"
    states: [
        State {
            name: "show"
        },
        State {
            name: "edit"

            PropertyChanges {
                target: myLabel
                visible: false
            }

            PropertyChanges {
                target: loader
                active: true
            }
        }
    ]
    Accessible.role: Accessible.EditableText
    Accessible.name: accessibleName
    Accessible.description: text
    Accessible.focusable: true
    onActiveFocusChanged: {
        if (activeFocus)
            modifica();
        else
            conferma();
    }

    Label {
        id: myLabel

        objectName: "myLabel"
        anchors.fill: parent
        text: field.text !== "" ? field.text : field.defaultText
        textFormat: Text.PlainText
        color: field.text !== "" ? field.color : "#6B7280"
        font.pixelSize: field.fontSize
        elide: Text.ElideRight
        verticalAlignment: Text.AlignVCenter
    }

    // The input exists only in "edit". Its settings are bound from outside the component, so the
    // component needs nothing of this file.
    Loader {
        id: loader

        anchors.fill: parent
        active: false

        sourceComponent: TextField {
            objectName: "myText"
            leftPadding: 0
            rightPadding: 0
            topPadding: 0
            bottomPadding: 0
            verticalAlignment: TextInput.AlignVCenter
            selectByMouse: true

            background: Rectangle {
                y: parent.height - height
                width: parent.width
                height: 1
                color: "#32394A"
            }
        }
    }

    // What the user types stays in the input until the field confirms it; a value that a view
    // writes meanwhile still reaches the input, so confirming cannot undo it.
    Binding {
        target: field.myText
        property: "text"
        value: field.text
        when: field.myText !== null
    }

    Binding {
        target: field.myText
        property: "placeholderText"
        value: field.defaultText
        when: field.myText !== null
    }

    // The caption in the empty field: lighter than what is typed, still 4.5:1 on white.
    Binding {
        target: field.myText
        property: "placeholderTextColor"
        value: "#6B7280"
        when: field.myText !== null
    }

    // The limit holds for typing only: the input would cut a longer value that a view wrote, and
    // merely passing over the field would then shorten the stored value.
    Binding {
        target: field.myText
        property: "maximumLength"
        value: field.maxChars > 0 ? Math.max(field.maxChars, field.text.length) : 32767
        when: field.myText !== null
    }

    Binding {
        target: field.myText
        property: "readOnly"
        value: !field.editable
        when: field.myText !== null
    }

    Binding {
        target: field.myText
        property: "inputMethodHints"
        value: field.suggerimenti(field.softKeyboardType)
        when: field.myText !== null
    }

    Binding {
        target: field.myText
        property: "color"
        value: field.color
        when: field.myText !== null
    }

    Binding {
        target: field.myText
        property: "font.pixelSize"
        value: field.fontSize
        when: field.myText !== null
    }

    Binding {
        target: field.myText
        property: "Accessible.name"
        value: field.accessibleName
        when: field.myText !== null
    }

    Connections {
        function onAccepted() {
            field.enter();
        }

        target: field.myText
    }

    // Above the input so hover reaches it in both states; in "edit" it lets presses through to the
    // input, which places the cursor.
    MouseArea {
        id: pointer

        anchors.fill: parent
        hoverEnabled: true
        cursorShape: Qt.IBeamCursor
        onEntered: field.modifica()
        onExited: field.conferma()
        onPressed: mouse => {
            if (field.state === "edit") {
                mouse.accepted = false;
                return;
            }
            field.modifica();
        }
        onReleased: field.modifica()
        onClicked: field.modifica()
    }
}
