#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <string>
#include <vector>

namespace quillora::service {

// Writes a UTF-8 XML 1.0 document element by element. Every text goes through escaped(), so
// no value ever reaches the output raw; element names are program constants and are checked.
class XmlWriter {
public:
    XmlWriter();

    // Throws std::invalid_argument for a name that is not a plain XML name: a programming error,
    // caught at the dispatch boundary, never a malformed answer.
    void startElement(QStringView name);
    void endElement();
    void textElement(QStringView name, QStringView text);
    void text(QStringView text);

    // Closes what is still open and hands out the document.
    [[nodiscard]] QByteArray finish();

    // Escapes & < > " ' and CR, and drops what XML 1.0 does not allow (control characters,
    // lone surrogates, U+FFFE and U+FFFF).
    [[nodiscard]] static QString escaped(QStringView text);
    [[nodiscard]] static bool isValidName(QStringView name);

private:
    // At least `bytes` of room after what is written; where they start.
    [[nodiscard]] char* room(qsizetype bytes);

    // Written as UTF-8 straight away: no UTF-16 copy of the whole answer to convert at the end.
    // Its size is the room made; m_length bytes of it are written.
    QByteArray m_out;
    qsizetype m_length = 0;
    std::vector<std::string> m_open; // names are ASCII, short enough to stay off the heap
};

} // namespace quillora::service
