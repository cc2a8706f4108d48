import QtQuick
import QtQuick.Controls
import Quillora

// The menu: the year selector, then the entries under their section headers, in the menu's order.
Rectangle {
    id: menuView

    required property QuilloraSmartphone app
    readonly property var menu: app.nav.menu

    color: "#2B3140"

    Flickable {
        anchors.fill: parent
        contentHeight: colonna.height
        clip: true

        Column {
            id: colonna

            width: menuView.width

            MenuHeader {
                titolo: "Anno contabile"
            }
            AnnoContabile {
                objectName: "anno"
                selettore: menuView.app.annoSelector
            }

            Repeater {
                model: menuView.menu.voci

                delegate: Column {
                    id: voce

                    required property var modelData
                    required property int index
                    // The rating and contact entries may be hidden; then they take no room at all.
                    readonly property bool nascosta: (modelData.tipo === "rating" || modelData.tipo === "contact") && menuView.menu.vociNascoste

                    width: colonna.width
                    visible: !nascosta
                    height: nascosta ? 0 : implicitHeight

                    MenuHeader {
                        visible: voce.modelData.sezione !== ""
                        height: visible ? 30 : 0
                        titolo: voce.modelData.sezione
                    }
                    MenuItem {
                        objectName: "voce" + voce.index
                        titolo: voce.modelData.titolo
                        onClicked: {
                            if (voce.modelData.tipo === "contact")
                                menuView.menu.apriContatti();
                            else
                                menuView.menu.visualizzaPagina(voce.modelData.chiave);
                        }
                    }
                }
            }
        }
    }
}
