import QtQuick
import QtQuick.Controls
import QtTest
import Quillora

// The amount, quantity and percentage inputs driven through the real keyboard: the typing filter,
// the percentage's length limit, and what entering and leaving the field do to the shown text.
Item {
    id: root

    width: 360
    height: 640

    Component {
        id: importoComponent

        CurrencyTextInput {
            x: 20
            y: 100
            width: 300
            accessibleName: "Importo"
        }
    }

    Component {
        id: numeroComponent

        NumberTextInput {
            x: 20
            y: 100
            width: 300
            accessibleName: "Quantità"
        }
    }

    Component {
        id: percentualeComponent

        PercentageTextInput {
            x: 20
            y: 100
            width: 300
            accessibleName: "Sconto"
        }
    }

    // A value written before `enableDecimal` gets its value (a binding, so it is evaluated after
    // the literal): the input must still show two decimals.
    Component {
        id: ordineComponent

        CurrencyTextInput {
            text: "0.127"
            enableDecimal: visible
        }
    }

    Component {
        id: altroComponent

        TextField {
            x: 20
            y: 300
            width: 300
        }
    }

    Component {
        id: spyComponent

        SignalSpy {
        }
    }

    TestCase {
        id: inputsCase

        // Where the focus goes when the test leaves an input.
        property Item altro: null

        function crea(input, proprieta) {
            const componenti = {
                "importo": importoComponent,
                "numero": numeroComponent,
                "percentuale": percentualeComponent
            };
            altro = createTemporaryObject(altroComponent, root);
            const field = createTemporaryObject(componenti[input], root, proprieta);
            verify(field && altro);
            return field;
        }

        function spia(field, segnale) {
            return createTemporaryObject(spyComponent, root, {
                    "target": field,
                    "signalName": segnale
                });
        }

        function entra(field) {
            field.forceActiveFocus();
            verify(field.myText.activeFocus);
        }

        function esci(field) {
            altro.forceActiveFocus();
            verify(!field.myText.activeFocus);
        }

        function digita(testo) {
            for (const c of testo)
                keyClick(c);
        }

        function svuota() {
            keyClick(Qt.Key_A, Qt.ControlModifier);
            keyClick(Qt.Key_Backspace);
        }

        name: "NumericInputs"
        when: windowShown

        // Each row: optionally a value a view writes, then the user enters, optionally clears the
        // field, types, and leaves. `entrato` is the text right after entering; `modifiche` the
        // input's own edit events that reach the view (none for a dropped keystroke).
        function test_digitazione_data() {
            return [{
                    "tag": "amount: entering strips the money text",
                    "input": "importo",
                    "scritto": "987.5",
                    "entrato": "987,50",
                    "digitato": "",
                    "dentro": "987,50",
                    "lettoDentro": "987.50",
                    "mostrato": "987,50 €",
                    "letto": "987.50",
                    "modifiche": 0
                }, {
                    "tag": "amount: three decimals typed",
                    "input": "importo",
                    "scritto": "987.5",
                    "svuota": true,
                    "digitato": "987,567",
                    "dentro": "987,567",
                    "lettoDentro": "987.567",
                    "mostrato": "987,567 €",
                    "letto": "987.567",
                    "modifiche": 8
                }, {
                    "tag": "amount: five decimals typed show four",
                    "input": "importo",
                    "digitato": "1,23456",
                    "dentro": "1,23456",
                    "lettoDentro": "1.23456",
                    "mostrato": "1,2346 €",
                    "letto": "1.2346",
                    "modifiche": 7
                }, {
                    "tag": "amount: cleared",
                    "input": "importo",
                    "scritto": "987.5",
                    "svuota": true,
                    "digitato": "",
                    "dentro": "",
                    "lettoDentro": "",
                    "mostrato": "0,00 €",
                    "letto": "0.00",
                    "modifiche": 1
                }, {
                    "tag": "amount: only the first comma becomes a point",
                    "input": "importo",
                    "digitato": "12,3,4",
                    "dentro": "12,3,4",
                    "lettoDentro": "12.3,4",
                    "mostrato": "12,3,4",
                    "letto": "12.3,4",
                    "modifiche": 6
                }, {
                    "tag": "amount: point refused",
                    "input": "importo",
                    "digitato": "12.5",
                    "dentro": "125",
                    "lettoDentro": "125",
                    "mostrato": "125,00 €",
                    "letto": "125.00",
                    "modifiche": 3
                }, {
                    "tag": "amount: letters and signs refused",
                    "input": "importo",
                    "digitato": "1a%+ 2",
                    "dentro": "1 2",
                    "lettoDentro": "12",
                    "mostrato": "12,00 €",
                    "letto": "12.00",
                    "modifiche": 3
                }, {
                    "tag": "amount, read-only: entering and leaving change nothing",
                    "input": "importo",
                    "editable": false,
                    "scritto": "987.5",
                    "entrato": "987,50 €",
                    "digitato": "1",
                    "dentro": "987,50 €",
                    "lettoDentro": "987.50",
                    "mostrato": "987,50 €",
                    "letto": "987.50",
                    "modifiche": 0
                }, {
                    "tag": "number: point refused",
                    "input": "numero",
                    "digitato": "2.5",
                    "dentro": "25",
                    "lettoDentro": "25",
                    "mostrato": "25,00",
                    "letto": "25.00",
                    "modifiche": 2
                }, {
                    "tag": "number: negative",
                    "input": "numero",
                    "digitato": "-1234,5",
                    "dentro": "-1234,5",
                    "lettoDentro": "-1234.5",
                    "mostrato": "-1.234,50",
                    "letto": "-1234.50",
                    "modifiche": 7
                }, {
                    "tag": "number, read-only: entering strips, leaving formats",
                    "input": "numero",
                    "editable": false,
                    "scritto": "1234.5",
                    "entrato": "1234,50",
                    "digitato": "9",
                    "dentro": "1234,50",
                    "lettoDentro": "1234.50",
                    "mostrato": "1.234,50",
                    "letto": "1234.50",
                    "modifiche": 0
                }, {
                    "tag": "percentage: 150",
                    "input": "percentuale",
                    "digitato": "150",
                    "dentro": "150",
                    "lettoDentro": "150",
                    "mostrato": "100 %",
                    "letto": "100",
                    "modifiche": 3
                }, {
                    "tag": "percentage: 100,5",
                    "input": "percentuale",
                    "digitato": "100,5",
                    "dentro": "100,5",
                    "lettoDentro": "100.5",
                    "mostrato": "100 %",
                    "letto": "100",
                    "modifiche": 5
                }, {
                    "tag": "percentage: 99,999",
                    "input": "percentuale",
                    "digitato": "99,999",
                    "dentro": "99,999",
                    "lettoDentro": "99.999",
                    "mostrato": "99,999 %",
                    "letto": "99.999",
                    "modifiche": 6
                }, {
                    "tag": "percentage: a seventh character is not taken",
                    "input": "percentuale",
                    "digitato": "22,1234",
                    "dentro": "22,123",
                    "lettoDentro": "22.123",
                    "mostrato": "22,123 %",
                    "letto": "22.123",
                    "modifiche": 6
                }, {
                    "tag": "percentage: cleared",
                    "input": "percentuale",
                    "scritto": "22",
                    "entrato": "22",
                    "svuota": true,
                    "digitato": "",
                    "dentro": "",
                    "lettoDentro": "",
                    "mostrato": "0 %",
                    "letto": "0",
                    "modifiche": 1
                }, {
                    "tag": "percentage: -5, no lower limit",
                    "input": "percentuale",
                    "digitato": "-5",
                    "dentro": "-5",
                    "lettoDentro": "-5",
                    "mostrato": "-5 %",
                    "letto": "-5",
                    "modifiche": 2
                }, {
                    "tag": "percentage: point refused",
                    "input": "percentuale",
                    "digitato": "2.5",
                    "dentro": "25",
                    "lettoDentro": "25",
                    "mostrato": "25 %",
                    "letto": "25",
                    "modifiche": 2
                }, {
                    "tag": "percentage, read-only: entering strips, leaving formats",
                    "input": "percentuale",
                    "editable": false,
                    "scritto": "22.5",
                    "entrato": "22,50",
                    "digitato": "1",
                    "dentro": "22,50",
                    "lettoDentro": "22.50",
                    "mostrato": "22,50 %",
                    "letto": "22.50",
                    "modifiche": 0
                }];
        }

        function test_digitazione(data) {
            const field = crea(data.input, {
                    "editable": data.editable !== false
                });
            if (data.scritto !== undefined)
                field.text = data.scritto;
            const notifiche = spia(field, "textChanged");
            const modifiche = spia(field, "textEdited");
            entra(field);
            if (data.entrato !== undefined)
                compare(field.myText.text, data.entrato);
            if (data.svuota)
                svuota();
            digita(data.digitato);
            compare(field.myText.text, data.dentro);
            compare(field.text, data.lettoDentro);
            esci(field);
            compare(field.myText.text, data.mostrato);
            compare(field.text, data.letto);
            compare(modifiche.count, data.modifiche);
            compare(notifiche.count, 0);
        }

        // A dropped character leaves the cursor where it was, so the next one lands in its place.
        function test_cursoreDopoUnRifiuto() {
            const field = crea("importo", {});
            entra(field);
            digita("125");
            keyClick(Qt.Key_Left);
            keyClick(".");
            compare(field.myText.text, "125");
            compare(field.myText.cursorPosition, 2);
            keyClick(",");
            compare(field.myText.text, "12,5");
        }

        // Pasting is typing too: only what may be typed is kept.
        function test_incolla() {
            const field = crea("importo", {});
            altro.text = "1.234,5x€";
            altro.selectAll();
            altro.copy();
            entra(field);
            field.myText.paste();
            compare(field.myText.text, "1234,5");
            esci(field);
            compare(field.myText.text, "1.234,50 €");
        }

        // Writes by a view: the shown form, and one notification per write, unless the value equals
        // what `text` reads. Observers already read the new value when notified.
        function test_scrittura_data() {
            return [{
                    "tag": "amount",
                    "input": "importo",
                    "valore": "1234.5",
                    "mostrato": "1.234,50 €",
                    "letto": "1234.50"
                }, {
                    "tag": "number",
                    "input": "numero",
                    "valore": "1234.5",
                    "mostrato": "1.234,50",
                    "letto": "1234.50"
                }, {
                    "tag": "percentage, four decimals",
                    "input": "percentuale",
                    "valore": "22.1234",
                    "mostrato": "22,12 %",
                    "letto": "22.12"
                }, {
                    "tag": "percentage above 100",
                    "input": "percentuale",
                    "valore": "150",
                    "mostrato": "150 %",
                    "letto": "150"
                }];
        }

        function test_scrittura(data) {
            const field = crea(data.input, {});
            compare(field.myText.text, "");
            const notifiche = spia(field, "textChanged");
            let lettoAllaNotifica;
            field.textChanged.connect(() => {
                    lettoAllaNotifica = field.text;
                });
            field.text = "";
            compare(notifiche.count, 0);
            field.text = data.valore;
            compare(field.myText.text, data.mostrato);
            compare(field.text, data.letto);
            compare(notifiche.count, 1);
            compare(lettoAllaNotifica, data.letto);
            field.text = data.letto;
            compare(notifiche.count, 1);
            // The same value again formats again, and notifies unless it is also what `text` reads.
            field.text = data.valore;
            compare(field.myText.text, data.mostrato);
            const ripetuto = data.valore !== data.letto;
            compare(notifiche.count, ripetuto ? 2 : 1);
        }

        // A view writes back what its service answered to each edit, as the document editor's
        // recalculation does: while the user types, the same figure written back leaves the
        // field as typed; leaving it writes "0" into an emptied one.
        function test_rispostaMentreDigita() {
            const field = crea("percentuale", {
                    "text": "4"
                });
            const inviati = [];
            field.textEdited.connect(() => {
                    inviati.push(field.text);
                    field.text = field.text === "" ? "0" : String(Number(field.text));
                });
            entra(field);
            svuota();
            compare(field.myText.text, "");
            digita("2");
            compare(field.myText.text, "2");
            compare(inviati, ["", "2"]);
            field.text = "3"; // another figure is shown as a written value
            compare(field.myText.text, "3 %");
            svuota();
            esci(field);
            compare(field.myText.text, "0 %");
            compare(field.text, "0");
        }

        function test_enableDecimalDopoIlValore() {
            const field = createTemporaryObject(ordineComponent, root);
            verify(field);
            compare(field.myText.text, "0,13 €");
            compare(field.text, "0.13");
        }

        function test_tastieraEAccessibilita_data() {
            return [{
                    "tag": "amount",
                    "input": "importo",
                    "nome": "Importo"
                }, {
                    "tag": "number",
                    "input": "numero",
                    "nome": "Quantità"
                }, {
                    "tag": "percentage",
                    "input": "percentuale",
                    "nome": "Sconto"
                }];
        }

        function test_tastieraEAccessibilita(data) {
            const field = crea(data.input, {});
            compare(field.myText.Accessible.name, data.nome);
            verify(field.myText.inputMethodHints & Qt.ImhFormattedNumbersOnly);
            verify(field.myText.inputMethodHints & Qt.ImhNoPredictiveText);
            compare(field.countDecimal("1.5.3"), 1);
            field.editable = false;
            verify(field.myText.readOnly);
        }
    }
}
