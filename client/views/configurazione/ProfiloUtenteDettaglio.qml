pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Quillora

// The user profile: names, user name and e-mail in one panel, the password change in another;
// the save in the bar above the form. The password fields are never filled in.
Page {
    id: vista

    property QuilloraSmartphone app
    property var dati: ({})
    readonly property string titolo: "Profilo utente"
    readonly property alias logica: logica
    readonly property var campi: [{
            "campo": "nome",
            "etichetta": "Nome",
            "max": 100,
            "tastiera": "default"
        }, {
            "campo": "cognome",
            "etichetta": "Cognome",
            "max": 100,
            "tastiera": "default"
        }, {
            "campo": "user",
            "etichetta": "Nome utente",
            "max": 254,
            "tastiera": "email"
        }, {
            "campo": "email",
            "etichetta": "Email",
            "max": 254,
            "tastiera": "email"
        }]

    function init() {
        logica.init();
    }

    // A field still being typed in holds its text in the input until it is confirmed: the save
    // must send what the user sees.
    function confermaCampi() {
        for (let i = 0; i < righe.count; ++i)
            righe.itemAt(i).conferma();
    }

    objectName: "ProfiloUtenteDettaglio"
    state: logica.state
    states: [
        State {
            name: "wait"
        },
        State {
            name: "form"
        }
    ]

    ProfiloUtenteDettaglioLogica {
        id: logica

        app: vista.app
        dati: vista.dati
    }

    background: Rectangle {
        color: "#F3F4F6"
    }

    header: ToolBar {
        objectName: "barraAzioni"
        // Dark text on the light bar: the shell's bar above it is the dark one.
        Material.foreground: "#32394A"
        implicitHeight: 44

        background: Rectangle {
            color: "#E9EBEF"
        }

        RowLayout {
            anchors.fill: parent
            spacing: 0

            Label {
                Layout.fillWidth: true
                leftPadding: 12
                text: (logica.nome + " " + logica.cognome).trim()
                textFormat: Text.PlainText
                color: "#32394A"
                font.bold: true
                elide: Text.ElideRight
            }

            ToolButton {
                objectName: "bSalva"
                enabled: logica.state === "form"
                text: "Salva"
                Accessible.name: "Salva il profilo utente"
                Accessible.onPressAction: clicked()
                onClicked: {
                    vista.confermaCampi();
                    logica.salva();
                }
            }
        }
    }

    Flickable {
        id: scorrimento

        objectName: "scorrimento"
        anchors.fill: parent
        visible: vista.state === "form"
        contentWidth: width
        contentHeight: colonna.implicitHeight + 20
        clip: true
        boundsBehavior: Flickable.StopAtBounds

        ScrollBar.vertical: ScrollBar {
            Accessible.name: "Scorri il profilo"
        }

        ColumnLayout {
            id: colonna

            x: 10
            y: 10
            width: scorrimento.width - 20
            spacing: 10

            Pannello {
                Layout.fillWidth: true

                MyHeaderPanel {
                    titolo: "Dati personali"
                }

                Repeater {
                    id: righe

                    model: vista.campi

                    delegate: ColumnLayout {
                        id: riga

                        required property var modelData
                        required property int index

                        function conferma() {
                            input.conferma();
                        }

                        Layout.fillWidth: true
                        spacing: 0

                        MyGroup {
                            Layout.fillWidth: true
                            Layout.rightMargin: 12
                            implicitHeight: 48

                            Label {
                                Layout.preferredWidth: 130
                                leftPadding: 12
                                rightPadding: 8
                                text: riga.modelData.etichetta
                                color: "#6B7280"
                                elide: Text.ElideRight
                            }

                            MyTextInput {
                                id: input

                                objectName: riga.modelData.campo
                                Layout.fillWidth: true
                                defaultText: riga.modelData.etichetta
                                maxChars: riga.modelData.max
                                softKeyboardType: riga.modelData.tastiera
                                onTextChanged: {
                                    if (logica[riga.modelData.campo] !== text)
                                        logica[riga.modelData.campo] = text;
                                }
                            }

                            // Kept apart from the field: its own confirmation writes its text and
                            // would end a plain binding.
                            Binding {
                                target: input
                                property: "text"
                                value: logica[riga.modelData.campo]
                            }
                        }

                        Rectangle {
                            visible: riga.index < righe.count - 1
                            Layout.fillWidth: true
                            implicitHeight: 1
                            color: "#E1E4EA"
                        }
                    }
                }
            }

            Pannello {
                Layout.fillWidth: true

                MyHeaderPanel {
                    titolo: "Cambio password"
                }

                Label {
                    Layout.fillWidth: true
                    leftPadding: 12
                    rightPadding: 12
                    topPadding: 8
                    text: "Lascia vuota la nuova password per tenere quella attuale. Per cambiare la password o il nome utente serve la password attuale."
                    wrapMode: Text.WordWrap
                    color: "#6B7280"
                }

                CampoPassword {
                    editor: logica
                    nome: "password"
                    didascalia: "Nuova password"
                }

                CampoPassword {
                    editor: logica
                    nome: "passwordAttuale"
                    didascalia: "Password attuale"
                }
            }
        }
    }

    // A masked field of one of the logic's passwords; what it shows is only what was typed here.
    component CampoPassword: TextField {
        id: campo

        // Inline components do not see the ids of this file: the logic is handed in.
        property ProfiloUtenteDettaglioLogica editor: null
        property string nome: ""
        property string didascalia: ""

        objectName: nome
        Layout.fillWidth: true
        Layout.leftMargin: 12
        Layout.rightMargin: 12
        Layout.bottomMargin: 8
        placeholderText: didascalia
        placeholderTextColor: "#6B7280"
        echoMode: TextInput.Password
        inputMethodHints: Qt.ImhSensitiveData | Qt.ImhNoAutoUppercase | Qt.ImhNoPredictiveText
        Accessible.name: didascalia
        onTextEdited: editor[nome] = text

        // The logic empties it after a save.
        Binding {
            target: campo
            property: "text"
            value: campo.editor ? campo.editor[campo.nome] : ""
        }
    }
}
