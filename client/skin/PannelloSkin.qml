import QtQuick
import QtQuick.Layouts

// The panel look: a background shape, the content column and a frame drawn over both, so the
// content never covers the panel's edge. A disabled panel is drawn at half opacity.
Item {
    id: skin

    property color bgColor: "white"
    property color borderColor: "#C9CED8"
    readonly property alias contentGroup: contentGroup
    default property alias contentData: contentGroup.data

    implicitWidth: contentGroup.implicitWidth
    implicitHeight: contentGroup.implicitHeight
    state: enabled ? "normal" : "disabled"
    states: [
        State {
            name: "normal"
        },
        State {
            name: "disabled"

            PropertyChanges {
                target: skin
                opacity: 0.5
            }
        }
    ]

    Rectangle {
        id: backgroundShape

        anchors.fill: parent
        color: skin.bgColor
    }

    ColumnLayout {
        id: contentGroup

        anchors.fill: parent
        spacing: 0
    }

    Rectangle {
        id: frame

        anchors.fill: parent
        color: "transparent"
        border.color: skin.borderColor
        border.width: 1
    }
}
