#include "EInvoiceText.h"

#include <QHash>
#include <QRegularExpression>

#include <algorithm>
#include <vector>

namespace quillora::service {

namespace {

// ISO 13616: the IBAN with its first four characters moved to the end, letters as 10 to 35, is 1
// modulo 97.
bool ibanChecks(const QString& iban)
{
    const QString moved = iban.mid(4) + iban.left(4);
    int rest = 0;
    for (const QChar c : moved) {
        const int value = c.isDigit() ? c.digitValue() : c.unicode() - 'A' + 10;
        rest = (rest * (value >= 10 ? 100 : 10) + value) % 97;
    }
    return rest == 1;
}

} // namespace

QString EInvoiceText::progressive(qint64 n)
{
    return QString::number(n, 36).toUpper().rightJustified(5, u'0');
}

QString EInvoiceText::latin(const QString& text, qsizetype max)
{
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u == u'\t' || u == u'\n' || u == u'\r') {
            out.append(u' ');
        } else if (u < 0x20 || (u >= 0x7F && u < 0xA0)) {
            continue;
        } else if (u <= 0xFF) {
            out.append(c);
        } else if (u == 0x2018 || u == 0x2019) {
            out.append(u'\'');
        } else if (u == 0x201C || u == 0x201D) {
            out.append(u'"');
        } else if (u == 0x2013 || u == 0x2014) {
            out.append(u'-');
        } else if (u == 0x2026) {
            out.append(QStringLiteral("..."));
        } else if (u == 0x20AC) {
            out.append(QStringLiteral("EUR"));
        } else {
            // The letter without its accent, where it has one within Latin-1; else a "?".
            const QString base = QString(c).normalized(QString::NormalizationForm_KD);
            const QChar first = base.isEmpty() ? QChar(u'?') : base.front();
            out.append(first.unicode() > 0x20 && first.unicode() <= 0xFF ? first : QChar(u'?'));
        }
    }
    out = out.simplified();
    return out.left(max);
}

QString EInvoiceText::iban(const QString& text)
{
    // The IBAN's length in each country of the SEPA area (ISO 13616): a word after the IBAN may
    // have joined it, and only the country's own length tells where it ends.
    static const QHash<QString, int> lengths = [] {
        const struct {
            const char* country;
            int length;
        } table[] = { { "AD", 24 }, { "AT", 20 }, { "BE", 16 }, { "BG", 22 }, { "CH", 21 }, { "CY", 28 }, { "CZ", 24 },
            { "DE", 22 }, { "DK", 18 }, { "EE", 20 }, { "ES", 24 }, { "FI", 18 }, { "FR", 27 }, { "GB", 22 },
            { "GI", 23 }, { "GR", 27 }, { "HR", 21 }, { "HU", 28 }, { "IE", 22 }, { "IS", 26 }, { "IT", 27 },
            { "LI", 21 }, { "LT", 20 }, { "LU", 20 }, { "LV", 21 }, { "MC", 27 }, { "MT", 31 }, { "NL", 18 },
            { "NO", 15 }, { "PL", 28 }, { "PT", 25 }, { "RO", 24 }, { "SE", 24 }, { "SI", 19 }, { "SK", 24 },
            { "SM", 27 }, { "VA", 22 } };
        QHash<QString, int> out;
        for (const auto& entry : table)
            out.insert(QString::fromLatin1(entry.country), entry.length);
        return out;
    }();
    static const QRegularExpression candidate(QStringLiteral("\\b[A-Z]{2}[0-9]{2}(?: ?[A-Z0-9]){11,30}"));
    QRegularExpressionMatchIterator it = candidate.globalMatch(text.toUpper());
    while (it.hasNext()) {
        QString compact = it.next().captured(0);
        compact.remove(u' ');
        const int length = lengths.value(compact.left(2));
        if (length > 0 && compact.size() >= length && ibanChecks(compact.left(length)))
            return compact.left(length);
    }
    return QString();
}

QString EInvoiceText::paymentMode(const QString& label, const QString& text)
{
    // The words that name a mode, whole words from their start ("rid" is not "ridotto", "pos" is
    // not "posta"), the first mode that matches winning; an IBAN alone also says a transfer.
    struct Mode {
        QRegularExpression words;
        QString code;
    };
    static const std::vector<Mode> modes = [] {
        const struct {
            const char* words;
            const char* code;
        } table[] = { { "riba|ricevuta bancaria", "MP12" }, { "rid\\b|sdd\\b|addebito diretto|domiciliazione", "MP19" },
            { "pagopa", "MP23" }, { "bonifico", "MP05" }, { "contant", "MP01" }, { "assegno circolare", "MP03" },
            { "assegno", "MP02" }, { "carta|paypal|bancomat|pos\\b", "MP08" } };
        std::vector<Mode> out;
        for (const auto& entry : table)
            out.push_back({ QRegularExpression(QStringLiteral("\\b(?:%1)").arg(QString::fromLatin1(entry.words))),
                QString::fromLatin1(entry.code) });
        return out;
    }();
    const QString both = (label + u' ' + text).toCaseFolded();
    for (const Mode& mode : modes) {
        if (mode.code == u"MP01" && !iban(label + u' ' + text).isEmpty())
            return QStringLiteral("MP05");
        if (mode.words.match(both).hasMatch())
            return mode.code;
    }
    return QString();
}

} // namespace quillora::service
