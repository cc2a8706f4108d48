import QtQuick
import QtQuick.Layouts

// The action bar look. The fill is inset from top and bottom by one pixel (two on 320-dpi
// screens, where one would look hairline-thin) and fades from the brightened chrome colour to
// the chrome colour over the height of the content row.
Item {
    id: bar

    // The screen's dpi class; the application binds the device's value.
    property int dpi: 160
    property color chromeColor: "#32394A"
    readonly property int inset: dpi === 320 ? 2 : 1
    readonly property int rowHeight: 35
    readonly property alias contentGroup: contentGroup
    default property alias contentData: contentGroup.data

    // Adds the same amount to each channel, clamped, the way chrome colours are brightened.
    function brighten(c: color, amount: int): color {
        return Qt.rgba(Math.min(1, c.r + amount / 255), Math.min(1, c.g + amount / 255), Math.min(1, c.b + amount / 255), c.a);
    }

    width: parent ? parent.width : implicitWidth
    implicitWidth: contentGroup.implicitWidth
    implicitHeight: rowHeight + 2 * inset
    Layout.fillWidth: true

    Rectangle {
        id: edge

        anchors.fill: parent
        color: Qt.darker(bar.chromeColor, 1.4)
    }

    Rectangle {
        id: fill

        objectName: "fill"
        x: 0
        y: bar.inset
        width: bar.width
        height: Math.max(0, bar.height - 2 * bar.inset)

        gradient: Gradient {
            GradientStop {
                position: 0
                color: bar.brighten(bar.chromeColor, 60)
            }

            GradientStop {
                position: fill.height > bar.rowHeight ? bar.rowHeight / fill.height : 1
                color: bar.chromeColor
            }

            GradientStop {
                position: 1
                color: bar.chromeColor
            }
        }
    }

    RowLayout {
        id: contentGroup

        x: 0
        y: bar.inset
        width: bar.width
        height: bar.rowHeight
        spacing: 0
    }
}
