import QtQuick
import QtCharts

// A pie chart of plain data: one slice per entry, sized by its field `campo` and filled with the
// colours in the same order. With GraficoArea it is the only place that knows the chart library,
// so that another can take its place here alone.
Item {
    id: grafico

    // The entries, one per slice, and the name of the field that holds each one's figure.
    property var dati: []
    property string campo: "dato"
    // Colours, one per slice; a slice without one takes the chart's own.
    property var colori: []
    // What the chart shows, for screen readers.
    property string descrizione: ""
    // The slices as drawn, for whoever checks what the chart received.
    readonly property int fette: torta.count

    implicitWidth: 200
    implicitHeight: 200
    Accessible.role: Accessible.Chart
    Accessible.name: descrizione
    onDatiChanged: disegna()
    onCampoChanged: disegna()
    onColoriChanged: disegna()
    Component.onCompleted: disegna()

    function disegna() {
        torta.clear();
        const dati = grafico.dati || [];
        for (let i = 0; i < dati.length; ++i) {
            // A pie holds no negative share: a negative figure draws as an empty slice.
            const fetta = torta.append("", Math.max(0, Number(dati[i][grafico.campo]) || 0));
            if (grafico.colori && i < grafico.colori.length)
                fetta.color = grafico.colori[i];
            fetta.borderColor = "white";
        }
    }

    ChartView {
        anchors.fill: parent
        antialiasing: true
        legend.visible: false
        backgroundColor: "transparent"
        margins.top: 0
        margins.bottom: 0
        margins.left: 0
        margins.right: 0

        PieSeries {
            id: torta

            objectName: "serieTorta"
            size: 0.9
        }
    }
}
