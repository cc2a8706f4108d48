pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Quillora

// The payment method editor: the name, the text and whether new documents preselect the method,
// with the actions drop-down (save, delete) at the top. A method of another owner shows a notice
// under the bar, its fields disabled and no actions.
Page {
    id: vista

    property QuilloraSmartphone app
    property var dati: ({})
    readonly property string titolo: "Modalità di pagamento"
    readonly property alias logica: logica

    function init() {
        logica.init();
    }

    // A field still being typed in holds its text in the input until it is confirmed: the save
    // must send what the user sees.
    function confermaCampi() {
        descrizione.conferma();
    }

    objectName: "PagamentoDettaglio"
    state: logica.state
    states: [
        State {
            name: "wait"
        },
        State {
            name: "form"
        }
    ]

    PagamentoDettaglioLogica {
        id: logica

        app: vista.app
        dati: vista.dati
    }

    // The drop-down follows the logic's flag, which every action clears before it acts.
    Connections {
        function onAzioniAperteChanged() {
            if (logica.azioniAperte)
                azioni.open();
            else
                azioni.close();
        }

        target: logica
    }

    background: Rectangle {
        color: "#F3F4F6"
    }

    header: ToolBar {
        objectName: "barraAzioni"
        // A light strip under the shell's dark bar: its buttons take the dark text.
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
                text: logica.id_mod === "" ? "Nuova modalità di pagamento" : logica.descrizione
                textFormat: Text.PlainText
                color: "#32394A"
                font.bold: true
                elide: Text.ElideRight
            }

            ToolButton {
                id: myCB

                objectName: "myCB"
                // A method of another owner offers no action at all.
                visible: logica.salvabile
                enabled: logica.state === "form"
                text: "Azioni \u25BE"
                Accessible.name: "Azioni"
                Accessible.onPressAction: clicked()
                onClicked: logica.azioniAperte = !logica.azioniAperte

                Popup {
                    id: azioni

                    objectName: "azioni"
                    y: myCB.height
                    x: myCB.width - width
                    padding: 0
                    onOpened: logica.azioniAperte = true
                    onClosed: logica.azioniAperte = false

                    contentItem: ColumnLayout {
                        spacing: 0

                        ItemDelegate {
                            objectName: "bSalva"
                            Layout.fillWidth: true
                            visible: logica.salvabile
                            text: "Salva"
                            Accessible.name: "Salva"
                            Accessible.onPressAction: clicked()
                            onClicked: {
                                vista.confermaCampi();
                                logica.salva();
                            }
                        }

                        ItemDelegate {
                            objectName: "bCancella"
                            Layout.fillWidth: true
                            visible: logica.cancellabile
                            text: "Elimina"
                            Accessible.name: "Elimina"
                            Accessible.onPressAction: clicked()
                            onClicked: logica.cancella()
                        }
                    }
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
            Accessible.name: "Scorri la modalità di pagamento"
        }

        ColumnLayout {
            id: colonna

            x: 10
            y: 10
            width: scorrimento.width - 20
            spacing: 10

            ColumnLayout {
                Layout.fillWidth: true
                visible: logica.soloLettura
                spacing: 0

                Label {
                    id: msgText

                    objectName: "msgText"
                    Layout.fillWidth: true
                    Layout.minimumHeight: 40
                    leftPadding: 12
                    rightPadding: 12
                    text: logica.msgText
                    wrapMode: Text.WordWrap
                    verticalAlignment: Text.AlignVCenter
                    color: "#32394A"
                    font.pixelSize: 14
                }

                Rectangle {
                    objectName: "msgLine"
                    Layout.fillWidth: true
                    implicitHeight: 1
                    color: "#B0B6C3"
                }
            }

            Pannello {
                Layout.fillWidth: true

                MyHeaderPanel {
                    titolo: vista.titolo
                }

                MyGroup {
                    Layout.fillWidth: true
                    implicitHeight: 44

                    Label {
                        Layout.preferredWidth: 120
                        leftPadding: 12
                        rightPadding: 8
                        text: "Descrizione"
                        color: "#6B7280"
                        elide: Text.ElideRight
                    }

                    MyTextInput {
                        id: descrizione

                        objectName: "descrizione"
                        Layout.fillWidth: true
                        Layout.rightMargin: 12
                        enabled: !logica.soloLettura
                        editable: !logica.soloLettura
                        defaultText: "Descrizione"
                        maxChars: 200
                        onTextChanged: {
                            if (logica.descrizione !== text)
                                logica.descrizione = text;
                        }
                    }

                    // Kept apart from the field: the field's own confirmation writes its text
                    // and would end a plain binding, and the service's stored value must still
                    // reach it.
                    Binding {
                        target: descrizione
                        property: "text"
                        value: logica.descrizione
                    }
                }

                Rectangle {
                    Layout.fillWidth: true
                    implicitHeight: 1
                    color: "#E1E4EA"
                }

                Label {
                    Layout.fillWidth: true
                    leftPadding: 12
                    topPadding: 10
                    text: "Testo"
                    color: "#6B7280"
                }

                MyTextArea {
                    id: testo

                    objectName: "testo"
                    Layout.fillWidth: true
                    Layout.leftMargin: 12
                    Layout.rightMargin: 12
                    enabled: !logica.soloLettura
                    readOnly: logica.soloLettura
                    placeholderText: "Testo"
                    onTextChanged: {
                        if (logica.testo !== text)
                            logica.testo = text;
                    }
                }

                Binding {
                    target: testo
                    property: "text"
                    value: logica.testo
                }

                Rectangle {
                    Layout.fillWidth: true
                    implicitHeight: 1
                    color: "#E1E4EA"
                }

                MyGroup {
                    Layout.fillWidth: true
                    implicitHeight: 48

                    Label {
                        Layout.fillWidth: true
                        leftPadding: 12
                        text: "Predefinita nei nuovi documenti"
                        color: "#6B7280"
                        wrapMode: Text.WordWrap
                    }

                    SwitchSi {
                        id: isDefault

                        objectName: "isDefault"
                        Layout.rightMargin: 4
                        // The default moves only by giving it to another method: the one the
                        // service holds as the default cannot be switched off here.
                        enabled: logica.defaultModificabile
                        Accessible.name: "Predefinita nei nuovi documenti"
                        onToggled: logica.isDefault = checked
                    }

                    Binding {
                        target: isDefault
                        property: "checked"
                        value: logica.isDefault
                    }
                }
            }
        }
    }
}
