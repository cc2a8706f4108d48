import QtQuick
import Quillora

// The same column header cell; it too starts centred, and callers set textAlign: "right"
// where a right-aligned title is wanted.
HeaderColumnCenter {
}
