import QtQuick
import QtQuick.Controls

// The text over an empty chart of a year without figures, so that it never reads as a blank area.
Label {
    textFormat: Text.PlainText
    wrapMode: Text.WordWrap
    horizontalAlignment: Text.AlignHCenter
    font.pixelSize: 15
    color: "#5B6272"
    Accessible.role: Accessible.StaticText
    Accessible.name: text
}
