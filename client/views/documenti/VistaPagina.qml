import QtQuick
import QtQuick.Controls
import Quillora

// A page picture fitted, zoomed and panned as its logic (a PreviewDocumento or a screen built on
// it) decides: two fingers, Ctrl and the mouse wheel, a double tap and the zoom buttons at the
// bottom right zoom; one finger, the mouse or the wheel pans a page larger than the view. The
// logic decides every scale and position; this item draws them and hands it the input.
Item {
    id: vista

    required property PreviewDocumentoLogica logica
    // The page is shown (it has loaded); until then nothing of it is.
    property bool mostrata: false
    property string nomePagina: "Pagina"
    property string nomeVista: "Anteprima"

    Binding {
        target: vista.logica
        property: "larghezzaVista"
        value: scorrimento.width
    }

    Binding {
        target: vista.logica
        property: "altezzaVista"
        value: scorrimento.height
    }

    Binding {
        target: vista.logica
        property: "altezzaPagina"
        value: page.height
    }

    Binding {
        target: vista.logica
        property: "spazioInFondo"
        value: comandiZoom.height + 2 * comandiZoom.anchors.margins
    }

    Connections {
        function onSpostamento(x: real, y: real) {
            scorrimento.contentX = x;
            scorrimento.contentY = y;
        }

        target: vista.logica
    }

    Flickable {
        id: scorrimento

        objectName: "scorrimento"
        anchors.fill: parent
        visible: vista.mostrata
        contentWidth: vista.logica.larghezzaContenuto
        contentHeight: vista.logica.altezzaContenuto
        // The logic moves the view when it zooms; where the user pans goes back to it. No binding
        // sets the position: setting it stops a flick under way.
        onContentXChanged: vista.logica.posizioneX = contentX
        onContentYChanged: vista.logica.posizioneY = contentY
        bottomMargin: vista.logica.spazioInFondo
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        Accessible.role: Accessible.Pane
        Accessible.name: vista.nomeVista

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
            onPinchUpdated: pinch => vista.logica.onZoom(pinch.scale / pinch.previousScale, pinch.scale / pinch.previousScale)

            // Only with Ctrl: a plain wheel passes on to the view, which scrolls.
            WheelHandler {
                id: rotella

                target: null
                acceptedModifiers: Qt.ControlModifier
                onWheel: event => vista.logica.rotella(event.angleDelta.y, rotella.point.position.x, rotella.point.position.y)
            }

            TapHandler {
                onDoubleTapped: eventPoint => vista.logica.doppioTocco(eventPoint.position.x, eventPoint.position.y)
            }
        }

        // The page: the picture 1190 units wide between two margins of 40, drawn at the view's scale.
        Item {
            id: page

            objectName: "page"
            // Centred while the drawn page is narrower than the screen.
            x: vista.logica.paginaX
            width: vista.logica.larghezzaPagina + 2 * vista.logica.margine
            height: image.height + 2 * vista.logica.margine

            transform: Scale {
                xScale: vista.logica.myScaleX
                yScale: vista.logica.myScaleY
            }

            Image {
                id: image

                objectName: "image"
                x: vista.logica.margine
                y: vista.logica.margine
                width: vista.logica.larghezzaPagina
                height: implicitWidth > 0 ? width * implicitHeight / implicitWidth : 0
                fillMode: Image.PreserveAspectFit
                // A document saved again keeps its address: a cached picture would show the old page.
                cache: false
                source: vista.logica.sorgente
                Accessible.role: Accessible.Graphic
                Accessible.name: vista.nomePagina
                onStatusChanged: {
                    if (status === Image.Ready)
                        vista.logica.onComplete();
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
        visible: vista.mostrata

        RoundButton {
            objectName: "bIngrandisci"
            width: 48
            height: 48
            text: "+"
            font.pixelSize: 22
            highlighted: true
            enabled: vista.logica.puoIngrandire
            Accessible.name: "Ingrandisci"
            Accessible.onPressAction: clicked()
            onClicked: vista.logica.ingrandisci()
        }

        RoundButton {
            objectName: "bRiduci"
            width: 48
            height: 48
            text: "\u2212"
            font.pixelSize: 22
            highlighted: true
            enabled: vista.logica.puoRidurre
            Accessible.name: "Riduci"
            Accessible.onPressAction: clicked()
            onClicked: vista.logica.riduci()
        }

        RoundButton {
            objectName: "bAdatta"
            width: 48
            height: 48
            text: "\u2194"
            font.pixelSize: 22
            highlighted: true
            enabled: !vista.logica.adattata
            Accessible.name: "Adatta alla larghezza"
            Accessible.onPressAction: clicked()
            onClicked: vista.logica.adatta()
        }
    }
}
