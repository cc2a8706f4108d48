pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Controls as Controlli
import QtQuick.Controls.Material
import QtQuick.Layouts
import Quillora

// A document's files: a busy indicator while they are on their way (and while a new photo is
// being read), then the rows; the actions take a photo or pick one (or a PDF) from the device.
Page {
    id: vista

    property QuilloraSmartphone app
    property var dati: ({})
    readonly property string titolo: "Allegati"
    readonly property alias logica: logica

    // Each activation lists the files again.
    function init() {
        logica.init();
    }

    objectName: "AllegatiLista"
    state: logica.state
    states: [
        State {
            name: "wait"
        },
        State {
            name: "list"
        }
    ]

    AllegatiListaLogica {
        id: logica

        app: vista.app
        dati: vista.dati
    }

    background: Rectangle {
        color: "#F3F4F6"
    }

    header: ToolBar {
        objectName: "barraAzioni"
        Material.foreground: "#32394A"
        implicitHeight: 44

        background: Rectangle {
            color: "#E9EBEF"
        }

        RowLayout {
            anchors.fill: parent
            spacing: 0

            Label {
                Layout.fillWidth: true
                leftPadding: 12
                text: vista.titolo
                color: "#32394A"
                font.bold: true
                elide: Text.ElideRight
            }

            ToolButton {
                id: bAzioni

                objectName: "myCB"
                text: "Aggiungi \u25BE"
                enabled: vista.state === "list"
                Accessible.name: "Aggiungi un allegato"
                Accessible.onPressAction: clicked()
                onClicked: menuAzioni.open()

                Controlli.Menu {
                    id: menuAzioni

                    y: bAzioni.height

                    Controlli.MenuItem {
                        objectName: "bFotocamera"
                        text: "Scatta una foto"
                        Accessible.name: text
                        onTriggered: logica.initCamera()
                    }

                    Controlli.MenuItem {
                        objectName: "bLibreria"
                        text: "Scegli una foto o un PDF"
                        Accessible.name: text
                        onTriggered: logica.initLibreria()
                    }
                }
            }
        }
    }

    BusyIndicator {
        objectName: "attesa"
        anchors.centerIn: parent
        visible: vista.state === "wait"
        running: visible
        Accessible.name: "Caricamento degli allegati"
    }

    Label {
        objectName: "vuota"
        anchors.centerIn: parent
        visible: vista.state === "list" && logica.lista.length === 0
        text: "Nessun allegato"
        color: "#6B7280"
        font.pixelSize: 16
    }

    ListView {
        objectName: "elenco"
        anchors.fill: parent
        visible: vista.state === "list"
        clip: true
        model: logica.lista
        currentIndex: logica.selezionato
        boundsBehavior: Flickable.StopAtBounds

        ScrollBar.vertical: ScrollBar {
            Accessible.name: "Scorri gli allegati"
        }

        delegate: AllegatiItem {
            required property var modelData
            required property int index

            record: modelData
            highlighted: ListView.isCurrentItem
            onClicked: {
                logica.selezionato = index;
                logica.apriDocumento(index);
            }
        }
    }
}
