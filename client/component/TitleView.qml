import QtQuick
import QtQuick.Controls
import QtQuick.Layouts

// The title in a view's action bar.
Label {
    textFormat: Text.PlainText
    color: "white"
    font.pixelSize: 18
    font.bold: true
    elide: Text.ElideRight
    horizontalAlignment: Text.AlignLeft
    verticalAlignment: Text.AlignVCenter
    leftPadding: 8
    Layout.fillWidth: true
    Layout.fillHeight: true
}
