/*
 * Parsing cuts a message at its first blank line into a header map and an undecoded body, and
 * decoding waits until an accessor asks for it. The accessors look headers up by lowercase name,
 * since that is how the map is keyed. A multipart body is cut at its boundary lines and each piece
 * goes through the same parser, so a part has its own headers, body and decoding.
 */
#pragma once

// Reading the service's outgoing messages back in tests: headers, and the quoted-printable body
// decoded as a mail program would.

#include <QByteArray>
#include <QMap>
#include <QString>

namespace quillora::service::test {

struct Eml {
    QMap<QByteArray, QByteArray> headers; // by lowercase name, folded lines joined
    QList<QByteArray> headerNames; // as written, in order
    QByteArray rawBody;

    [[nodiscard]] static Eml parse(const QByteArray& message)
    {
        Eml eml;
        const qsizetype split = message.indexOf("\r\n\r\n");
        const QByteArray head = message.left(split);
        // Without a blank line the whole message counts as headers and the body stays empty.
        eml.rawBody = split < 0 ? QByteArray() : message.mid(split + 4);
        QByteArray last;
        for (const QByteArray& line : head.split('\n')) {
            const QByteArray l = line.endsWith('\r') ? line.chopped(1) : line;
            if (l.startsWith(' ') || l.startsWith('\t')) {
                // A folded line keeps its leading blank, which decodeHeader later needs to tell
                // encoded words apart.
                eml.headers[last] += l;
                continue;
            }
            const qsizetype colon = l.indexOf(':');
            last = l.left(colon).toLower();
            eml.headerNames.append(l.left(colon));
            // A repeated header overwrites the earlier value here, while headerNames keeps both
            // entries.
            eml.headers[last] = l.mid(colon + 1).trimmed();
        }
        return eml;
    }

    [[nodiscard]] static QByteArray decodeQuotedPrintable(const QByteArray& qp)
    {
        QByteArray out;
        for (qsizetype i = 0; i < qp.size(); ++i) {
            if (qp[i] != '=') {
                out += qp[i];
                continue;
            }
            // A "=" at a line's end is a soft break: it and the CRLF vanish from the output.
            if (qp.mid(i + 1, 2) == "\r\n") {
                i += 2;
                continue;
            }
            out += char(qp.mid(i + 1, 2).toInt(nullptr, 16));
            i += 2;
        }
        return out;
    }

    // RFC 2047 "B" words joined; plain text as it is.
    [[nodiscard]] static QString decodeHeader(const QByteArray& value)
    {
        if (!value.startsWith("=?"))
            return QString::fromUtf8(value);
        QByteArray utf8;
        for (QByteArray word : value.split(' ')) {
            word = word.trimmed();
            // The prefix takes 10 bytes and the "?=" 2, hence 12: "=?UTF-8?B?w6g=?=" has 16 bytes
            // and leaves the 4 of "w6g=". Bytes are joined before the UTF-8 conversion, so a
            // character split between two words survives.
            if (word.startsWith("=?UTF-8?B?") && word.endsWith("?="))
                utf8 += QByteArray::fromBase64(word.mid(10, word.size() - 12));
        }
        return QString::fromUtf8(utf8);
    }

    [[nodiscard]] QString body() const { return QString::fromUtf8(decodeQuotedPrintable(rawBody)); }

    // The parts of a multipart message, split at the boundary its Content-Type names; none for
    // a single-part message.
    [[nodiscard]] QList<Eml> parts() const
    {
        const QByteArray type = headers.value("content-type");
        const qsizetype at = type.indexOf("boundary=\"");
        if (!type.startsWith("multipart/") || at < 0)
            return {};
        // For boundary="b1" found at 17, the value starts at 27 and the closing quote is at 29, so
        // the length is 2.
        const QByteArray boundary = type.mid(at + 10, type.indexOf('"', at + 10) - at - 10);
        QList<Eml> out;
        const QList<QByteArray> pieces = ("\r\n" + rawBody).split('\n');
        QByteArray current;
        bool inside = false;
        for (const QByteArray& piece : pieces) {
            const QByteArray line = piece.endsWith('\r') ? piece.chopped(1) : piece;
            if (line == "--" + boundary || line == "--" + boundary + "--") {
                if (inside)
                    out.append(parse(current.chopped(std::min<qsizetype>(2, current.size()))));
                current.clear();
                // The closing boundary sets this to false, so text after it is ignored.
                inside = line == "--" + boundary;
                continue;
            }
            if (inside)
                current += line + "\r\n";
        }
        return out;
    }
    // The body as its Content-Transfer-Encoding says: base64 or quoted-printable decoded.
    [[nodiscard]] QByteArray decoded() const
    {
        const QByteArray encoding = headers.value("content-transfer-encoding").toLower();
        if (encoding == "base64")
            return QByteArray::fromBase64(rawBody);
        if (encoding == "quoted-printable")
            return decodeQuotedPrintable(rawBody);
        return rawBody;
    }
    [[nodiscard]] QString subject() const { return decodeHeader(headers.value("subject")); }
};

} // namespace quillora::service::test
