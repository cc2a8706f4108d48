import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Quillora

// Rating the app: on the store, or, if it fell short, by writing to the support mailbox. The
// screen stays after either, so the user comes back to it; the bar's Back leaves it.
Page {
    id: vista

    property QuilloraSmartphone app
    property var dati: ({})
    readonly property string titolo: "Valuta Quillora"
    readonly property alias logica: logica

    function init() {
    }

    objectName: "Rating"

    RatingLogica {
        id: logica

        app: vista.app
        dati: vista.dati
    }

    background: Rectangle {
        color: "#F3F4F6"
    }

    ColumnLayout {
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.margins: 24
        spacing: 16

        Label {
            Layout.fillWidth: true
            text: "Ti piace Quillora? Lascia una valutazione sullo store: ci aiuta a farci conoscere."
            wrapMode: Text.WordWrap
            font.pixelSize: 16
            color: "#212121"
        }
        Button {
            objectName: "bVota"
            Layout.fillWidth: true
            text: "Valuta l'app"
            highlighted: true
            Accessible.name: "Valuta l'app sullo store"
            Accessible.onPressAction: clicked()
            onClicked: logica.vota()
        }
        Label {
            Layout.fillWidth: true
            Layout.topMargin: 16
            text: "Non ti ha soddisfatto? Scrivici che cosa dovremmo migliorare."
            wrapMode: Text.WordWrap
            font.pixelSize: 16
            color: "#212121"
        }
        Button {
            objectName: "bEmail"
            Layout.fillWidth: true
            text: "Scrivici un'e-mail"
            Accessible.name: "Scrivi un'e-mail al supporto"
            Accessible.onPressAction: clicked()
            onClicked: logica.sendEmail()
        }
    }
}
