pragma ComponentBehavior: Bound

import QtQuick
import QtCharts

// A line chart of plain figures over categories: up to three lines, one point per category each.
// The vertical axis is given, as for GraficoArea: its range and its ticks with their labels, drawn
// beside the chart; the category labels are drawn below it (months share their initials, which
// the library's category axes refuse). With GraficoArea, GraficoColonne and GraficoTorta it is the
// only place that knows the chart library.
Item {
    id: grafico

    // The label of each category, in order; labels may repeat.
    property var categorie: []
    // The lines: a list of up to three lists of figures, one figure per category.
    property var serie: []
    property var colori: ["#A5BC4E", "#E48701", "#1B95D9"]
    property real minimo: 0
    property real massimo: 1
    property var tacche: [0, 1]
    property var etichetteTacche: []
    // What the chart shows, for screen readers.
    property string descrizione: ""
    // The points of all lines as drawn, for whoever checks what the chart received.
    readonly property int punti: linea0.count + linea1.count + linea2.count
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
    onSerieChanged: disegna()
    onMinimoChanged: disegna()
    onMassimoChanged: disegna()
    onTaccheChanged: disegna()
    Component.onCompleted: disegna()

    function disegna() {
        const categorie = grafico.categorie || [];
        const serie = grafico.serie || [];
        const linee = [linea0, linea1, linea2];
        for (let s = 0; s < linee.length; ++s) {
            linee[s].clear();
            const figure = serie[s] || [];
            if (s >= serie.length)
                continue;
            for (let i = 0; i < categorie.length; ++i)
                linee[s].append(i, Number(figure[i]) || 0);
        }
        asseX.min = -0.5;
        asseX.max = Math.max(categorie.length - 0.5, 0.5);
        asseY.min = grafico.minimo;
        asseY.max = grafico.massimo > grafico.minimo ? grafico.massimo : grafico.minimo + 1;
        asseY.tickCount = Math.max((grafico.tacche || []).length, 2);
    }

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

        ValueAxis {
            id: asseX

            labelsVisible: false
            gridVisible: false
            tickCount: 2
        }
        ValueAxis {
            id: asseY

            labelsVisible: false
        }
        LineSeries {
            id: linea0

            objectName: "linea0"
            axisX: asseX
            axisY: asseY
            color: grafico.colori[0]
            width: 3
            pointsVisible: true
        }
        LineSeries {
            id: linea1

            objectName: "linea1"
            axisX: asseX
            axisY: asseY
            color: grafico.colori[1]
            width: 2
            pointsVisible: true
        }
        LineSeries {
            id: linea2

            objectName: "linea2"
            axisX: asseX
            axisY: asseY
            color: grafico.colori[2]
            width: 2
            pointsVisible: true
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
