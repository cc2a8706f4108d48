pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import Quillora

// The menu: the year selector, then the entries shown under their section headers, in the menu's order.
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

                // Only the entries shown are in the model: a hidden one takes no room, and a
                // section's header comes with its first entry shown.
                delegate: Column {
                    id: voce

                    required property var modelData
                    required property int index

                    width: colonna.width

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
