import QtQuick
import QtQuick.Controls

// A column header cell: a light band between a white top line and a grey bottom line, with a
// title aligned by `textAlign` ("left", "center" or "right").
Item {
    id: cell

    property string titolo: ""
    property int fontSize: 20
    property string textAlign: "center"

    implicitWidth: label.implicitWidth
    implicitHeight: 36

    Rectangle {
        id: background

        anchors.fill: parent
        color: "#E9ECF1"
    }

    Rectangle {
        id: topLine

        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        height: 1
        color: "white"
    }

    Rectangle {
        id: bottomLine

        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        height: 1
        color: "#C9CED8"
    }

    Label {
        id: label

        anchors.fill: parent
        leftPadding: 6
        rightPadding: 6
        text: cell.titolo
        textFormat: Text.PlainText
        color: "#32394A"
        font.pixelSize: cell.fontSize
        elide: Text.ElideRight
        verticalAlignment: Text.AlignVCenter
        horizontalAlignment: cell.textAlign === "left" ? Text.AlignLeft : cell.textAlign === "right" ? Text.AlignRight : Text.AlignHCenter
    }
}
