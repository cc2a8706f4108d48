import QtQuick
import QtQuick.Controls
import QtQuick.Layouts

// A form row: its children side by side from the left with no gap, vertically centred, with
// text at 16. A child with Layout.fillWidth takes the rest of the row. A Control rather than a
// plain Item so the font reaches the controls placed in it.
Control {
    id: group

    default property alias contentData: row.data

    width: parent ? parent.width : implicitWidth
    implicitWidth: row.implicitWidth
    implicitHeight: 40
    padding: 0
    font.pixelSize: 16
    Layout.fillWidth: true

    RowLayout {
        id: row

        // A row layout wider than its children spreads them apart; it is only as wide as they
        // are unless one of them asks for the remaining width.
        readonly property bool fills: {
            for (let i = 0; i < children.length; ++i) {
                if (children[i].visible && children[i].Layout.fillWidth)
                    return true;
            }
            return false;
        }

        width: fills ? group.width : Math.min(implicitWidth, group.width)
        // A child taller than the row overflows it evenly, so every child stays centred.
        height: Math.max(group.height, implicitHeight)
        anchors.verticalCenter: parent.verticalCenter
        spacing: 0
    }
}
