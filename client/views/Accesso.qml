import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Quillora

// The way in: the sign-in screen, the registration form and the reminder form, shown by the
// application's state over the navigation shell. The fields are bound to the application's form
// properties; the registration and reminder forms share one e-mail field.
Rectangle {
    id: accesso

    required property QuilloraSmartphone app
    readonly property string stato: app.state

    // The fields' captions are their placeholders: dark enough to read, still lighter than what is typed.
    readonly property color suggerimento: "#6B7280"

    color: "#F3F4F6"
    visible: stato === "login" || stato === "subscribe" || stato === "remind"

    // Empties the password fields' echo when the application empties its form (sign-out).
    Connections {
        target: accesso.app
        function onCampiChanged() {
            if (user.text !== accesso.app.user)
                user.text = accesso.app.user;
            if (password.text !== accesso.app.password)
                password.text = accesso.app.password;
            if (email.text !== accesso.app.email)
                email.text = accesso.app.email;
        }
    }

    Flickable {
        anchors.fill: parent
        contentHeight: colonna.implicitHeight + 48
        clip: true

        ColumnLayout {
            id: colonna

            x: 24
            y: 24
            width: accesso.width - 48
            spacing: 14

            Label {
                Layout.alignment: Qt.AlignHCenter
                text: "Quillora"
                font.pixelSize: 34
                font.bold: true
                color: "#32394A"
            }
            Label {
                Layout.alignment: Qt.AlignHCenter
                Layout.bottomMargin: 8
                text: "Fatturazione per professionisti e piccole imprese"
                font.pixelSize: 13
                color: "#5B6275"
            }

            // Sign-in.
            Pannello {
                objectName: "pannelloLogin"
                visible: accesso.stato === "login"
                Layout.fillWidth: true

                ColumnLayout {
                    id: loginCol
                    Layout.fillWidth: true
                    Layout.margins: 16
                    spacing: 10

                    TextField {
                        id: user
                        objectName: "user"
                        Layout.fillWidth: true
                        placeholderText: "Nome utente"
                        placeholderTextColor: accesso.suggerimento
                        inputMethodHints: Qt.ImhNoAutoUppercase | Qt.ImhNoPredictiveText
                        Accessible.name: "Nome utente"
                        onTextEdited: accesso.app.user = text
                        onAccepted: password.forceActiveFocus()
                    }
                    TextField {
                        id: password
                        objectName: "password"
                        Layout.fillWidth: true
                        placeholderText: "Password"
                        placeholderTextColor: accesso.suggerimento
                        echoMode: TextInput.Password
                        inputMethodHints: Qt.ImhSensitiveData | Qt.ImhNoAutoUppercase | Qt.ImhNoPredictiveText
                        Accessible.name: "Password"
                        onTextEdited: accesso.app.password = text
                        onAccepted: accesso.app.accedi()
                    }
                    Button {
                        objectName: "bAccedi"
                        Layout.fillWidth: true
                        text: "Accedi"
                        highlighted: true
                        Accessible.name: text
                        Accessible.onPressAction: clicked()
                        onClicked: accesso.app.accedi()
                    }
                    Button {
                        objectName: "bVaiRegistrazione"
                        Layout.fillWidth: true
                        text: "Registrati"
                        flat: true
                        Accessible.name: "Registrati a Quillora"
                        Accessible.onPressAction: clicked()
                        onClicked: accesso.app.vaiA("subscribe")
                    }
                    // A button drawn as a link: a plain label keeps its static-text role for a
                    // screen reader, which then offers no way to follow it.
                    AbstractButton {
                        id: linkRicorda

                        objectName: "linkRicorda"
                        Layout.alignment: Qt.AlignHCenter
                        padding: 6
                        text: "Non ricordi le credenziali?"
                        hoverEnabled: true
                        Accessible.role: Accessible.Link
                        Accessible.name: text
                        Accessible.onPressAction: clicked()
                        onClicked: accesso.app.vaiA("remind")

                        contentItem: Label {
                            text: linkRicorda.text
                            color: "#2A7363"
                            font.underline: true
                        }
                    }
                    Button {
                        objectName: "facebookButton"
                        Layout.fillWidth: true
                        text: "Accedi con Facebook"
                        // Without the provider's application id there is no Facebook sign-in here.
                        visible: accesso.app.facebookDisponibile
                        Accessible.name: text
                        Accessible.onPressAction: clicked()
                        onClicked: accesso.app.accediConFacebook()
                    }
                    Button {
                        objectName: "bEsciFacebook"
                        Layout.fillWidth: true
                        text: "Esci da Facebook"
                        flat: true
                        visible: accesso.app.facebookDisponibile
                        Accessible.name: text
                        Accessible.onPressAction: clicked()
                        onClicked: accesso.app.esciDaFacebook()
                    }
                }
            }

            // Registration and reminder: one panel, two forms.
            Pannello {
                objectName: "pannelloRegistrazione"
                visible: accesso.stato === "subscribe" || accesso.stato === "remind"
                Layout.fillWidth: true

                ColumnLayout {
                    id: regCol
                    Layout.fillWidth: true
                    Layout.margins: 16
                    spacing: 10

                    Label {
                        Layout.fillWidth: true
                        wrapMode: Text.WordWrap
                        color: "#32394A"
                        text: accesso.stato === "remind" ? "Non ricordi le credenziali per accedere al tuo profilo di fatturazione? Inserisci l'indirizzo email che hai utilizzato quando ti sei iscritto e ti risponderemo inviandoti il tuo nome utente e password" : "Crea il tuo profilo di fatturazione: bastano pochi dati, il resto lo completi dopo."
                    }
                    TextField {
                        objectName: "nome"
                        visible: accesso.stato === "subscribe"
                        Layout.fillWidth: true
                        placeholderText: "Nome"
                        placeholderTextColor: accesso.suggerimento
                        Accessible.name: "Nome"
                        text: accesso.app.nome
                        onTextEdited: accesso.app.nome = text
                    }
                    TextField {
                        objectName: "cognome"
                        visible: accesso.stato === "subscribe"
                        Layout.fillWidth: true
                        placeholderText: "Cognome"
                        placeholderTextColor: accesso.suggerimento
                        Accessible.name: "Cognome"
                        text: accesso.app.cognome
                        onTextEdited: accesso.app.cognome = text
                    }
                    MyCombo {
                        objectName: "professione"
                        visible: accesso.stato === "subscribe"
                        Layout.fillWidth: true
                        defaultText: "Professione"
                        myDataProvider: accesso.app.session.professione
                        onIndexChangeEvent: accesso.app.idProfessione = myID
                    }
                    TextField {
                        id: email
                        objectName: "email"
                        Layout.fillWidth: true
                        placeholderText: "Email"
                        placeholderTextColor: accesso.suggerimento
                        inputMethodHints: Qt.ImhEmailCharactersOnly | Qt.ImhNoAutoUppercase
                        Accessible.name: "Email"
                        onTextEdited: accesso.app.email = text
                    }
                    TextField {
                        objectName: "user2"
                        visible: accesso.stato === "subscribe"
                        Layout.fillWidth: true
                        placeholderText: "Nome utente"
                        placeholderTextColor: accesso.suggerimento
                        inputMethodHints: Qt.ImhNoAutoUppercase | Qt.ImhNoPredictiveText
                        Accessible.name: "Nome utente per la registrazione"
                        text: accesso.app.user2
                        onTextEdited: accesso.app.user2 = text
                    }
                    TextField {
                        objectName: "password2"
                        visible: accesso.stato === "subscribe"
                        Layout.fillWidth: true
                        placeholderText: "Password"
                        placeholderTextColor: accesso.suggerimento
                        echoMode: TextInput.Password
                        inputMethodHints: Qt.ImhSensitiveData | Qt.ImhNoAutoUppercase | Qt.ImhNoPredictiveText
                        Accessible.name: "Password per la registrazione"
                        text: accesso.app.password2
                        onTextEdited: accesso.app.password2 = text
                    }
                    RowLayout {
                        Layout.fillWidth: true
                        spacing: 10

                        Button {
                            objectName: "bRegistrazione"
                            Layout.fillWidth: true
                            highlighted: true
                            text: accesso.stato === "remind" ? "Invia" : "Registrati"
                            Accessible.name: accesso.stato === "remind" ? "Invia promemoria credenziali" : "Completa la registrazione"
                            Accessible.onPressAction: clicked()
                            onClicked: accesso.stato === "remind" ? accesso.app.ricorda() : accesso.app.registra()
                        }
                        Button {
                            objectName: "bIndietro"
                            Layout.fillWidth: true
                            text: "Indietro"
                            flat: true
                            Accessible.name: "Torna all'accesso"
                            Accessible.onPressAction: clicked()
                            onClicked: accesso.app.vaiA("login")
                        }
                    }
                }
            }
        }
    }
}
