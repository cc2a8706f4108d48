pragma ComponentBehavior: Bound

import QtQuick
import QtCharts

// A column chart of plain figures over categories: two columns per category, side by side. The
// vertical axis is given, as for GraficoArea: its range and its ticks with their labels, drawn
// beside the chart, and a line at zero; the category labels are drawn below it (months share
// their initials, which the library's category axes refuse). With GraficoArea, GraficoLinee and
// GraficoTorta it is the only place that knows the chart library.
Item {
    id: grafico

    property var categorie: []
    // The figures of the two columns, one per category.
    property var prima: []
    property var seconda: []
    property color colorePrima: "#A5BC4E"
    property color coloreSeconda: "#E48701"
    property real minimo: 0
    property real massimo: 1
    property var tacche: [0, 1]
    property var etichetteTacche: []
    property string descrizione: ""
    // The columns as drawn, for whoever checks what the chart received.
    readonly property int colonne: serie.count > 0 ? serie.at(0).count : 0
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
    onPrimaChanged: disegna()
    onSecondaChanged: disegna()
    onMinimoChanged: disegna()
    onMassimoChanged: disegna()
    onTaccheChanged: disegna()
    onColorePrimaChanged: disegna()
    onColoreSecondaChanged: disegna()
    Component.onCompleted: disegna()

    function disegna() {
        const categorie = grafico.categorie || [];
        const n = categorie.length;
        const prima = [];
        const seconda = [];
        const posti = [];
        for (let i = 0; i < n; ++i) {
            prima.push(Number((grafico.prima || [])[i]) || 0);
            seconda.push(Number((grafico.seconda || [])[i]) || 0);
            // The axis needs distinct names; the labels drawn below are the categories' own.
            posti.push(String(i));
        }
        serie.clear();
        asseX.categories = posti;
        const a = serie.append("", prima);
        a.color = grafico.colorePrima;
        a.borderColor = grafico.colorePrima;
        const b = serie.append("", seconda);
        b.color = grafico.coloreSeconda;
        b.borderColor = grafico.coloreSeconda;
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

        BarSeries {
            id: serie

            objectName: "serieColonne"
            barWidth: 0.8

            axisX: BarCategoryAxis {
                id: asseX

                labelsVisible: false
                gridVisible: false
            }
            axisY: ValueAxis {
                id: asseY

                labelsVisible: false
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
