import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Quillora

// The navigation shell: the menu and the content stack side by side. The content keeps the full
// window width, so the menu sliding in pushes it to the right instead of covering it. The content
// stack builds the views of the registry's screens into the container below.
Item {
    id: home

    required property QuilloraSmartphone app
    readonly property var shell: app.nav
    readonly property var pila: app.nav.rightNav
    readonly property int larghezzaMenu: Math.min(280, Math.round(width * 0.8))
    // The views are laid out for a phone or a small tablet: on a wider window they keep this
    // width, centred, instead of stretching.
    readonly property int larghezzaMassima: 600
    readonly property int larghezzaContenuto: Math.min(width, larghezzaMassima)

    clip: true
    focus: true
    onWidthChanged: shell.init(larghezzaContenuto, height, app.dpi)
    onHeightChanged: shell.init(larghezzaContenuto, height, app.dpi)
    Component.onCompleted: {
        shell.init(larghezzaContenuto, height, app.dpi);
        pila.setContenitore(contenitore, home.app);
    }

    // The Android back button and Escape go back like the action bar's back button, asking first
    // when the screen on top has unsaved changes.
    Keys.onBackPressed: event => {
        event.accepted = home.pila.depth > 1;
        home.pila.indietro();
    }
    Keys.onEscapePressed: home.pila.indietro()

    // The window tells the application its screen's density once it is on screen.
    Connections {
        target: home.app
        function onLarghezzaChanged() {
            home.shell.init(home.larghezzaContenuto, home.height, home.app.dpi);
        }
    }
    Row {
        height: home.height

        Item {
            id: menuStack

            objectName: "menuStack"
            width: home.shell.state === "menu" ? home.larghezzaMenu : 0
            height: home.height
            clip: true

            Behavior on width  {
                NumberAnimation {
                    duration: 220
                    easing.type: Easing.OutCubic
                }
            }

            Menu {
                width: home.larghezzaMenu
                height: parent.height
                app: home.app
            }
        }

        Item {
            id: contentStack

            objectName: "contentStack"
            width: home.width
            height: home.height

            SolidActionBarSkin {
                id: barra

                width: parent.width
                dpi: Math.round(home.shell.scala * 160)
                Material.foreground: "white"

                ToolButton {
                    objectName: "bMenu"
                    text: "\u2630"
                    font.pixelSize: 20
                    Layout.alignment: Qt.AlignVCenter
                    Accessible.name: home.shell.state === "menu" ? "Chiudi il menu" : "Apri il menu"
                    Accessible.onPressAction: clicked()
                    onClicked: home.shell.apri()
                }
                ToolButton {
                    objectName: "bIndietro"
                    visible: home.pila.indietroVisibile
                    text: "\u2039"
                    font.pixelSize: 26
                    Layout.alignment: Qt.AlignVCenter
                    Accessible.name: "Indietro"
                    Accessible.onPressAction: clicked()
                    onClicked: home.pila.indietro()
                }
                TitleView {
                    Layout.alignment: Qt.AlignVCenter
                    text: home.pila.currentItem && home.pila.currentItem.titolo !== undefined ? home.pila.currentItem.titolo : "Quillora"
                }
            }

            // The views, drawn in layout units and scaled to the screen's density.
            Item {
                id: contenitore

                objectName: "contenitore"
                x: Math.max(0, (contentStack.width - width * scale) / 2)
                y: barra.height
                width: home.shell.larghezza
                height: (home.shell.altezza - barra.height / home.shell.scala)
                scale: home.shell.scala
                transformOrigin: Item.TopLeft

                Connections {
                    target: home.pila
                    function onCurrentItemChanged() {
                        contenitore.mostra();
                    }
                }

                function mostra() {
                    const corrente = home.pila.currentItem;
                    for (let i = 0; i < children.length; ++i) {
                        const figlio = children[i];
                        figlio.visible = figlio === corrente;
                        if (figlio === corrente) {
                            figlio.width = Qt.binding(() => contenitore.width);
                            figlio.height = Qt.binding(() => contenitore.height);
                        }
                    }
                }
            }

            // The brief notice above the content: it takes no input and goes away by itself, and a
            // screen reader announces it as an alert.
            Rectangle {
                id: avviso

                objectName: "avviso"
                readonly property var sorgente: home.shell.avviso

                visible: opacity > 0
                opacity: sorgente.visibile ? 1 : 0
                anchors.horizontalCenter: parent.horizontalCenter
                anchors.bottom: parent.bottom
                anchors.bottomMargin: 32 * home.shell.scala
                width: Math.min(parent.width - 32 * home.shell.scala, testoAvviso.implicitWidth + 40 * home.shell.scala)
                height: testoAvviso.implicitHeight + 24 * home.shell.scala
                radius: 6 * home.shell.scala
                color: "#32394A"
                Accessible.role: Accessible.AlertMessage
                Accessible.name: sorgente.testo

                Behavior on opacity  {
                    NumberAnimation {
                        duration: 180
                    }
                }

                Label {
                    id: testoAvviso

                    anchors.centerIn: parent
                    width: Math.min(implicitWidth, avviso.parent.width - 72 * home.shell.scala)
                    text: avviso.sorgente.testo
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    horizontalAlignment: Text.AlignHCenter
                    color: "white"
                    font.pixelSize: 15 * home.shell.scala
                }
            }
        }
    }
}
