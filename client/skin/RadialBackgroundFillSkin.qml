import QtQuick
import QtQuick.Layouts

// A container look: an outer shape, the lit inner shape `background` and the content column.
// Core Qt Quick draws only linear gradients, so the light centre is a vertical fade that is
// brightest in the middle.
Item {
    id: skin

    property color bgColor: "#EEF0F4"
    readonly property alias background: background
    readonly property alias contentGroup: contentGroup
    default property alias contentData: contentGroup.data

    implicitWidth: contentGroup.implicitWidth + 2
    implicitHeight: contentGroup.implicitHeight + 2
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
        color: Qt.darker(skin.bgColor, 1.12)
    }

    Rectangle {
        id: background

        anchors.fill: parent
        anchors.margins: 1

        gradient: Gradient {
            GradientStop {
                position: 0
                color: skin.bgColor
            }

            GradientStop {
                position: 0.5
                color: Qt.lighter(skin.bgColor, 1.06)
            }

            GradientStop {
                position: 1
                color: skin.bgColor
            }
        }
    }

    ColumnLayout {
        id: contentGroup

        anchors.fill: parent
        anchors.margins: 1
        spacing: 0
    }
}
