import QtQuick
import QtQuick.Controls
import Quillora

// The view the content stack holds when no screen has been opened: the brand on a quiet page.
Page {
    id: empty

    property QuilloraSmartphone app
    property var dati: ({})

    objectName: "Empty"
    background: Rectangle {
        color: "#F3F4F6"
    }

    Label {
        anchors.centerIn: parent
        text: "Quillora"
        font.pixelSize: 28
        font.bold: true
        color: "#C5C9D3"
    }
}
