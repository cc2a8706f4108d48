import QtQuick
import QtQuick.Controls

// The on/off switch with its caption: "Si" when on, "No" when off. Callers name what the switch
// is for through Accessible.name; until then a screen reader reads the caption.
Switch {
    id: control

    text: checked ? "Si" : "No"
    Accessible.name: text
    Accessible.onPressAction: control.flip()
    Accessible.onToggleAction: control.flip()

    // An accessibility action acts like a tap: toggle() alone would not tell the listeners.
    function flip() {
        if (!enabled)
            return;
        toggle();
        toggled();
    }
}
