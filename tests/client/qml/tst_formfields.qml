import QtQuick
import QtTest
import Quillora

// The shared form fields driven through the real pointer and keyboard: the one-line field's show
// and edit states, the choice field's list selection and picks, the date field's spinner.
Item {
    id: root

    readonly property var voci: [{
            "data": "10",
            "label": "IVA 22%"
        }, {
            "data": "20",
            "label": "IVA 10%"
        }, {
            "data": "30",
            "label": "Esente art. 10"
        }]

    function pad(n) {
        return String(n).padStart(2, "0");
    }

    // Formats without the code under test, to check the text the fields show.
    function testoData(d) {
        return pad(d.getDate()) + "/" + pad(d.getMonth() + 1) + "/" + d.getFullYear();
    }

    width: 360
    height: 640

    Component {
        id: inputComponent

        MyTextInput {
            x: 20
            y: 100
            width: 300
            accessibleName: "Ragione sociale"
        }
    }

    Component {
        id: comboComponent

        MyCombo {
            x: 80
            y: 280
            width: 200
            accessibleName: "Aliquota IVA"
        }
    }

    Component {
        id: dataComponent

        MyData {
            x: 80
            y: 280
            width: 200
            accessibleName: "Data"
        }
    }

    Component {
        id: spyComponent

        SignalSpy {
        }
    }

    TestCase {
        id: textInputCase

        property Item altro: null

        // Type text into whatever has the keyboard focus.
        function digita(testo) {
            for (const c of testo)
                keyClick(c);
        }

        // Beside the field a second one, `altro`, so the focus has somewhere to go.
        function crea(proprieta) {
            altro = createTemporaryObject(inputComponent, root, {
                    "y": 200,
                    "accessibleName": "Partita IVA"
                });
            const field = createTemporaryObject(inputComponent, root, proprieta);
            verify(field && altro);
            return field;
        }

        function init() {
            mouseMove(root, 5, 5);
        }

        name: "MyTextInput"
        when: windowShown

        function test_entersEdit_data() {
            return [{
                    "tag": "pointer entering",
                    "how": "hover"
                }, {
                    "tag": "press",
                    "how": "press"
                }, {
                    "tag": "click",
                    "how": "click"
                }, {
                    "tag": "focus-in",
                    "how": "focus"
                }];
        }

        function test_entersEdit(data) {
            const field = crea({
                    "text": "Rossi"
                });
            compare(field.state, "show");
            compare(field.myText, null);
            verify(field.myLabel.visible);
            if (data.how === "hover")
                mouseMove(field, 30, 20);
            else if (data.how === "press")
                mousePress(field, 30, 20);
            else if (data.how === "click")
                mouseClick(field, 30, 20);
            else
                field.forceActiveFocus();
            compare(field.state, "edit");
            verify(field.myText !== null);
            verify(field.myText.activeFocus);
            verify(!field.myLabel.visible);
            compare(field.myText.text, "Rossi");
            if (data.how === "press")
                mouseRelease(field, 30, 20);
        }

        // On a phone there is no pointer that leaves: a tap must leave the field ready for typing.
        function test_touchTapKeepsEdit() {
            const field = crea({
                    "text": "Rossi"
                });
            const touch = touchEvent(field);
            touch.press(0, field, 30, 20).commit();
            touch.release(0, field, 30, 20).commit();
            wait(50);
            compare(field.state, "edit");
            verify(field.myText.activeFocus);
            digita("a");
            compare(field.myText.text, "Rossia");
        }

        function test_typedTextBecomesValue_data() {
            return [{
                    "tag": "pointer leaves",
                    "how": "pointer"
                }, {
                    "tag": "focus lost",
                    "how": "focus"
                }];
        }

        function test_typedTextBecomesValue(data) {
            const field = crea({
                    "text": "Rossi"
                });
            const changes = createTemporaryObject(spyComponent, root, {
                    "target": field,
                    "signalName": "textChanged"
                });
            if (data.how === "pointer")
                mouseMove(field, 30, 20);
            else
                field.forceActiveFocus();
            digita(" Srl");
            compare(field.myText.text, "Rossi Srl");
            // A view reading the value during the edit gets the one from before it.
            compare(field.text, "Rossi");
            compare(changes.count, 0);
            if (data.how === "pointer") {
                mouseMove(root, 5, 5);
            } else {
                keyClick(Qt.Key_Tab);
                verify(altro.activeFocus);
            }
            compare(field.text, "Rossi Srl");
            compare(changes.count, 1);
            compare(field.state, "show");
            compare(field.myText, null);
            verify(field.myLabel.visible);
            compare(field.myLabel.text, "Rossi Srl");
        }

        // Touching the field again while editing must not start the input over from the old value.
        function test_reenteringKeepsTyping() {
            const field = crea({
                    "text": "Rossi"
                });
            mouseMove(field, 30, 20);
            digita("ni");
            mouseClick(field, 60, 20);
            field.forceActiveFocus();
            compare(field.state, "edit");
            compare(field.myText.text, "Rossini");
            mouseMove(root, 5, 5);
            compare(field.text, "Rossini");
        }

        function test_writingTextInShowChangesLabel() {
            const field = crea({
                    "text": "Rossi"
                });
            field.text = "Verdi";
            compare(field.myLabel.text, "Verdi");
            mouseMove(field, 30, 20);
            compare(field.myText.text, "Verdi");
        }

        function test_maxChars_data() {
            return [{
                    "tag": "limit",
                    "maxChars": 5,
                    "start": "",
                    "typed": "IT0123456789",
                    "value": "IT012"
                }, {
                    "tag": "no limit",
                    "maxChars": 0,
                    "start": "",
                    "typed": "Via Giuseppe Garibaldi 112, scala B, interno 7",
                    "value": "Via Giuseppe Garibaldi 112, scala B, interno 7"
                }, {
                    "tag": "limit reached by the starting value",
                    "maxChars": 5,
                    "start": "IT01",
                    "typed": "234",
                    "value": "IT012"
                }, {
                    "tag": "longer value written by a view",
                    "maxChars": 5,
                    "start": "IT0123456789",
                    "typed": "",
                    "value": "IT0123456789"
                }, {
                    "tag": "longer value written by a view, typed over",
                    "maxChars": 5,
                    "start": "IT0123456789",
                    "typed": "0",
                    "value": "IT0123456789"
                }];
        }

        function test_maxChars(data) {
            const field = crea({
                    "maxChars": data.maxChars,
                    "text": data.start
                });
            mouseMove(field, 30, 20);
            digita(data.typed);
            mouseMove(root, 5, 5);
            compare(field.text, data.value);
        }

        function test_returnRaisesEnterOnce() {
            const field = crea({
                    "text": "Rossi"
                });
            const enter = createTemporaryObject(spyComponent, root, {
                    "target": field,
                    "signalName": "enter"
                });
            mouseMove(field, 30, 20);
            digita("x");
            keyPress(Qt.Key_Return);
            keyRelease(Qt.Key_Return);
            compare(enter.count, 1);
            compare(field.state, "edit");
            compare(field.myText.text, "Rossix");
        }
    }

    TestCase {
        id: comboCase

        function crea(proprieta) {
            const combo = createTemporaryObject(comboComponent, root, proprieta);
            verify(combo);
            return combo;
        }

        function spia(combo) {
            return createTemporaryObject(spyComponent, root, {
                    "target": combo,
                    "signalName": "indexChangeEvent"
                });
        }

        function apri(combo) {
            mouseClick(combo);
            tryCompare(combo.dropDown, "opened", true);
            // The rows are 44 high; wait until the list has laid them out.
            tryVerify(() => combo.lista.count === 0 || combo.lista.itemAtIndex(0) !== null);
        }

        // Touches the window outside the drop-down, which closes it without a pick.
        function chiudiFuori(combo) {
            mouseClick(root, 5, root.height - 5);
            tryCompare(combo.dropDown, "visible", false);
        }

        function tocca(combo, index) {
            mouseClick(combo.lista, combo.lista.width / 2, index * 44 + 22);
        }

        function coloreRiga(combo, index) {
            return String(combo.lista.itemAtIndex(index).contentItem.color);
        }

        name: "MyCombo"
        when: windowShown

        function test_firstOpening_data() {
            return [{
                    "tag": "nothing chosen, no match",
                    "voci": root.voci,
                    "myID": "-1",
                    "selected": -1
                }, {
                    "tag": "no entry list",
                    "voci": [],
                    "myID": "20",
                    "selected": -1
                }, {
                    "tag": "unknown id",
                    "voci": root.voci,
                    "myID": "99",
                    "selected": -1
                }, {
                    "tag": "matching id",
                    "voci": root.voci,
                    "myID": "20",
                    "selected": 1
                }, {
                    "tag": "first of two matches",
                    "voci": root.voci.concat([{
                                "data": "20",
                                "label": "IVA 10% (copia)"
                            }]),
                    "myID": "20",
                    "selected": 1
                }];
        }

        function test_firstOpening(data) {
            const combo = crea({
                    "myDataProvider": data.voci,
                    "myID": data.myID
                });
            const picks = spia(combo);
            apri(combo);
            compare(combo.lista.currentIndex, data.selected);
            for (let i = 0; i < combo.lista.count; ++i)
                compare(coloreRiga(combo, i), i === data.selected ? "#ffffff" : "#000000");
            chiudiFuori(combo);
            compare(combo.myID, data.myID);
            compare(picks.count, 0);
            // Later openings show the list as it was left.
            apri(combo);
            compare(combo.lista.currentIndex, data.selected);
        }

        function test_opensCentredOnButton() {
            const combo = crea({
                    "myDataProvider": root.voci
                });
            apri(combo);
            const popup = combo.dropDown.contentItem;
            const centre = popup.mapToItem(root, popup.width / 2, popup.height / 2);
            const button = combo.mapToItem(root, combo.width / 2, combo.height / 2);
            fuzzyCompare(centre.x, button.x, 1);
            fuzzyCompare(centre.y, button.y, 1);
        }

        // A long entry beside a narrow button: the drop-down is wide enough, and the row wraps
        // and grows instead of cutting the text; the chosen entry stays whole for a screen reader.
        function test_longEntriesReadable() {
            const lunga = "N6.3 - Inversione contabile: subappalto nel settore edile (art. 17, c. 6, lett. a, DPR 633/72)";
            const combo = crea({
                    "myDataProvider": root.voci.concat([{
                                "data": "40",
                                "label": lunga
                            }]),
                    "width": 120
                });
            apri(combo);
            verify(combo.dropDown.width >= 300, "drop-down " + combo.dropDown.width + " wide");
            verify(combo.dropDown.width <= root.width);
            tryVerify(() => combo.lista.itemAtIndex(3) !== null);
            const riga = combo.lista.itemAtIndex(3);
            verify(!riga.contentItem.truncated);
            verify(riga.contentItem.lineCount > 1);
            verify(riga.height >= riga.contentItem.implicitHeight);
            compare(combo.lista.itemAtIndex(0).height, 44);
            mouseClick(riga);
            compare(combo.myID, "40");
            compare(combo.Accessible.description, lunga);
        }

        function test_pick_data() {
            return [{
                    "tag": "another entry",
                    "myID": "10",
                    "label": "IVA 22%",
                    "row": 2
                }, {
                    "tag": "the entry already chosen",
                    "myID": "30",
                    "label": "",
                    "row": 2
                }];
        }

        function test_pick(data) {
            const combo = crea({
                    "myDataProvider": root.voci,
                    "myID": data.myID,
                    "label": data.label
                });
            const picks = spia(combo);
            const log = [];
            combo.myIDChanged.connect(() => log.push("myID label=" + combo.label + " opened=" + combo.dropDown.opened));
            combo.labelChanged.connect(() => log.push("label opened=" + combo.dropDown.opened));
            combo.indexChangeEvent.connect(() => log.push("event myID=" + combo.myID + " opened=" + combo.dropDown.opened));
            apri(combo);
            tocca(combo, data.row);
            compare(picks.count, 1);
            compare(combo.myID, "30");
            compare(combo.label, "Esente art. 10");
            compare(combo.lista.currentIndex, 2);
            tryCompare(combo.dropDown, "visible", false);
            compare(picks.count, 1);
            const expected = data.myID === "30" ? ["label opened=true", "event myID=30 opened=false"] : ["myID label=IVA 22% opened=true", "label opened=true", "event myID=30 opened=false"];
            compare(log, expected);
        }

        function test_laterChoiceLeavesSelection_data() {
            return [{
                    "tag": "preimposta",
                    "how": "preimposta"
                }, {
                    "tag": "myID written",
                    "how": "myID"
                }];
        }

        function test_laterChoiceLeavesSelection(data) {
            const combo = crea({
                    "myDataProvider": root.voci,
                    "myID": "10"
                });
            const picks = spia(combo);
            apri(combo);
            compare(combo.lista.currentIndex, 0);
            tocca(combo, 2);
            tryCompare(combo.dropDown, "visible", false);
            compare(picks.count, 1);
            if (data.how === "preimposta") {
                combo.preimposta(root.voci[1]);
                compare(combo.label, "IVA 10%");
            } else {
                combo.myID = "20";
                compare(combo.label, "Esente art. 10");
            }
            compare(combo.myID, "20");
            compare(picks.count, 1);
            compare(combo.lista.currentIndex, 2);
            apri(combo);
            compare(combo.lista.currentIndex, 2);
            compare(picks.count, 1);
        }

        // Before the list is set up, a preset choice is what the first opening selects.
        function test_preimpostaBeforeFirstOpening() {
            const combo = crea({
                    "myDataProvider": root.voci
                });
            const picks = spia(combo);
            combo.preimposta(root.voci[2]);
            compare(combo.myID, "30");
            compare(combo.label, "Esente art. 10");
            compare(picks.count, 0);
            compare(combo.lista.currentIndex, -1);
            apri(combo);
            compare(combo.lista.currentIndex, 2);
        }
    }

    TestCase {
        id: dataCase

        function apri(field) {
            mouseClick(field);
            tryCompare(field.dropDown, "opened", true);
        }

        // Taps the entry `rows` rows below (negative: above) the chosen one of a wheel.
        function toccaRiga(wheel, rows) {
            const riga = wheel.height / wheel.visibleItemCount;
            mouseClick(wheel, wheel.width / 2, wheel.height / 2 + rows * riga);
        }

        function fermo(field) {
            const s = field.dateSpinner;
            tryVerify(() => !s.giorno.moving && !s.mese.moving && !s.anno.moving);
        }

        function mostrata(field) {
            const s = field.dateSpinner;
            return pad(s.giorno.currentIndex + 1) + "/" + pad(s.mese.currentIndex + 1) + "/" + (s.primoAnno + s.anno.currentIndex);
        }

        function pad(n) {
            return root.pad(n);
        }

        name: "MyData"
        when: windowShown

        function test_holdsCreationMoment_data() {
            return [{
                    "tag": "empty label",
                    "label": "",
                    "open": false
                }, {
                    "tag": "another date in the label",
                    "label": "01/01/2000",
                    "open": false
                }, {
                    "tag": "spinner opened and closed untouched",
                    "label": "15/06/2021",
                    "open": true
                }];
        }

        function test_holdsCreationMoment(data) {
            const before = Date.now();
            const field = createTemporaryObject(dataComponent, root, {
                    "label": data.label
                });
            const after = Date.now();
            verify(field.date.getTime() >= before && field.date.getTime() <= after, field.date);
            const created = field.date.getTime();
            if (data.open) {
                apri(field);
                // The spinner opens on the field's date, not on the label's.
                compare(mostrata(field), root.testoData(field.date));
                mouseClick(root, 5, root.height - 5);
                tryCompare(field.dropDown, "visible", false);
            }
            compare(field.date.getTime(), created);
            compare(field.label, data.label);
        }

        function test_turningUpdatesDateThenLabel_data() {
            return [{
                    "tag": "drag the day wheel",
                    "how": "drag"
                }, {
                    "tag": "tap a day",
                    "how": "tap"
                }, {
                    "tag": "tap the chosen day",
                    "how": "tapChosen"
                }];
        }

        function test_turningUpdatesDateThenLabel(data) {
            const field = createTemporaryObject(dataComponent, root, {
                    "label": "01/01/2000",
                    "date": new Date(2023, 4, 15, 10, 30)
                });
            const atLabel = [];
            field.labelChanged.connect(() => atLabel.push(root.testoData(field.date) === field.label));
            apri(field);
            const wheel = field.dateSpinner.giorno;
            if (data.how === "drag")
                mouseDrag(wheel, wheel.width / 2, wheel.height / 2, 0, -wheel.height / 2);
            else
                toccaRiga(wheel, data.how === "tap" ? 1 : 0);
            fermo(field);
            const shown = mostrata(field);
            if (data.how === "tap")
                compare(shown, "16/05/2023");
            else if (data.how === "tapChosen")
                compare(shown, "15/05/2023");
            else
                verify(shown !== "15/05/2023", shown);
            compare(root.testoData(field.date), shown);
            compare(field.label, shown);
            verify(atLabel.length > 0);
            verify(atLabel.every(v => v), JSON.stringify(atLabel));
            // The spinner stays open until the user touches outside it.
            verify(field.dropDown.opened);
            mouseClick(root, 5, root.height - 5);
            tryCompare(field.dropDown, "visible", false);
            compare(field.label, shown);
        }

        function test_invalidDayClamps_data() {
            return [{
                    "tag": "31 January to February",
                    "date": new Date(2023, 0, 31),
                    "wheel": "mese",
                    "rows": 1,
                    "label": "28/02/2023"
                }, {
                    "tag": "31 January to February of a leap year",
                    "date": new Date(2024, 0, 31),
                    "wheel": "mese",
                    "rows": 1,
                    "label": "29/02/2024"
                }, {
                    "tag": "31 March to April",
                    "date": new Date(2024, 2, 31),
                    "wheel": "mese",
                    "rows": 1,
                    "label": "30/04/2024"
                }, {
                    "tag": "leap day to a common year",
                    "date": new Date(2024, 1, 29),
                    "wheel": "anno",
                    "rows": -1,
                    "label": "28/02/2023"
                }, {
                    "tag": "a day February lacks",
                    "date": new Date(2023, 1, 28),
                    "wheel": "giorno",
                    "rows": 2,
                    "label": "28/02/2023"
                }];
        }

        function test_invalidDayClamps(data) {
            const field = createTemporaryObject(dataComponent, root, {
                    "date": data.date
                });
            apri(field);
            toccaRiga(field.dateSpinner[data.wheel], data.rows);
            fermo(field);
            compare(field.label, data.label);
            compare(root.testoData(field.date), data.label);
            compare(mostrata(field), data.label);
        }
    }

    TestCase {
        name: "FormatoData"
        when: windowShown

        function test_sharedFormat() {
            compare(FormatoData.FORMATO, "dd/MM/yyyy");
            compare(FormatoData.formatta(new Date(2024, 1, 29, 23, 59)), "29/02/2024");
            compare(FormatoData.formatta(new Date(2024, 1, 29, 0, 1)), "29/02/2024");
        }
    }
}
