pragma ComponentBehavior: Bound

import QtQuick
import QtCharts

// An area chart of plain figures over categories: one point per category, the first series filled
// from the axis up to its values, the second from the axis down to its values (give it figures
// below zero to mirror it). With GraficoTorta it is the only place that knows the chart library,
// so that another can take its place here alone.
Item {
    id: grafico

    // The label of each category, in order; labels may repeat.
    property var categorie: []
    // The figures of the two series, one per category.
    property var sopra: []
    property var sotto: []
    property color coloreSopra: "#A5BC4E"
    property color coloreSotto: "#E48701"
    // What the chart shows, for screen readers.
    property string descrizione: ""
    // The points as drawn, for whoever checks what the chart received.
    readonly property int puntiSopra: lineaSopra.count
    readonly property int puntiSotto: lineaSotto.count

    implicitWidth: 300
    implicitHeight: 220
    Accessible.role: Accessible.Chart
    Accessible.name: descrizione
    onCategorieChanged: disegna()
    onSopraChanged: disegna()
    onSottoChanged: disegna()
    Component.onCompleted: disegna()

    function disegna() {
        const categorie = grafico.categorie || [];
        const sopra = grafico.sopra || [];
        const sotto = grafico.sotto || [];
        const n = categorie.length;
        for (const serie of [lineaSopra, baseSopra, lineaSotto, baseSotto])
            serie.clear();
        let minimo = 0;
        let massimo = 0;
        for (let i = 0; i < n; ++i) {
            const su = Number(sopra[i]) || 0;
            const giu = Number(sotto[i]) || 0;
            lineaSopra.append(i, su);
            baseSopra.append(i, 0);
            lineaSotto.append(i, giu);
            baseSotto.append(i, 0);
            minimo = Math.min(minimo, su, giu);
            massimo = Math.max(massimo, su, giu);
        }
        // Category i stands at x = i, in the middle of its slot.
        asseX.min = -0.5;
        asseX.max = Math.max(n - 0.5, 0.5);
        if (massimo === minimo)
            massimo = minimo + 1;
        asseY.min = minimo;
        asseY.max = massimo;
        asseY.applyNiceNumbers();
    }

    ChartView {
        id: vista

        anchors.fill: parent
        margins.bottom: 22
        antialiasing: true
        legend.visible: false
        backgroundColor: "transparent"

        // This axis draws only its line; the category labels are drawn below the chart, since the
        // library's category axes refuse repeated labels and months share their initials.
        ValueAxis {
            id: asseX

            labelsVisible: false
            gridVisible: false
            tickCount: 2
        }
        ValueAxis {
            id: asseY

            labelFormat: "%.0f"
        }
        AreaSeries {
            objectName: "areaSopra"
            axisX: asseX
            axisY: asseY
            color: grafico.coloreSopra
            borderColor: Qt.darker(grafico.coloreSopra, 1.2)
            opacity: 0.85

            upperSeries: LineSeries {
                id: lineaSopra
            }
            lowerSeries: LineSeries {
                id: baseSopra
            }
        }
        AreaSeries {
            objectName: "areaSotto"
            axisX: asseX
            axisY: asseY
            color: grafico.coloreSotto
            borderColor: Qt.darker(grafico.coloreSotto, 1.2)
            opacity: 0.85

            upperSeries: LineSeries {
                id: baseSotto
            }
            lowerSeries: LineSeries {
                id: lineaSotto
            }
        }
    }

    Repeater {
        model: grafico.categorie

        delegate: Text {
            required property var modelData
            required property int index
            readonly property real passo: vista.plotArea.width / Math.max(grafico.categorie.length, 1)

            objectName: "categoria" + index
            x: vista.x + vista.plotArea.x + passo * (index + 0.5) - width / 2
            y: vista.y + vista.plotArea.y + vista.plotArea.height + 6
            text: modelData
            textFormat: Text.PlainText
            font.pixelSize: 12
            color: "#5B6272"
            Accessible.ignored: true
        }
    }
}
