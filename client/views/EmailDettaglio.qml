pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Quillora

// Sending a document's PDF by e-mail: sender, recipient, copy, a copy to the sender, subject,
// text and the attachment's name, with cancel and send at the bottom. The send button stays
// disabled while a send is under way.
Page {
    id: vista

    property QuilloraSmartphone app
    property var dati: ({})
    readonly property string titolo: "Invia per email"
    readonly property alias logica: logica

    function init() {
        logica.init();
    }

    // A field still being typed in holds its text in the input until it is confirmed: the send
    // must send what the user sees.
    function confermaCampi() {
        campoMittente.conferma();
        campoDestinatario.conferma();
        campoCc.conferma();
        campoOggetto.conferma();
    }

    objectName: "EmailDettaglio"
    state: logica.state
    states: [
        State {
            name: "wait"
        },
        State {
            name: "form"
        }
    ]

    EmailDettaglioLogica {
        id: logica

        app: vista.app
        dati: vista.dati
    }

    background: Rectangle {
        color: "#F3F4F6"
    }

    component Campo: MyGroup {
        id: campo

        property alias etichetta: nome.text
        property string valoreLogica
        // The input's name, keyboard and length limit.
        property string nomeCampo
        property string tastiera: "email"
        property int massimo: 254

        signal cambiato(string testo)

        function conferma() {
            valore.conferma();
        }

        Layout.fillWidth: true
        implicitHeight: 44

        Label {
            id: nome

            Layout.preferredWidth: 110
            leftPadding: 12
            rightPadding: 8
            color: "#6B7280"
            elide: Text.ElideRight
        }

        MyTextInput {
            id: valore

            objectName: campo.nomeCampo
            Layout.fillWidth: true
            Layout.rightMargin: 12
            defaultText: nome.text
            softKeyboardType: campo.tastiera
            maxChars: campo.massimo
            onTextChanged: {
                if (campo.valoreLogica !== text)
                    campo.cambiato(text);
            }
        }

        Binding {
            target: valore
            property: "text"
            value: campo.valoreLogica
        }
    }

    Flickable {
        id: scorrimento

        objectName: "scorrimento"
        anchors.fill: parent
        anchors.bottomMargin: pulsanti.height
        visible: vista.state === "form"
        contentWidth: width
        contentHeight: colonna.implicitHeight + 20
        clip: true
        boundsBehavior: Flickable.StopAtBounds

        ScrollBar.vertical: ScrollBar {
            Accessible.name: "Scorri il messaggio"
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
                    titolo: vista.titolo
                }

                Campo {
                    id: campoMittente

                    etichetta: "Mittente"
                    valoreLogica: logica.mittente
                    onCambiato: testo => logica.mittente = testo
                    nomeCampo: "mittente"
                }

                Campo {
                    id: campoDestinatario

                    etichetta: "Destinatario"
                    valoreLogica: logica.destinatario
                    onCambiato: testo => logica.destinatario = testo
                    nomeCampo: "destinatario"
                }

                Campo {
                    id: campoCc

                    etichetta: "Cc"
                    valoreLogica: logica.cc
                    onCambiato: testo => logica.cc = testo
                    nomeCampo: "cc"
                }

                MyGroup {
                    Layout.fillWidth: true
                    implicitHeight: 48

                    Label {
                        Layout.fillWidth: true
                        leftPadding: 12
                        text: "Invia una copia a me"
                        color: "#6B7280"
                        wrapMode: Text.WordWrap
                    }

                    SwitchSi {
                        objectName: "copiaAMe"
                        Layout.rightMargin: 4
                        checked: logica.copiaAMe
                        Accessible.name: "Invia una copia a me"
                        onToggled: logica.copiaAMe = checked
                    }
                }

                Campo {
                    id: campoOggetto

                    etichetta: "Oggetto"
                    valoreLogica: logica.oggetto
                    onCambiato: testo => logica.oggetto = testo
                    nomeCampo: "oggetto"
                    tastiera: "default"
                    massimo: 2000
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
                    placeholderText: "Testo del messaggio"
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

                MyGroup {
                    Layout.fillWidth: true
                    implicitHeight: 44

                    Label {
                        Layout.preferredWidth: 110
                        leftPadding: 12
                        text: "Allegato"
                        color: "#6B7280"
                    }

                    Label {
                        objectName: "nomeAllegato"
                        Layout.fillWidth: true
                        Layout.rightMargin: 12
                        text: logica.nomeAllegato
                        textFormat: Text.PlainText
                        color: "#32394A"
                        elide: Text.ElideMiddle
                    }
                }
            }
        }
    }

    RowLayout {
        id: pulsanti

        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.margins: 10
        visible: vista.state === "form"
        spacing: 10

        Button {
            objectName: "bAnnulla"
            Layout.fillWidth: true
            text: "Annulla"
            flat: true
            Accessible.name: "Annulla"
            Accessible.onPressAction: clicked()
            onClicked: logica.annulla()
        }

        Button {
            objectName: "bInvia"
            Layout.fillWidth: true
            text: "Invia"
            highlighted: true
            enabled: !logica.inInvio
            Accessible.name: "Invia l'email"
            Accessible.onPressAction: clicked()
            onClicked: {
                vista.confermaCampi();
                logica.inviaEmail();
            }
        }
    }

    BusyIndicator {
        objectName: "attesa"
        anchors.centerIn: parent
        visible: vista.state === "wait"
        running: visible
        Accessible.name: "Preparazione del messaggio"
    }
}
