#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QStringView>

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
    QString m_out;
    QStringList m_open;
};

} // namespace quillora::service
