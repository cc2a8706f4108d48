import QtQuick
import QtQuick.Controls
import QtQuick.Layouts

// A full-width header strip with a title and a line below.
Item {
    id: header

    property string titolo: ""
    property int fontSize: 15

    width: parent ? parent.width : implicitWidth
    implicitWidth: title.implicitWidth
    implicitHeight: 40
    Layout.fillWidth: true

    Rectangle {
        id: background

        anchors.fill: parent
        color: "#32394A"
    }

    Label {
        id: title

        anchors.fill: parent
        leftPadding: 12
        rightPadding: 12
        text: header.titolo
        textFormat: Text.PlainText
        color: "white"
        font.pixelSize: header.fontSize
        font.bold: true
        elide: Text.ElideRight
        verticalAlignment: Text.AlignVCenter
    }

    Rectangle {
        id: line

        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        height: 1
        color: "#1F2430"
    }
}
