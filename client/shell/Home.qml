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

    clip: true
    focus: true
    onWidthChanged: shell.init(width, height, app.dpi)
    onHeightChanged: shell.init(width, height, app.dpi)
    Component.onCompleted: {
        shell.init(width, height, app.dpi);
        pila.setContenitore(contenitore, home.app);
    }

    // The Android back button and Escape pop like the action bar's back button.
    Keys.onBackPressed: event => {
        event.accepted = home.pila.depth > 1;
        home.pila.popView();
    }
    Keys.onEscapePressed: home.pila.popView()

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
                    visible: home.pila.depth > 1
                    text: "\u2039"
                    font.pixelSize: 26
                    Layout.alignment: Qt.AlignVCenter
                    Accessible.name: "Indietro"
                    Accessible.onPressAction: clicked()
                    onClicked: home.pila.popView()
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
        }
    }
}
