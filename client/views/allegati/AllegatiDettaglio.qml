pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Controls as Controlli
import QtQuick.Controls.Material
import QtQuick.Layouts
import Quillora

// One attachment: an existing file's picture from the service, or a new photo (or PDF) before
// it is saved. The actions save, turn right, crop (a frame dragged over the photo, its corner
// resizing it) and delete; those that do not apply are disabled. Two fingers zoom.
Page {
    id: vista

    property QuilloraSmartphone app
    property var dati: ({})
    readonly property string titolo: "Allegato"
    readonly property alias logica: logica
    property bool ritaglio: false

    function init() {
        logica.init();
    }

    objectName: "AllegatiDettaglio"
    state: logica.state
    states: [
        State {
            name: "wait"
        },
        State {
            name: "image"
        }
    ]

    AllegatiDettaglioLogica {
        id: logica

        app: vista.app
        dati: vista.dati
    }

    background: Rectangle {
        color: "#5B6272"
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
                text: logica.nomeFile !== "" ? logica.nomeFile : vista.titolo
                textFormat: Text.PlainText
                color: "#32394A"
                font.bold: true
                elide: Text.ElideMiddle
            }

            ToolButton {
                objectName: "bApplicaRitaglio"
                visible: vista.ritaglio
                text: "Applica"
                Accessible.name: "Applica il ritaglio"
                Accessible.onPressAction: clicked()
                onClicked: {
                    vista.ritaglio = false;
                    const s = logica.myScaleX;
                    logica.ritaglia(Math.round(cornice.x / s), Math.round(cornice.y / s), Math.round(cornice.width / s), Math.round(cornice.height / s));
                }
            }

            ToolButton {
                id: bAzioni

                objectName: "myCB"
                text: "Azioni \u25BE"
                enabled: vista.state === "image"
                Accessible.name: "Azioni dell'allegato"
                Accessible.onPressAction: clicked()
                onClicked: menuAzioni.open()

                Controlli.Menu {
                    id: menuAzioni

                    y: bAzioni.height

                    Controlli.MenuItem {
                        objectName: "bSalva"
                        text: "Salva"
                        enabled: logica.abilitaSalvataggio && !logica.uploadInCorso
                        Accessible.name: text
                        onTriggered: {
                            vista.ritaglio = false;
                            logica.salva();
                        }
                    }

                    Controlli.MenuItem {
                        objectName: "bGira"
                        text: "Ruota a destra"
                        enabled: !logica.pdf
                        Accessible.name: text
                        onTriggered: {
                            vista.ritaglio = false;
                            logica.giraD();
                        }
                    }

                    Controlli.MenuItem {
                        objectName: "bRitaglia"
                        text: "Ritaglia"
                        enabled: logica.abilitaSalvataggio && !logica.pdf
                        Accessible.name: text
                        onTriggered: {
                            cornice.x = foto.width * 0.1;
                            cornice.y = foto.height * 0.1;
                            cornice.width = foto.width * 0.8;
                            cornice.height = foto.height * 0.8;
                            vista.ritaglio = true;
                        }
                    }

                    Controlli.MenuItem {
                        objectName: "bCancella"
                        text: "Elimina"
                        enabled: logica.abilitaCancellazione
                        Accessible.name: text
                        onTriggered: logica.cancella()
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
        Accessible.name: "Caricamento dell'allegato"
    }

    // A PDF picked from the device: its name and size until it is saved.
    Pane {
        objectName: "schedaPdf"
        anchors.centerIn: parent
        visible: vista.state === "image" && logica.pdf

        ColumnLayout {
            Label {
                text: logica.nomeFile
                textFormat: Text.PlainText
                font.bold: true
            }

            Label {
                text: logica.descrizionePdf
            }
        }
    }

    Flickable {
        id: scorrimento

        objectName: "scorrimento"
        anchors.fill: parent
        anchors.margins: 30
        visible: vista.state === "image" && !logica.pdf
        contentWidth: foto.width
        contentHeight: foto.height
        interactive: !vista.ritaglio
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        Accessible.role: Accessible.Pane
        Accessible.name: "Immagine dell'allegato"

        PinchArea {
            width: Math.max(scorrimento.contentWidth, scorrimento.width)
            height: Math.max(scorrimento.contentHeight, scorrimento.height)
            enabled: !vista.ritaglio
            onPinchUpdated: pinch => logica.onZoom(pinch.scale / pinch.previousScale, pinch.scale / pinch.previousScale)
        }

        // The picture as drawn: its own size times the view's scale.
        Item {
            id: foto

            width: logica.larghezzaFoto * logica.myScaleX
            height: logica.altezzaFoto * logica.myScaleY

            Image {
                objectName: "immagineRemota"
                visible: logica.sorgente !== ""
                anchors.centerIn: parent
                width: logica.rotazione % 2 ? parent.height : parent.width
                height: logica.rotazione % 2 ? parent.width : parent.height
                rotation: logica.rotazione * 90
                cache: false
                source: logica.sorgente
                Accessible.role: Accessible.Graphic
                Accessible.name: "Allegato"
                onStatusChanged: {
                    if (status === Image.Ready)
                        logica.onComplete(sourceSize.width, sourceSize.height);
                }
            }

            VistaFoto {
                objectName: "fotoNuova"
                visible: logica.sorgente === ""
                anchors.fill: parent
                logica: logica
            }

            // The crop frame: dragged as a whole, resized from its bottom right corner.
            Rectangle {
                id: cornice

                objectName: "cornice"
                visible: vista.ritaglio
                color: "transparent"
                Accessible.role: Accessible.Grip
                Accessible.name: "Cornice del ritaglio: trascinare per spostarla"
                border.color: "#FACC15"
                border.width: 3

                DragHandler {
                    target: cornice
                    xAxis.minimum: 0
                    xAxis.maximum: foto.width - cornice.width
                    yAxis.minimum: 0
                    yAxis.maximum: foto.height - cornice.height
                }

                Rectangle {
                    objectName: "angolo"
                    width: 28
                    height: 28
                    radius: 14
                    color: "#FACC15"
                    anchors.right: parent.right
                    anchors.bottom: parent.bottom
                    anchors.margins: -14
                    Accessible.role: Accessible.Button
                    Accessible.name: "Ridimensiona la cornice"

                    DragHandler {
                        target: null
                        property real partenzaL: 0
                        property real partenzaA: 0
                        onActiveChanged: {
                            partenzaL = cornice.width;
                            partenzaA = cornice.height;
                        }
                        onTranslationChanged: {
                            cornice.width = Math.max(40, Math.min(foto.width - cornice.x, partenzaL + translation.x));
                            cornice.height = Math.max(40, Math.min(foto.height - cornice.y, partenzaA + translation.y));
                        }
                    }
                }
            }
        }
    }
}
