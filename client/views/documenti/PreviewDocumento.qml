import QtQuick
import QtQuick.Controls
import Quillora

// The picture of a document's page, fitted to the width of the screen and zoomed with two
// fingers, with Ctrl and the mouse wheel, with a double tap and with the buttons at the bottom
// right; one finger, the mouse or the wheel pans a page larger than the screen. A busy indicator
// stands in for the page until the picture has loaded, and stays when it cannot be loaded. The
// logic decides every scale and position; this layout draws them and hands it the input.
Page {
    id: vista

    property QuilloraSmartphone app
    property var dati: ({})
    readonly property string titolo: "Anteprima"
    readonly property alias logica: logica

    function init() {
        logica.init();
    }

    objectName: "PreviewDocumento"
    state: logica.state
    states: [
        State {
            name: "wait"
        },
        State {
            name: "State1"
        }
    ]

    PreviewDocumentoLogica {
        id: logica

        app: vista.app
        dati: vista.dati
        larghezzaVista: scorrimento.width
        altezzaVista: scorrimento.height
        altezzaPagina: page.height
        spazioInFondo: comandiZoom.height + 2 * comandiZoom.anchors.margins
    }

    Connections {
        function onSpostamento(x: real, y: real) {
            scorrimento.contentX = x;
            scorrimento.contentY = y;
        }

        target: logica
    }

    background: Rectangle {
        color: "#5B6272"
    }

    BusyIndicator {
        objectName: "attesa"
        anchors.centerIn: parent
        visible: vista.state === "wait"
        running: visible
        Accessible.name: "Caricamento dell'anteprima"
    }

    Flickable {
        id: scorrimento

        objectName: "scorrimento"
        anchors.fill: parent
        visible: vista.state === "State1"
        contentWidth: logica.larghezzaContenuto
        contentHeight: logica.altezzaContenuto
        // The logic moves the view when it zooms; where the user pans goes back to it. No binding
        // sets the position: setting it stops a flick under way.
        onContentXChanged: logica.posizioneX = contentX
        onContentYChanged: logica.posizioneY = contentY
        bottomMargin: logica.spazioInFondo
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        Accessible.role: Accessible.Pane
        Accessible.name: "Anteprima del documento"

        ScrollBar.vertical: ScrollBar {
            Accessible.name: "Scorri la pagina in verticale"
        }
        ScrollBar.horizontal: ScrollBar {
            Accessible.name: "Scorri la pagina in orizzontale"
        }

        // Two fingers zoom; the area covers the page or the screen, whichever is larger, so a
        // pinch, a double tap or Ctrl and the wheel anywhere on the view reach it. Its
        // coordinates are those of the drawn page.
        PinchArea {
            objectName: "zoom"
            width: Math.max(scorrimento.contentWidth, scorrimento.width)
            height: Math.max(scorrimento.contentHeight, scorrimento.height)
            onPinchUpdated: pinch => logica.onZoom(pinch.scale / pinch.previousScale, pinch.scale / pinch.previousScale)

            // Only with Ctrl: a plain wheel passes on to the view, which scrolls.
            WheelHandler {
                id: rotella

                target: null
                acceptedModifiers: Qt.ControlModifier
                onWheel: event => logica.rotella(event.angleDelta.y, rotella.point.position.x, rotella.point.position.y)
            }

            TapHandler {
                onDoubleTapped: eventPoint => logica.doppioTocco(eventPoint.position.x, eventPoint.position.y)
            }
        }

        // The page: the picture 1190 units wide between two margins of 40, drawn at the view's scale.
        Item {
            id: page

            objectName: "page"
            // Centred while the drawn page is narrower than the screen.
            x: logica.paginaX
            width: logica.larghezzaPagina + 2 * logica.margine
            height: image.height + 2 * logica.margine

            transform: Scale {
                xScale: logica.myScaleX
                yScale: logica.myScaleY
            }

            Image {
                id: image

                objectName: "image"
                x: logica.margine
                y: logica.margine
                width: logica.larghezzaPagina
                height: implicitWidth > 0 ? width * implicitHeight / implicitWidth : 0
                fillMode: Image.PreserveAspectFit
                // A document saved again keeps its address: a cached picture would show the old page.
                cache: false
                source: logica.sorgente
                Accessible.role: Accessible.Graphic
                Accessible.name: "Pagina del documento"
                onStatusChanged: {
                    if (status === Image.Ready)
                        logica.onComplete();
                }
            }
        }
    }

    // The zoom buttons float at the bottom right; the view leaves room under the page for them.
    Column {
        id: comandiZoom

        objectName: "comandiZoom"
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.margins: 16
        spacing: 8
        visible: vista.state === "State1"

        RoundButton {
            objectName: "bIngrandisci"
            width: 48
            height: 48
            text: "+"
            font.pixelSize: 22
            highlighted: true
            enabled: logica.puoIngrandire
            Accessible.name: "Ingrandisci"
            Accessible.onPressAction: clicked()
            onClicked: logica.ingrandisci()
        }

        RoundButton {
            objectName: "bRiduci"
            width: 48
            height: 48
            text: "\u2212"
            font.pixelSize: 22
            highlighted: true
            enabled: logica.puoRidurre
            Accessible.name: "Riduci"
            Accessible.onPressAction: clicked()
            onClicked: logica.riduci()
        }

        RoundButton {
            objectName: "bAdatta"
            width: 48
            height: 48
            text: "\u2194"
            font.pixelSize: 22
            highlighted: true
            enabled: !logica.adattata
            Accessible.name: "Adatta alla larghezza"
            Accessible.onPressAction: clicked()
            onClicked: logica.adatta()
        }
    }
}
