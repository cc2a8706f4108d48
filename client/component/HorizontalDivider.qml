import QtQuick
import QtQuick.Layouts

// A horizontal line across the full width.
Rectangle {
    id: divider

    property int weight: 1

    width: parent ? parent.width : 0
    implicitHeight: weight
    height: weight
    color: "black"
    Layout.fillWidth: true
}
