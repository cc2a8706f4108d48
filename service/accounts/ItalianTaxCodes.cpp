#include "ItalianTaxCodes.h"

namespace quillora::service {

namespace {

bool isVowel(QChar c)
{
    return c == u'A' || c == u'E' || c == u'I' || c == u'O' || c == u'U';
}

// The letters of a name, capital and without accents, apostrophes or blanks.
QString letters(const QString& name)
{
    QString out;
    for (const QChar c : name.normalized(QString::NormalizationForm_D).toUpper()) {
        if (c >= u'A' && c <= u'Z')
            out += c;
    }
    return out;
}

QString consonantsThenVowels(const QString& name)
{
    QString consonants, vowels;
    for (const QChar c : letters(name))
        (isVowel(c) ? vowels : consonants) += c;
    return consonants + vowels;
}

// The places of a person's fiscal code that hold digits of the birth date and the town code; a
// homocode replaces them, from the right, by the letters L M N P Q R S T U V.
bool isDigitPlace(qsizetype i)
{
    return (i >= 6 && i <= 7) || (i >= 9 && i <= 10) || (i >= 12 && i <= 14);
}

bool isDigitOrHomocodeLetter(QChar c)
{
    return (c >= u'0' && c <= u'9') || QStringView(u"LMNPQRSTUV").contains(c);
}

QString threeLetters(QString code)
{
    return (code + QStringLiteral("XXX")).left(3);
}

} // namespace

int ItalianTaxCodes::vatCheckDigit(QStringView tenDigits)
{
    if (tenDigits.size() != 10)
        return -1;
    int sum = 0;
    for (int i = 0; i < 10; ++i) {
        const QChar c = tenDigits[i];
        if (c < u'0' || c > u'9')
            return -1;
        int d = c.unicode() - u'0';
        // Digits in even places (the second, the fourth, ...) count twice, less 9 above 9.
        if (i % 2 == 1) {
            d *= 2;
            if (d > 9)
                d -= 9;
        }
        sum += d;
    }
    return (10 - sum % 10) % 10;
}

bool ItalianTaxCodes::isValidVatNumber(QStringView number)
{
    if (number.size() != 11)
        return false;
    const int check = vatCheckDigit(number.left(10));
    return check >= 0 && number[10] == QChar(u'0' + check);
}

bool ItalianTaxCodes::isValidFiscalCode(QStringView code)
{
    if (code.size() == 11)
        return isValidVatNumber(code);
    if (code.size() != 16)
        return false;
    static const QStringView months = u"ABCDEHLMPRST";
    for (qsizetype i = 0; i < 15; ++i) {
        const QChar c = code[i];
        if (isDigitPlace(i) ? !isDigitOrHomocodeLetter(c) : (c < u'A' || c > u'Z'))
            return false;
        if (i == 8 && !months.contains(c))
            return false;
    }
    return code[15] == fiscalCodeControl(code.left(15));
}

QString ItalianTaxCodes::fiscalCode(
    const QString& cognome, const QString& nome, QDate nascita, bool femmina, const QString& belfiore)
{
    QString code = threeLetters(consonantsThenVowels(cognome));
    // A name with four consonants or more gives its first, third and fourth.
    QString consonants;
    for (const QChar c : letters(nome)) {
        if (!isVowel(c))
            consonants += c;
    }
    code += consonants.size() >= 4 ? QString(consonants[0]) + consonants[2] + consonants[3]
                                   : threeLetters(consonantsThenVowels(nome));
    static const char months[] = "ABCDEHLMPRST";
    code += QStringLiteral("%1").arg(nascita.year() % 100, 2, 10, QLatin1Char('0'));
    code += QLatin1Char(months[nascita.month() - 1]);
    code += QStringLiteral("%1").arg(nascita.day() + (femmina ? 40 : 0), 2, 10, QLatin1Char('0'));
    code += belfiore.toUpper();
    return code + fiscalCodeControl(code);
}

QChar ItalianTaxCodes::fiscalCodeControl(QStringView first15)
{
    // The values of the characters in odd places (the first, the third, ...), for 0-9 and A-Z
    // alike: '0' and 'A' are 1, '1' and 'B' are 0, and so on.
    static const int odd[26]
        = { 1, 0, 5, 7, 9, 13, 15, 17, 19, 21, 2, 4, 18, 20, 11, 3, 6, 8, 12, 14, 16, 10, 22, 25, 24, 23 };
    if (first15.size() != 15)
        return QChar();
    int sum = 0;
    for (int i = 0; i < 15; ++i) {
        const QChar c = first15[i];
        int index = 0;
        if (c >= u'0' && c <= u'9')
            index = c.unicode() - u'0';
        else if (c >= u'A' && c <= u'Z')
            index = c.unicode() - u'A';
        else
            return QChar();
        sum += i % 2 == 0 ? odd[index] : index;
    }
    return QChar(u'A' + sum % 26);
}

} // namespace quillora::service
