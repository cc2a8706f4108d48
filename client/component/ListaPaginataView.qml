import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Quillora

// The layout that every paged list shares: the search box, the busy indicator of the wait state
// under it, the rows, and the strip that rises under the last row while the list is pulled past
// its end. The list view fills `delegate` with its row renderer; the logic is all in `elenco`.
Item {
    id: root

    required property ListaPaginata elenco
    // The row renderer; each row gets the role `record` (the row's fields) and `index`.
    property Component delegate
    property string loadText: "Caricamento..."
    // Room left under the last row, so that a button floating over the list's end covers no row.
    property real spazioInFondo: 0
    // A query has been answered since the view was shown: an empty list then means no results.
    property bool risposto: false
    readonly property alias ricerca: ricerca
    readonly property alias listView: listView
    readonly property alias loadingGroup: loadingGroup

    // The scroll position measured from the content's own top: a ListView's origin moves when
    // the sizes of rows it has not drawn yet are only estimated.
    function posizione() {
        return listView.contentY - listView.originY;
    }

    // A wheel turn or a flick that comes to rest at the end asks the next page, as a pull does,
    // once per appended page and never while a page is on its way.
    function finePerMovimento() {
        if (!listView.atYEnd || listView.dragging || listView.contentHeight <= listView.height)
            return;
        if (root.elenco.busy || !root.elenco.scroolToEndEnabled || root.elenco.pagina >= root.elenco.pagine)
            return;
        root.elenco.loadNextPage();
    }

    clip: true

    Finder {
        id: ricerca

        objectName: "ricerca"
        width: root.width
        onFinderEvent: root.elenco.avviaRicerca()
    }

    // The list always holds the box's current text, also for queries that the box did not start.
    Binding {
        target: root.elenco
        property: "testoRicerca"
        value: ricerca.testo.text
    }

    BusyIndicator {
        id: attesa

        objectName: "attesa"
        anchors.top: ricerca.bottom
        anchors.horizontalCenter: parent.horizontalCenter
        running: root.elenco.busy
        visible: running
        height: visible ? 48 : 0
    }

    ListView {
        id: listView

        objectName: "listView"
        anchors.top: attesa.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        clip: true
        model: root.elenco.lista
        delegate: root.delegate
        boundsBehavior: Flickable.DragAndOvershootBounds
        // The room under the last row; its height is bound from outside (below), since the footer is
        // a component of its own that sees none of this file's ids.
        footer: Item {
            width: 1
        }
        onMovementEnded: root.finePerMovimento()
        onContentYChanged: {
            if (dragging)
                root.elenco.trascinamento(root.posizione(), contentHeight, height, y);
        }
        onDraggingChanged: {
            if (!dragging)
                root.elenco.rilascio(root.posizione(), contentHeight, height);
        }
    }

    Binding {
        target: listView.footerItem
        property: "height"
        value: root.spazioInFondo
        when: listView.footerItem !== null
    }

    Label {
        objectName: "nessunRisultato"
        anchors.top: attesa.bottom
        anchors.topMargin: 32
        anchors.horizontalCenter: parent.horizontalCenter
        visible: root.risposto && !root.elenco.busy && listView.count === 0
        text: "Nessun risultato"
        color: "#555555"
        font.pixelSize: 16
    }

    Rectangle {
        id: loadingGroup

        objectName: "loadingGroup"
        width: root.width
        height: 44
        y: root.elenco.loadingGroupY
        visible: root.elenco.loadingGroupVisible
        color: "#F4F5F7"

        RowLayout {
            anchors.centerIn: parent
            spacing: 10

            BusyIndicator {
                implicitWidth: 28
                implicitHeight: 28
                running: loadingGroup.visible
            }

            Label {
                id: loadText

                objectName: "loadText"
                text: root.loadText
                color: "#555555"
                font.pixelSize: 14
            }
        }

        NumberAnimation {
            id: fadeIn

            objectName: "fadeIn"
            target: loadingGroup
            property: "opacity"
            from: 0
            to: 1
            duration: 250
        }
    }

    Connections {
        function onLoadingGroupVisibleChanged() {
            if (root.elenco.loadingGroupVisible)
                fadeIn.restart();
        }

        function onBusyChanged() {
            if (!root.elenco.busy)
                root.risposto = true;
        }

        target: root.elenco
    }
}
