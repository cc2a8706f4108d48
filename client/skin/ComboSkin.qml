import QtQuick
import QtQuick.Controls

// The button of the choice and date fields: the label and a down arrow side by side, 40 high.
// The four states are kept as names for the fields' transitions but look alike: the field shows
// its value the same way whatever the pointer does. The label falls back to defaultText, in grey,
// while there is nothing to show.
AbstractButton {
    id: control

    property string defaultText: ""
    // What a screen reader calls the field; the shown text is read as its description.
    property string accessibleName: ""
    property color labelColor: "#555555"
    readonly property string shownText: text !== "" ? text : defaultText

    hoverEnabled: true
    focusPolicy: Qt.StrongFocus
    leftPadding: 8
    rightPadding: 8
    topPadding: 0
    bottomPadding: 0
    font.pixelSize: 16
    implicitWidth: Math.max(80, implicitContentWidth + leftPadding + rightPadding)
    implicitHeight: 40
    state: !enabled ? "disabled" : pressed ? "down" : hovered ? "over" : "up"
    states: [
        State {
            name: "up"
        },
        State {
            name: "over"
        },
        State {
            name: "down"
        },
        State {
            name: "disabled"
        }
    ]
    Accessible.role: Accessible.Button
    Accessible.name: accessibleName !== "" ? accessibleName : shownText
    Accessible.description: shownText
    Accessible.onPressAction: {
        if (control.enabled)
            control.clicked();
    }

    background: Rectangle {
        objectName: "background"
        color: "white"
        border.color: "#CCCCCC"
        border.width: 1
        radius: 2
    }

    // Built without ids: an id would make the style's deferred contentItem immediate.
    contentItem: Item {
        objectName: "hg"
        implicitWidth: children[0].implicitWidth + 18
        implicitHeight: children[0].implicitHeight

        Label {
            objectName: "label"
            anchors.fill: parent
            anchors.rightMargin: 18
            text: control.shownText
            textFormat: Text.PlainText
            font: control.font
            // The caption while nothing is chosen: lighter than a value, still 4.5:1 on white.
            color: control.text !== "" ? control.labelColor : "#6B7280"
            elide: Text.ElideRight
            verticalAlignment: Text.AlignVCenter
        }

        // Drawn rather than loaded, so the look needs no image file.
        Canvas {
            readonly property color tinta: control.labelColor

            objectName: "arrow"
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            width: 12
            height: 8
            onTintaChanged: requestPaint()
            onPaint: {
                const ctx = getContext("2d");
                ctx.reset();
                ctx.fillStyle = tinta;
                ctx.beginPath();
                ctx.moveTo(0, 0);
                ctx.lineTo(width, 0);
                ctx.lineTo(width / 2, height);
                ctx.closePath();
                ctx.fill();
            }
        }
    }
}
