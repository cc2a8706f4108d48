import QtQuick
import QtQuick.Controls
import Quillora

// The picture of a document's page, fitted to the width of the screen and zoomed with two
// fingers; one finger pans a page larger than the screen. A busy indicator stands in for the page
// until the picture has loaded, and stays when it cannot be loaded.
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
        contentWidth: page.width * logica.myScaleX
        contentHeight: page.height * logica.myScaleY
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
        // pinch anywhere on the view reaches it.
        PinchArea {
            objectName: "zoom"
            width: Math.max(scorrimento.contentWidth, scorrimento.width)
            height: Math.max(scorrimento.contentHeight, scorrimento.height)
            onPinchUpdated: pinch => logica.onZoom(pinch.scale / pinch.previousScale, pinch.scale / pinch.previousScale)
        }

        // The page: the picture 1190 units wide between two margins of 40, drawn at the view's scale.
        Item {
            id: page

            objectName: "page"
            // Centred while the drawn page is narrower than the screen.
            x: Math.max(0, (scorrimento.width - scorrimento.contentWidth) / 2)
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
}
