import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Quillora

// A date field: the button shows `label` and opens, centred on itself, a day/month/year spinner.
// Turning or tapping the spinner makes `date` a copy of the spinner's date and writes it, formatted
// by `df`, into the label. Callers write the label directly; `date` changes only through the spinner.
ComboSkin {
    id: dataField

    property date date: new Date()
    property var df: FormatoData
    // The drop-down's width as a percentage of the button's.
    property string withCallout: "100"
    property string label: ""
    readonly property alias dateSpinner: dateSpinner
    readonly property alias dropDown: dropDown

    function scelta() {
        date = new Date(dateSpinner.selectedDate.getTime());
        label = df.formatta(date);
    }

    text: label
    Layout.fillWidth: true
    onClicked: {
        // The spinner opens on the field's date, not on whatever the label says.
        dateSpinner.imposta(date);
        dropDown.open();
    }

    Popup {
        id: dropDown

        readonly property real quota: {
            const n = parseFloat(dataField.withCallout);
            return isFinite(n) && n > 0 ? n / 100 : 1;
        }

        objectName: "dropDown"
        width: Math.max(dataField.width * quota, dateSpinner.implicitWidth + leftPadding + rightPadding)
        x: (dataField.width - width) / 2
        y: (dataField.height - height) / 2
        // Keeps a drop-down opened near the window's edge inside the window.
        margins: 8
        modal: true
        dim: false
        focus: true
        closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside

        Row {
            id: dateSpinner

            // The date shown: day, month and year from the wheels, the time of day kept from the date
            // the spinner was opened on. Written when a wheel turns, before anyone is told.
            property date selectedDate: new Date()
            readonly property int primoAnno: 1900
            readonly property int ultimoAnno: 2100
            readonly property alias giorno: giornoWheel
            readonly property alias mese: meseWheel
            readonly property alias anno: annoWheel
            // Set while the wheels are put on a date: that is no choice of the user's.
            property bool impostando: false

            signal turned

            function giorniDelMese(anno, mese) {
                return new Date(anno, mese + 1, 0).getDate();
            }

            // A day the month lacks counts as the month's last day.
            function leggiRuote() {
                const anno = primoAnno + annoWheel.currentIndex;
                const mese = meseWheel.currentIndex;
                const giorno = Math.min(giornoWheel.currentIndex + 1, giorniDelMese(anno, mese));
                const ora = selectedDate;
                return new Date(anno, mese, giorno, ora.getHours(), ora.getMinutes(), ora.getSeconds(), ora.getMilliseconds());
            }

            function imposta(valore) {
                impostando = true;
                selectedDate = valore;
                const anno = Math.max(primoAnno, Math.min(ultimoAnno, valore.getFullYear()));
                annoWheel.currentIndex = anno - primoAnno;
                meseWheel.currentIndex = valore.getMonth();
                giornoWheel.currentIndex = valore.getDate() - 1;
                // At once rather than animated: a tap while the wheels still glide would land on
                // an entry that is passing by.
                for (const ruota of [annoWheel, meseWheel, giornoWheel])
                    ruota.positionViewAtIndex(ruota.currentIndex, Tumbler.Center);
                impostando = false;
            }

            // Brings the day wheel back from a day the month lacks once the wheels stand still;
            // moving it during a flick would stop the flick.
            function allinea() {
                if (giornoWheel.moving || meseWheel.moving || annoWheel.moving)
                    return;
                const ultimo = giorniDelMese(primoAnno + annoWheel.currentIndex, meseWheel.currentIndex);
                if (giornoWheel.currentIndex + 1 > ultimo) {
                    impostando = true;
                    giornoWheel.currentIndex = ultimo - 1;
                    impostando = false;
                }
            }

            // Only the user turns the wheels of an open spinner; the wheels settling on their own
            // while closed are no choice.
            function girata() {
                if (impostando || !dropDown.visible)
                    return;
                selectedDate = leggiRuote();
                turned();
                allinea();
            }

            // A tap chooses the entry; tapping the entry already chosen still counts as a choice.
            function tocca(ruota, index) {
                if (ruota.currentIndex === index)
                    girata();
                else
                    ruota.currentIndex = index;
            }

            anchors.horizontalCenter: parent.horizontalCenter
            spacing: 4
            onTurned: dataField.scelta()

            Ruota {
                id: giornoWheel

                objectName: "giorno"
                etichette: Array.from({
                        "length": 31
                    }, (_, i) => String(i + 1).padStart(2, "0"))
                ultimaValida: dateSpinner.giorniDelMese(dateSpinner.primoAnno + annoWheel.currentIndex, meseWheel.currentIndex) - 1
                Accessible.name: "Giorno"
                onCurrentIndexChanged: dateSpinner.girata()
                onMovingChanged: dateSpinner.allinea()
                onToccata: index => dateSpinner.tocca(giornoWheel, index)
            }

            Ruota {
                id: meseWheel

                objectName: "mese"
                etichette: Array.from({
                        "length": 12
                    }, (_, i) => Qt.locale("it_IT").standaloneMonthName(i, Locale.ShortFormat))
                width: 64
                Accessible.name: "Mese"
                onCurrentIndexChanged: dateSpinner.girata()
                onMovingChanged: dateSpinner.allinea()
                onToccata: index => dateSpinner.tocca(meseWheel, index)
            }

            Ruota {
                id: annoWheel

                objectName: "anno"
                etichette: Array.from({
                        "length": dateSpinner.ultimoAnno - dateSpinner.primoAnno + 1
                    }, (_, i) => String(dateSpinner.primoAnno + i))
                width: 72
                Accessible.name: "Anno"
                onCurrentIndexChanged: dateSpinner.girata()
                onMovingChanged: dateSpinner.allinea()
                onToccata: index => dateSpinner.tocca(annoWheel, index)
            }
        }
    }

    // One wheel of the spinner: its entries' texts; those past ultimaValida are greyed (the days a
    // month lacks). Its entries hand their taps to it, since they cannot reach this file.
    component Ruota: Tumbler {
        property var etichette: []
        property int ultimaValida: etichette.length - 1

        signal toccata(int index)

        model: etichette
        visibleItemCount: 5

        // Spelled out: inside an inline component an object is not turned into a Component by itself.
        delegate: Component {
            Label {
                id: voce

                required property string modelData
                required property int index
                readonly property var ruota: Tumbler.tumbler

                text: modelData
                textFormat: Text.PlainText
                font.pixelSize: 18
                horizontalAlignment: Text.AlignHCenter
                verticalAlignment: Text.AlignVCenter
                color: ruota && index > ruota.ultimaValida ? "#CCCCCC" : "black"
                opacity: 1.0 - Math.abs(Tumbler.displacement) / (ruota ? ruota.visibleItemCount / 2 + 0.5 : 1)
                Accessible.role: Accessible.Button
                Accessible.name: text
                Accessible.onPressAction: voce.ruota.toccata(voce.index)

                TapHandler {
                    onTapped: voce.ruota.toccata(voce.index)
                }
            }
        }
    }
}
