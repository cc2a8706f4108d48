import QtQuick
import Quillora

// A container drawn with the panel look; its children go into the look's content column.
Item {
    id: pannello

    property color bgColor: "white"
    readonly property alias skin: skin
    readonly property alias contentGroup: skin.contentGroup
    default property alias contentData: skin.contentData

    implicitWidth: skin.implicitWidth
    implicitHeight: skin.implicitHeight

    PannelloSkin {
        id: skin

        anchors.fill: parent
        bgColor: pannello.bgColor
    }
}
