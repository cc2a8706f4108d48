import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Quillora

// A choice field: the button shows the chosen entry's label and opens, centred on itself, a
// drop-down list of the entries (maps with `data` and `label`). myID is the chosen entry's
// data, "-1" while nothing is chosen.
ComboSkin {
    id: combo

    property var myDataProvider: []
    property string myID: "-1"
    property string label: ""
    // The drop-down's width as a percentage of the button's.
    property string withCallout: "100"
    readonly property alias lista: lista
    readonly property alias dropDown: dropDown
    readonly property int altezzaRiga: 44
    // The drop-down is never narrower than this (or the window, less its margins): long entries
    // such as the VAT natures and the professions stay readable beside a narrow button.
    property int larghezzaMinima: 300

    signal indexChangeEvent

    // Shows an entry as the choice without telling anyone and without moving the list.
    function preimposta(entry) {
        if (!entry)
            return;
        myID = testo(entry.data);
        label = testo(entry.label);
    }

    function testo(valore) {
        return valore === undefined || valore === null ? "" : String(valore);
    }

    function indiceDi(id) {
        const voci = myDataProvider;
        if (!voci)
            return -1;
        for (let i = 0; i < voci.length; ++i) {
            if (voci[i] && testo(voci[i].data) === id)
                return i;
        }
        return -1;
    }

    // Picking the entry already chosen is a pick too: the drop-down closes and the event goes out.
    function scegli(index, entry) {
        lista.currentIndex = index;
        myID = testo(entry.data);
        label = testo(entry.label);
        dropDown.close();
        indexChangeEvent();
    }

    text: label
    Layout.fillWidth: true
    onClicked: dropDown.open()

    QtObject {
        id: d

        // The list takes its selection from myID once, at the first opening; from then on the
        // selection is the user's, whatever is later written into myID.
        property bool impostata: false
    }

    Popup {
        id: dropDown

        readonly property real quota: {
            const n = parseFloat(combo.withCallout);
            return isFinite(n) && n > 0 ? n / 100 : 1;
        }

        objectName: "dropDown"
        width: Math.max(combo.width * quota, Math.min(combo.larghezzaMinima, combo.Window.width > 0 ? combo.Window.width - 2 * margins : combo.larghezzaMinima))
        height: Math.min(Math.max(combo.altezzaRiga, lista.contentHeight) + topPadding + bottomPadding, combo.altezzaRiga * 7)
        x: (combo.width - width) / 2
        y: (combo.height - height) / 2
        // Keeps a drop-down opened near the window's edge inside the window.
        margins: 8
        padding: 0
        modal: true
        dim: false
        focus: true
        onAboutToShow: {
            if (d.impostata)
                return;
            d.impostata = true;
            lista.currentIndex = combo.indiceDi(combo.myID);
            if (lista.currentIndex >= 0)
                lista.positionViewAtIndex(lista.currentIndex, ListView.Center);
        }

        Elenco {
            id: lista

            objectName: "lista"
            anchors.fill: parent
            model: combo.myDataProvider
            onScelta: (index, entry) => combo.scegli(index, entry)
        }
    }

    // The list of the drop-down. Its rows reach it, not this file, so they hand the pick to it.
    component Elenco: ListView {
        signal scelta(int index, var entry)

        clip: true
        focus: true
        currentIndex: -1
        boundsBehavior: Flickable.StopAtBounds
        keyNavigationEnabled: true
        highlightFollowsCurrentItem: false
        Keys.onReturnPressed: {
            if (currentIndex >= 0)
                scelta(currentIndex, model[currentIndex]);
        }

        // Spelled out: inside an inline component an object is not turned into a Component by itself.
        delegate: Component {
            ItemDelegate {
                id: riga

                required property var modelData
                required property int index
                readonly property bool evidenziata: ListView.isCurrentItem || pressed
                readonly property var vista: ListView.view

                width: vista ? vista.width : implicitWidth
                // A long entry wraps onto more lines instead of being cut.
                height: Math.max(44, contentItem.implicitHeight + topPadding + bottomPadding)
                text: modelData && modelData.label !== undefined && modelData.label !== null ? String(modelData.label) : ""
                font.pixelSize: 16
                Accessible.name: text
                Accessible.onPressAction: riga.clicked()
                onClicked: vista.scelta(index, modelData)

                contentItem: Label {
                    text: riga.text
                    textFormat: Text.PlainText
                    font: riga.font
                    color: riga.evidenziata ? "white" : "black"
                    wrapMode: Text.Wrap
                    verticalAlignment: Text.AlignVCenter
                }

                background: Rectangle {
                    color: riga.evidenziata ? "#32394A" : "white"
                }
            }
        }
    }
}
