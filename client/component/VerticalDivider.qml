import QtQuick

// A vertical line, one pixel wide, over the full height; its stroke is `line`.
Item {
    id: divider

    property color color: "black"
    readonly property alias line: line

    implicitWidth: 1
    width: 1
    height: parent ? parent.height : 0

    Rectangle {
        id: line

        anchors.fill: parent
        color: divider.color
    }
}
