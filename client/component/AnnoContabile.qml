pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Quillora

// The face of the accounting-year selector: a button as wide as its place and 50 high that opens,
// centred below itself, the list of the five years.
ItemDelegate {
    id: face

    required property var selettore

    implicitHeight: 50
    width: parent ? parent.width : implicitWidth
    text: "Anno contabile " + face.selettore.anno
    font.pixelSize: 16
    font.bold: true
    // Light on the dark menu; the year list below opens on the light popup ground again.
    Material.foreground: "#FFFFFF"
    Accessible.name: "Anno contabile " + face.selettore.anno + ", cambia anno"
    Accessible.onPressAction: clicked()
    onClicked: callout.open()

    Popup {
        id: callout

        objectName: "calloutAnni"
        width: Math.min(face.width, 220)
        x: (face.width - width) / 2
        y: face.height
        padding: 4
        Material.foreground: "#212121"
        Material.background: "#FFFFFF"
        modal: true
        dim: false
        closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside

        Connections {
            function onChiudiCallout() {
                callout.close();
            }

            target: face.selettore
        }

        // No id inside: the popup's content is a deferred property, which an id would make immediate.
        contentItem: ListView {
            objectName: "listaAnni"
            implicitHeight: contentHeight
            interactive: false
            model: face.selettore.lista
            currentIndex: face.selettore.selectedIndex

            delegate: ItemDelegate {
                required property var modelData
                required property int index

                objectName: "anno" + modelData.label
                width: ListView.view.width
                text: String(modelData.label)
                highlighted: face.selettore.selectedIndex === index || pressed
                Accessible.name: "Anno " + modelData.label
                Accessible.onPressAction: clicked()
                onClicked: face.selettore.scegli(index)
            }
        }
    }
}
