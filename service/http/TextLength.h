#pragma once

#include <QStringView>

namespace quillora::service {

// The length of a text as its reader counts it: in characters (code points), so that an emoji or
// another character beyond the first 65536 counts once, where QString::size() counts two UTF-16
// units. Every length limit on what a user typed is measured so.
class TextLength {
public:
    [[nodiscard]] static qsizetype of(QStringView text)
    {
        qsizetype n = 0;
        for (const QChar c : text) {
            if (!c.isLowSurrogate())
                ++n;
        }
        return n;
    }
};

} // namespace quillora::service
