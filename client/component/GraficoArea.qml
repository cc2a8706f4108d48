pragma ComponentBehavior: Bound

import QtQuick
import QtCharts

// An area chart of plain figures over categories: one point per category, the first series filled
// from the axis up to its values, the second from the axis down to its values (give it figures
// below zero to mirror it). The vertical axis is given: its range and its ticks with their labels,
// drawn beside the chart, and a line at zero. With GraficoTorta it is the only place that knows the chart library,
// so that another can take its place here alone.
Item {
    id: grafico

    // The label of each category, in order; labels may repeat.
    property var categorie: []
    // The figures of the two series, one per category.
    property var sopra: []
    property var sotto: []
    // The vertical axis: its range, its ticks from the bottom up (evenly spaced, both ends
    // included) and one label per tick.
    property real minimo: 0
    property real massimo: 1
    property var tacche: [0, 1]
    property var etichetteTacche: []
    property color coloreSopra: "#A5BC4E"
    property color coloreSotto: "#E48701"
    // What the chart shows, for screen readers.
    property string descrizione: ""
    // The points as drawn, for whoever checks what the chart received.
    readonly property int puntiSopra: lineaSopra.count
    readonly property int puntiSotto: lineaSotto.count
    // Room on the left for the widest label of the vertical axis.
    readonly property real larghezzaEtichette: {
        let larghezza = 0;
        for (const etichetta of grafico.etichetteTacche || [])
            larghezza = Math.max(larghezza, metrica.advanceWidth(etichetta));
        return Math.ceil(larghezza);
    }

    implicitWidth: 300
    implicitHeight: 220
    Accessible.role: Accessible.Chart
    Accessible.name: descrizione
    onCategorieChanged: disegna()
    onSopraChanged: disegna()
    onSottoChanged: disegna()
    onMinimoChanged: disegna()
    onMassimoChanged: disegna()
    onTaccheChanged: disegna()
    Component.onCompleted: disegna()

    function disegna() {
        const categorie = grafico.categorie || [];
        const sopra = grafico.sopra || [];
        const sotto = grafico.sotto || [];
        const n = categorie.length;
        for (const serie of [lineaSopra, baseSopra, lineaSotto, baseSotto])
            serie.clear();
        for (let i = 0; i < n; ++i) {
            const su = Number(sopra[i]) || 0;
            const giu = Number(sotto[i]) || 0;
            lineaSopra.append(i, su);
            baseSopra.append(i, 0);
            lineaSotto.append(i, giu);
            baseSotto.append(i, 0);
        }
        // Category i stands at x = i, in the middle of its slot.
        asseX.min = -0.5;
        asseX.max = Math.max(n - 0.5, 0.5);
        // The grid lines fall on the given ticks, which are evenly spaced from end to end.
        asseY.min = grafico.minimo;
        asseY.max = grafico.massimo > grafico.minimo ? grafico.massimo : grafico.minimo + 1;
        asseY.tickCount = Math.max((grafico.tacche || []).length, 2);
    }

    // Where a figure of the vertical axis is drawn, in this item's coordinates.
    function altezzaDi(valore) {
        const campo = Math.max(asseY.max - asseY.min, 1e-9);
        return vista.y + vista.plotArea.y + vista.plotArea.height * (asseY.max - valore) / campo;
    }

    FontMetrics {
        id: metrica

        font.pixelSize: 12
    }

    ChartView {
        id: vista

        anchors.fill: parent
        anchors.leftMargin: grafico.larghezzaEtichette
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
        // The library prints its own labels without the Italian grouping; they are drawn beside.
        ValueAxis {
            id: asseY

            labelsVisible: false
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

    // The zero line, between the revenue above and the costs below.
    Rectangle {
        objectName: "lineaZero"
        x: vista.x + vista.plotArea.x
        y: grafico.altezzaDi(0) - height / 2
        width: vista.plotArea.width
        height: 1
        color: "#5B6272"
    }

    Repeater {
        model: grafico.etichetteTacche

        delegate: Text {
            required property var modelData
            required property int index

            objectName: "tacca" + index
            x: vista.x + vista.plotArea.x - width - 4
            y: grafico.altezzaDi(Number(grafico.tacche[index]) || 0) - height / 2
            text: modelData
            textFormat: Text.PlainText
            font.pixelSize: 12
            color: "#5B6272"
            Accessible.ignored: true
        }
    }
}
