import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Quillora

// Draws the message boxes of a layer as modal pop-ups over the whole window, one per open box,
// the newest on top taking the input. A pop-up lives as long as its box is shown: when the layer
// takes the box away the pop-up closes and is destroyed after the press that caused it returns.
Item {
    id: overlay

    // Not "layer": every Item already has a final property of that name.
    required property MessageBoxLayer boxLayer

    function draw(box: MessageBox) {
        popupComponent.createObject(overlay, {
                "box": box
            });
    }

    Component.onCompleted: {
        const open = boxLayer.boxes;
        for (let i = 0; i < open.length; ++i)
            draw(open[i]);
    }

    Connections {
        function onBoxShown(box: MessageBox) {
            overlay.draw(box);
        }

        target: overlay.boxLayer
    }

    Component {
        id: popupComponent

        Popup {
            id: popup

            required property MessageBox box

            parent: Overlay.overlay
            anchors.centerIn: parent
            width: Math.min(300, parent ? parent.width - 32 : 300)
            height: Math.min(implicitHeight, parent ? parent.height - 32 : implicitHeight)
            padding: 0
            modal: true
            focus: true
            closePolicy: Popup.NoAutoClose
            visible: box !== null && box.shown
            // Boxes come and go at once: a fading box would still catch a click meant for the one
            // beneath it.
            enter: null
            exit: null
            onClosed: destroy()

            background: Item {
            }

            // The drawn box: the pop-up's only child, so the pop-up takes its implicit size.
            Item {
                id: drawn

                readonly property MessageBox box: popup.box

                objectName: "messageBox"
                anchors.fill: parent
                implicitWidth: skin.implicitWidth
                implicitHeight: skin.implicitHeight
                state: box ? box.type : ""
                states: [
                    State {
                        name: "ST_OK"

                        PropertyChanges {
                            target: buttons
                            visible: true
                        }

                        PropertyChanges {
                            target: okayBtn
                            visible: true
                            width: buttons.width
                        }
                    },
                    State {
                        name: "ST_OKCANCEL"

                        PropertyChanges {
                            target: buttons
                            visible: true
                        }

                        PropertyChanges {
                            target: okayBtn
                            visible: true
                            width: buttons.half
                        }

                        PropertyChanges {
                            target: okCancelLine
                            visible: true
                        }

                        PropertyChanges {
                            target: cancelBtn
                            visible: true
                        }
                    },
                    State {
                        name: "ST_YESNO"

                        PropertyChanges {
                            target: buttons
                            visible: true
                        }

                        PropertyChanges {
                            target: yesBtn
                            visible: true
                        }

                        PropertyChanges {
                            target: yesNoLine
                            visible: true
                        }

                        PropertyChanges {
                            target: noBtn
                            visible: true
                        }
                    },
                    State {
                        name: "ST_WAIT"

                        PropertyChanges {
                            target: busy
                            visible: true
                        }
                    }
                ]
                Accessible.role: Accessible.Dialog
                Accessible.name: box ? box.title : ""

                PannelloSkin {
                    id: skin

                    anchors.fill: parent

                    MyHeaderPanel {
                        titolo: drawn.box ? drawn.box.title : ""
                    }

                    BusyIndicator {
                        id: busy

                        objectName: "busyIndicator"
                        visible: false
                        running: visible
                        Layout.alignment: Qt.AlignHCenter
                        Layout.topMargin: 12
                    }

                    Label {
                        id: messageText

                        objectName: "message"
                        text: drawn.box ? drawn.box.message : ""
                        textFormat: Text.PlainText
                        wrapMode: Text.Wrap
                        clip: true
                        color: "#32394A"
                        font.pixelSize: 15
                        padding: 16
                        horizontalAlignment: Text.AlignHCenter
                        verticalAlignment: Text.AlignVCenter
                        Layout.fillWidth: true
                        Layout.fillHeight: true
                        Layout.minimumHeight: 80
                    }

                    HorizontalDivider {
                        visible: buttons.visible
                        color: "#D5D9E0"
                    }

                    Row {
                        id: buttons

                        // Two buttons share the row around a one-pixel divider.
                        readonly property real half: (width - 1) / 2

                        visible: false
                        Layout.fillWidth: true
                        Layout.preferredHeight: 48

                        ButtonTrasparentSkin {
                            id: okayBtn

                            objectName: "okayBtn"
                            visible: false
                            width: buttons.half
                            height: buttons.height
                            text: "OK"
                            Accessible.name: text
                            onClicked: drawn.box.press("okayBtn")
                        }

                        VerticalDivider {
                            id: okCancelLine

                            visible: false
                            color: "#D5D9E0"
                        }

                        ButtonTrasparentSkin {
                            id: cancelBtn

                            objectName: "cancelBtn"
                            visible: false
                            width: buttons.half
                            height: buttons.height
                            text: "Annulla"
                            Accessible.name: text
                            onClicked: drawn.box.press("cancelBtn")
                        }

                        ButtonTrasparentSkin {
                            id: yesBtn

                            objectName: "yesBtn"
                            visible: false
                            width: buttons.half
                            height: buttons.height
                            text: "Si"
                            Accessible.name: text
                            onClicked: drawn.box.press("yesBtn")
                        }

                        VerticalDivider {
                            id: yesNoLine

                            visible: false
                            color: "#D5D9E0"
                        }

                        ButtonTrasparentSkin {
                            id: noBtn

                            objectName: "noBtn"
                            visible: false
                            width: buttons.half
                            height: buttons.height
                            text: "No"
                            Accessible.name: text
                            onClicked: drawn.box.press("noBtn")
                        }
                    }
                }
            }
        }
    }
}
