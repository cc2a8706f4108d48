import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import QtTest
import Quillora

// The shared looks driven through the real pointer: the menu row's states, the transparent
// buttons' states, the on/off switch caption, and the panels' disabled look.
Item {
    id: root

    width: 360
    height: 640

    Column {
        id: column

        width: root.width

        MenuItem {
            id: menuItem

            property int clicks: 0

            titolo: "Fatture"
            onClicked: ++clicks
        }

        ButtonTrasparentSkin {
            id: textButton

            text: "Salva"
        }

        ButtonIconTrasparentSkin {
            id: iconButton

            text: "Aggiungi"
        }

        SwitchSi {
            id: switchSi
        }

        Item {
            id: disabledParent

            width: 100
            height: 40

            Pannello {
                id: nestedPannello

                anchors.fill: parent
            }
        }

        Pannello {
            id: pannello

            width: 200
            height: 60
        }

        MyGroup {
            id: group

            Label {
                id: groupLabel

                text: "Numero"
            }

            TextField {
                id: groupField
            }
        }

        MyGroup {
            id: fillingGroup

            Label {
                id: fillingLabel

                text: "Cliente"
            }

            TextField {
                id: fillingField

                Layout.fillWidth: true
            }
        }

        SolidActionBarSkin {
            id: actionBar
        }
    }

    TestCase {
        id: testCase

        function part(item, name) {
            return findChild(item, name);
        }

        // Somewhere in the window that none of the controls covers.
        function moveAway() {
            mouseMove(root, root.width - 2, root.height - 2);
        }

        function init() {
            moveAway();
            menuItem.state = "up";
            menuItem.clicks = 0;
            textButton.enabled = true;
            iconButton.enabled = true;
        }

        function checkMenuLook(state) {
            compare(menuItem.state, state);
            const down = state === "down";
            compare(part(menuItem, "highlight").visible, down);
            compare(part(menuItem, "shadow").visible, !down);
            compare(part(menuItem, "label").color.toString(), down ? "#32394a" : "#ffffff");
        }

        function test_menuItemFollowsThePointer() {
            checkMenuLook("up");
            mouseMove(menuItem, 20, menuItem.height / 2);
            checkMenuLook("over");
            mousePress(menuItem, 20, menuItem.height / 2);
            checkMenuLook("down");
            mouseRelease(menuItem, 20, menuItem.height / 2);
            checkMenuLook("up");
            compare(menuItem.clicks, 1);
            moveAway();
            checkMenuLook("out");
        }

        function test_menuItemPressDraggedOff() {
            mouseMove(menuItem, 20, menuItem.height / 2);
            mousePress(menuItem, 20, menuItem.height / 2);
            checkMenuLook("down");
            mouseMove(root, root.width - 2, root.height - 2);
            checkMenuLook("out");
            mouseRelease(root, root.width - 2, root.height - 2);
            checkMenuLook("up");
            compare(menuItem.clicks, 0);
        }

        function test_menuItemIsAnAccessibleButton() {
            compare(menuItem.height, 45);
            compare(menuItem.width, root.width);
            compare(menuItem.Accessible.role, Accessible.Button);
            compare(menuItem.Accessible.name, "Fatture");
        }

        function test_buttonLooks_data() {
            return [{
                    "tag": "text button",
                    "button": textButton,
                    "labels": {
                        "up": "#32394a",
                        "over": "#ffffff",
                        "down": "#ffffff",
                        "disabled": "#cccccc"
                    }
                }, {
                    "tag": "icon button",
                    "button": iconButton,
                    "labels": null
                }];
        }

        function test_buttonLooks(data) {
            const button = data.button;
            const background = part(button, "background");
            const check = function (state, opacity) {
                compare(button.state, state);
                compare(background.opacity, opacity);
                // Never fully transparent: the resting button must still be drawn and hit.
                verify(background.opacity > 0);
                if (data.labels)
                    compare(part(button, "label").color.toString(), data.labels[state]);
            };
            check("up", 0.01);
            mouseMove(button, button.width / 2, button.height / 2);
            check("over", 1);
            mousePress(button, button.width / 2, button.height / 2);
            check("down", 1);
            mouseRelease(button, button.width / 2, button.height / 2);
            check("over", 1);
            moveAway();
            check("up", 0.01);
            button.enabled = false;
            check("disabled", 0.01);
            // A disabled button stays disabled under the pointer.
            mouseMove(button, button.width / 2, button.height / 2);
            mousePress(button, button.width / 2, button.height / 2);
            check("disabled", 0.01);
            mouseRelease(button, button.width / 2, button.height / 2);
            compare(button.Accessible.name, button.text);
        }

        function test_switchCaption() {
            compare(switchSi.checked, false);
            compare(switchSi.text, "No");
            compare(switchSi.Accessible.name, "No");
            mouseClick(switchSi);
            compare(switchSi.checked, true);
            compare(switchSi.text, "Si");
            mouseClick(switchSi);
            compare(switchSi.checked, false);
            compare(switchSi.text, "No");
        }

        function test_pannelloDisabled() {
            compare(pannello.bgColor.toString(), "#ffffff");
            compare(pannello.skin.bgColor.toString(), "#ffffff");
            compare(pannello.skin.state, "normal");
            compare(pannello.skin.opacity, 1);
            pannello.enabled = false;
            compare(pannello.skin.state, "disabled");
            compare(pannello.skin.opacity, 0.5);
            pannello.enabled = true;
            compare(pannello.skin.state, "normal");
            compare(pannello.skin.opacity, 1);

            // Disabled through its parent, as when a whole form is switched off.
            disabledParent.enabled = false;
            compare(nestedPannello.skin.state, "disabled");
            compare(nestedPannello.skin.opacity, 0.5);
            disabledParent.enabled = true;
            compare(nestedPannello.skin.opacity, 1);
            pannello.bgColor = "#eeeeee";
            compare(pannello.skin.bgColor.toString(), "#eeeeee");
        }

        function test_groupRow() {
            compare(group.height, 40);
            compare(group.width, root.width);
            // The row's text size reaches the controls placed in it.
            compare(groupLabel.font.pixelSize, 16);
            compare(groupField.font.pixelSize, 16);
            // No gap, and both centred on the row's middle.
            compare(groupField.x, groupLabel.x + groupLabel.width);
            fuzzyCompare(groupLabel.mapToItem(group, 0, groupLabel.height / 2).y, group.height / 2, 0.5);
            // Even a field taller than the row stays centred on it.
            verify(groupField.height > group.height);
            fuzzyCompare(groupField.mapToItem(group, 0, groupField.height / 2).y, group.height / 2, 0.5);
            verify(groupField.x + groupField.width < group.width, "packed to the left");
            // A child that asks for the remaining width gets it.
            compare(fillingField.x, fillingLabel.width);
            compare(fillingField.x + fillingField.width, fillingGroup.width);
        }

        function test_actionBar_data() {
            return [{
                    "tag": "160 dpi",
                    "dpi": 160,
                    "inset": 1,
                    "chrome": "#32394a",
                    "bright": "#6e7586"
                }, {
                    "tag": "320 dpi",
                    "dpi": 320,
                    "inset": 2,
                    "chrome": "#32394a",
                    "bright": "#6e7586"
                }, {
                    "tag": "240 dpi",
                    "dpi": 240,
                    "inset": 1,
                    "chrome": "#32394a",
                    "bright": "#6e7586"
                }, {
                    "tag": "bright chrome clamps",
                    "dpi": 160,
                    "inset": 1,
                    "chrome": "#e0d0f0",
                    "bright": "#ffffff"
                }];
        }

        function test_actionBar(data) {
            actionBar.dpi = data.dpi;
            actionBar.chromeColor = data.chrome;
            waitForRendering(actionBar);
            const fill = part(actionBar, "fill");
            compare(actionBar.width, root.width);
            compare(actionBar.contentGroup.height, 35);
            compare(fill.x, 0);
            compare(fill.width, actionBar.width);
            compare(fill.y, data.inset);
            compare(fill.y + fill.height, actionBar.height - data.inset);
            const stops = fill.gradient.stops;
            compare(stops[0].position, 0);
            compare(stops[0].color.toString(), data.bright);
            // The fade ends 35 down the fill, and the chrome colour continues to the bottom.
            fuzzyCompare(stops[1].position * fill.height, 35, 0.001);
            compare(stops[1].color.toString(), data.chrome);
            compare(stops[2].position, 1);
            compare(stops[2].color.toString(), data.chrome);
        }

        name: "Looks"
        when: windowShown
    }
}
