pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls

// A chart's legend: a swatch of each series' colour beside its name, wrapping onto more rows
// when the width runs out.
Flow {
    id: legenda

    // Entries { nome, colore }.
    property var voci: []

    spacing: 14
    Accessible.role: Accessible.List
    Accessible.name: "Legenda"

    Repeater {
        model: legenda.voci

        delegate: Row {
            required property var modelData
            required property int index

            objectName: "voceLegenda" + index
            spacing: 6
            Accessible.role: Accessible.StaticText
            Accessible.name: modelData.nome

            Rectangle {
                width: 12
                height: 12
                anchors.verticalCenter: parent.verticalCenter
                color: modelData.colore
            }
            Label {
                text: modelData.nome
                textFormat: Text.PlainText
                font.pixelSize: 13
                color: "#32394A"
                Accessible.ignored: true
            }
        }
    }
}
