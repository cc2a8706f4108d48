import QtQuick
import QtQuick.Controls
import QtQuick.Layouts

// A section header of the menu: a darker band with a light top line and a dark bottom line,
// and a label with a drop shadow.
Item {
    id: menuHeader

    property string titolo: ""

    width: parent ? parent.width : implicitWidth
    implicitWidth: label.implicitWidth
    implicitHeight: 30
    Layout.fillWidth: true

    Rectangle {
        id: background

        anchors.fill: parent
        color: "#272D3B"
    }

    Rectangle {
        id: topLine

        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        height: 1
        color: "#3E4659"
    }

    Rectangle {
        id: bottomLine

        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        height: 1
        color: "#1B1F29"
    }

    // Qt Quick has no drop shadow of its own: a darker copy one pixel down stands for it.
    Label {
        id: shadow

        x: label.x + 1
        y: label.y + 1
        width: label.width
        height: label.height
        leftPadding: label.leftPadding
        text: label.text
        textFormat: Text.PlainText
        font: label.font
        elide: label.elide
        verticalAlignment: label.verticalAlignment
        color: "black"
        opacity: 0.45
    }

    Label {
        id: label

        anchors.fill: parent
        leftPadding: 12
        text: menuHeader.titolo
        textFormat: Text.PlainText
        color: "#AEB6C8"
        font.pixelSize: 13
        font.bold: true
        elide: Text.ElideRight
        verticalAlignment: Text.AlignVCenter
    }
}
