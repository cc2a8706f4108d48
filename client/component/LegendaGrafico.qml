pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls

// A chart's legend: a swatch of each series' colour beside its name, wrapping onto more rows
// when the width runs out.
Flow {
    id: legenda

    // The series' names and their colours, at the same places.
    property var nomi: []
    property var colori: []

    spacing: 14
    Accessible.role: Accessible.List
    Accessible.name: "Legenda"

    Repeater {
        model: legenda.nomi

        delegate: Row {
            id: voce

            required property var modelData
            required property int index

            objectName: "voceLegenda" + index
            spacing: 6
            Accessible.role: Accessible.StaticText
            Accessible.name: String(voce.modelData)

            Rectangle {
                width: 12
                height: 12
                anchors.verticalCenter: parent.verticalCenter
                color: (legenda.colori || [])[voce.index] || "transparent"
            }
            Label {
                text: String(voce.modelData)
                textFormat: Text.PlainText
                font.pixelSize: 13
                color: "#32394A"
                Accessible.ignored: true
            }
        }
    }
}
