import QtQuick
import QtQuick.Controls
import QtQuick.Layouts

// A multi-line text field as wide as its parent, with no frame: the form around it draws the lines.
TextArea {
    id: area

    property string accessibleName: placeholderText

    width: parent ? parent.width : implicitWidth
    Layout.fillWidth: true
    text: ""
    // The caption in the empty field: lighter than what is typed, still 4.5:1 on white.
    placeholderTextColor: "#6B7280"
    font.pixelSize: 16
    wrapMode: TextEdit.Wrap
    selectByMouse: true
    // No background: the Material underline is both the border and the focus ring.
    background: null
    Accessible.name: accessibleName
}
