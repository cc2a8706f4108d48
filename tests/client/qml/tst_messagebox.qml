import QtQuick
import QtQuick.Controls
import QtTest
import Quillora

// The drawn message boxes in a real window: modal, newest on top, one event per tapped button.
Item {
    id: root

    width: 360
    height: 640

    MouseArea {
        id: beneath

        property int clicks: 0

        anchors.fill: parent
        onClicked: ++clicks
    }

    Button {
        id: beneathButton

        property int clicks: 0

        x: 20
        y: 20
        text: "Sotto"
        onClicked: ++clicks
    }

    MessageBoxLayer {
        id: boxes
    }

    MessageBoxOverlay {
        id: overlay

        anchors.fill: parent
        boxLayer: boxes
    }

    Component {
        id: lateOverlay

        MessageBoxOverlay {
            anchors.fill: parent
        }
    }

    Component {
        id: ownLayer

        MessageBoxLayer {
        }
    }

    TestCase {
        id: testCase

        // Items drawn in the window's pop-up overlay, found by walking what is on screen.
        function findDrawn(item, name, found) {
            for (let i = 0; i < item.children.length; ++i) {
                const child = item.children[i];
                if (!child.visible)
                    continue;
                if (child.objectName === name)
                    found.push(child);
                findDrawn(child, name, found);
            }
            return found;
        }

        function drawnBoxes() {
            return findDrawn(Overlay.overlay, "messageBox", []);
        }

        function drawnBoxOf(box) {
            const all = drawnBoxes().filter(drawn => drawn.box === box);
            return all.length === 1 ? all[0] : null;
        }

        function part(drawn, name) {
            const found = findDrawn(drawn, name, []);
            return found.length === 1 ? found[0] : null;
        }

        function listen(box) {
            const log = [];
            box.messageBoxEvent.connect(event => log.push(event.type));
            return log;
        }

        // Drawn means shown and laid out: positions are only right after the next frame's polish.
        function waitUntilDrawn(box) {
            tryVerify(() => drawnBoxOf(box) !== null, 2000, "box is drawn");
            waitForRendering(drawnBoxOf(box));
        }

        function showAndWait(kind, title, message) {
            const box = boxes.show(kind, title, message);
            waitUntilDrawn(box);
            return box;
        }

        // Taps every corner of the window and its centre: none may reach the controls beneath.
        function tapAround() {
            for (const [x, y] of [[30, 30], [root.width - 5, 5], [5, root.height - 5], [root.width - 5, root.height - 5], [root.width / 2, root.height / 2]])
                mouseClick(root, x, y);
        }

        function cleanup() {
            while (boxes.count > 0)
                boxes.remove(boxes.top);
            tryVerify(() => drawnBoxes().length === 0, 2000, "no box drawn");
            beneath.clicks = 0;
            beneathButton.clicks = 0;
        }

        function test_okBoxIsModalAndGoesAfterOnePress() {
            const box = showAndWait("ST_OK", "Attenzione", "Prima riga\nSeconda riga");
            const log = listen(box);
            const drawn = drawnBoxOf(box);
            compare(drawn.state, "ST_OK");
            verify(findDrawn(drawn, "", []).some(item => item.text === "Attenzione"), "title in the header");
            const message = part(drawn, "message");
            compare(message.text, "Prima riga\nSeconda riga");
            compare(message.lineCount, 2);

            // Centred in the window.
            const centre = drawn.mapToItem(root, drawn.width / 2, drawn.height / 2);
            fuzzyCompare(centre.x, root.width / 2, 1);
            fuzzyCompare(centre.y, root.height / 2, 1);
            tapAround();
            mouseClick(beneathButton);
            compare(beneath.clicks, 0);
            compare(beneathButton.clicks, 0);
            compare(log.length, 0);
            const okay = part(drawn, "okayBtn");
            verify(okay !== null);
            compare(okay.text, "OK");
            compare(okay.width, part(drawn, "message").width);
            verify(part(drawn, "cancelBtn") === null);
            mouseClick(okay);
            compare(log, ["messageBoxOK"]);
            compare(boxes.count, 0);
            tryVerify(() => drawnBoxes().length === 0, 2000, "no box drawn");

            // With the box gone the same taps reach the controls again.
            mouseClick(beneathButton);
            compare(beneathButton.clicks, 1);
            mouseClick(root, root.width / 2, root.height / 2);
            compare(beneath.clicks, 1);
            compare(log, ["messageBoxOK"]);
        }

        function test_buttonsByKind_data() {
            return [{
                    "tag": "yes/no: no",
                    "kind": "ST_YESNO",
                    "first": "yesBtn",
                    "second": "noBtn",
                    "captions": ["Si", "No"],
                    "press": "noBtn",
                    "event": "messageBoxNO"
                }, {
                    "tag": "yes/no: yes",
                    "kind": "ST_YESNO",
                    "first": "yesBtn",
                    "second": "noBtn",
                    "captions": ["Si", "No"],
                    "press": "yesBtn",
                    "event": "messageBoxYES"
                }, {
                    "tag": "ok/cancel: cancel",
                    "kind": "ST_OKCANCEL",
                    "first": "okayBtn",
                    "second": "cancelBtn",
                    "captions": ["OK", "Annulla"],
                    "press": "cancelBtn",
                    "event": "messageBoxCANCEL"
                }, {
                    "tag": "ok/cancel: ok",
                    "kind": "ST_OKCANCEL",
                    "first": "okayBtn",
                    "second": "cancelBtn",
                    "captions": ["OK", "Annulla"],
                    "press": "okayBtn",
                    "event": "messageBoxOK"
                }];
        }

        function test_buttonsByKind(data) {
            const box = showAndWait(data.kind, "Info", "Eliminare il documento?");
            const log = listen(box);
            const drawn = drawnBoxOf(box);
            compare(drawn.state, data.kind);
            const first = part(drawn, data.first);
            const second = part(drawn, data.second);
            verify(first !== null && second !== null);
            compare([first.text, second.text], data.captions);
            // Side by side, the first on the left, each about half the row.
            verify(first.mapToItem(drawn, 0, 0).x < second.mapToItem(drawn, 0, 0).x);
            compare(first.mapToItem(drawn, 0, 0).y, second.mapToItem(drawn, 0, 0).y);
            fuzzyCompare(first.width, drawn.width / 2, 1);
            fuzzyCompare(second.width, drawn.width / 2, 1);
            for (const other of ["okayBtn", "cancelBtn", "yesBtn", "noBtn"].filter(name => name !== data.first && name !== data.second))
                verify(part(drawn, other) === null, other + " is not drawn");
            verify(part(drawn, "busyIndicator") === null);
            mouseClick(part(drawn, data.press));
            compare(log, [data.event]);
            compare(boxes.count, 0);
            tryVerify(() => drawnBoxes().length === 0, 2000, "no box drawn");
        }

        function test_waitBoxHasNoButtonsAndStays() {
            const box = showAndWait("ST_WAIT", "Info", "Operazione in corso");
            const log = listen(box);
            const drawn = drawnBoxOf(box);
            compare(drawn.state, "ST_WAIT");
            const busy = part(drawn, "busyIndicator");
            verify(busy !== null);
            verify(busy.running);
            // The indicator stands above the message.
            verify(busy.mapToItem(drawn, 0, 0).y < part(drawn, "message").mapToItem(drawn, 0, 0).y);
            for (const name of ["okayBtn", "cancelBtn", "yesBtn", "noBtn"])
                verify(part(drawn, name) === null, name + " is not drawn");
            tapAround();
            keyClick(Qt.Key_Escape);
            keyClick(Qt.Key_Return);
            wait(50);
            compare(boxes.count, 1);
            verify(drawnBoxOf(box) !== null);
            compare(beneath.clicks, 0);
            compare(log.length, 0);
            boxes.remove(box);
            tryVerify(() => drawnBoxes().length === 0, 2000, "no box drawn");
            compare(log.length, 0);
        }

        function test_newestBoxTakesTheClicks() {
            const older = showAndWait("ST_OK", "Info", "Uguale");
            const newer = showAndWait("ST_OK", "Info", "Uguale");
            const olderLog = listen(older);
            const newerLog = listen(newer);
            compare(drawnBoxes().length, 2);

            // Both buttons sit at the same place; a tap there belongs to the newest box.
            const newerButton = part(drawnBoxOf(newer), "okayBtn");
            const olderButton = part(drawnBoxOf(older), "okayBtn");
            const at = newerButton.mapToItem(root, newerButton.width / 2, newerButton.height / 2);
            const olderAt = olderButton.mapToItem(root, olderButton.width / 2, olderButton.height / 2);
            compare(at.x, olderAt.x);
            compare(at.y, olderAt.y);
            mouseClick(root, at.x, at.y);
            compare(newerLog, ["messageBoxOK"]);
            compare(olderLog.length, 0);
            tryVerify(() => drawnBoxes().length === 1);
            verify(drawnBoxOf(older) !== null);
            mouseClick(root, at.x, at.y);
            compare(olderLog, ["messageBoxOK"]);
            compare(newerLog, ["messageBoxOK"]);
            tryVerify(() => drawnBoxes().length === 0, 2000, "no box drawn");
            compare(beneath.clicks, 0);
        }

        function test_errorOverWaitBox() {
            const waiter = showAndWait("ST_WAIT", "Info", "Operazione in corso");
            const error = showAndWait("ST_OK", "Attenzione", "Errore di rete");
            compare(boxes.top, error);
            mouseClick(part(drawnBoxOf(error), "okayBtn"));
            tryVerify(() => drawnBoxOf(error) === null);
            verify(drawnBoxOf(waiter) !== null, "the waiter is uncovered, still shown");
            compare(boxes.top, waiter);
            tapAround();
            compare(beneath.clicks, 0);
        }

        function test_boxesShownBeforeTheOverlayAreDrawn() {
            const layer = createTemporaryObject(ownLayer, testCase);
            const early = layer.show("ST_YESNO", "Info", "Già aperta");
            const late = createTemporaryObject(lateOverlay, root, {
                    "boxLayer": layer
                });
            verify(late !== null);
            waitUntilDrawn(early);
            const log = listen(early);
            mouseClick(part(drawnBoxOf(early), "yesBtn"));
            compare(log, ["messageBoxYES"]);
            tryVerify(() => drawnBoxOf(early) === null);
        }

        name: "MessageBoxOverlay"
        when: windowShown
    }
}
