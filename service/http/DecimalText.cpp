#include "DecimalText.h"

namespace quillora::service {

namespace {

// Written right to left into a small buffer: one allocation per figure (list answers carry
// one or more per row).
QString hundredths(qint64 value, bool trimZeros)
{
    const bool negative = value < 0;
    quint64 magnitude = negative ? quint64(0) - quint64(value) : quint64(value);
    char16_t buffer[24]; // 20 digits of a 64-bit magnitude, the point, the sign
    char16_t* const end = buffer + sizeof(buffer) / sizeof(buffer[0]);
    char16_t* p = end;
    const unsigned tens = unsigned(magnitude % 100 / 10);
    const unsigned units = unsigned(magnitude % 10);
    if (!trimZeros || units != 0) {
        *--p = char16_t(u'0' + units);
        *--p = char16_t(u'0' + tens);
        *--p = u'.';
    } else if (tens != 0) {
        *--p = char16_t(u'0' + tens);
        *--p = u'.';
    }
    magnitude /= 100;
    do {
        *--p = char16_t(u'0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude != 0);
    if (negative)
        *--p = u'-';
    return QString(reinterpret_cast<const QChar*>(p), qsizetype(end - p));
}

} // namespace

QString DecimalText::amount(qint64 cents)
{
    return hundredths(cents, false);
}

QString DecimalText::percent(qint64 value)
{
    return hundredths(value, true);
}

} // namespace quillora::service
