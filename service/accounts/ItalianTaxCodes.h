#pragma once

#include <QDate>
#include <QString>
#include <QStringView>

namespace quillora::service {

// Italian VAT numbers (partita IVA) and fiscal codes (codice fiscale), as the tax office computes
// them: the billing profile accepts only codes that pass these checks, and the demo data carries
// codes that pass every validator.
class ItalianTaxCodes {
public:
    // The check digit of a VAT number's first ten digits (a Luhn-style sum); -1 when the text is
    // not ten digits.
    [[nodiscard]] static int vatCheckDigit(QStringView tenDigits);
    [[nodiscard]] static bool isValidVatNumber(QStringView number);

    // A person's fiscal code from surname, name, birth date, sex and the cadastral (Belfiore)
    // code of the town of birth, e.g. "H501" for Rome.
    [[nodiscard]] static QString fiscalCode(
        const QString& cognome, const QString& nome, QDate nascita, bool femmina, const QString& belfiore);
    // The control letter of a fiscal code's first fifteen characters; a null QChar when they are
    // not digits and capital letters.
    [[nodiscard]] static QChar fiscalCodeControl(QStringView first15);
    // A person's fiscal code (16 capital letters and digits in the places the office gives them,
    // the digits possibly replaced by the letters of a homocode, and the right control letter),
    // or a company's, which is 11 digits with a VAT number's check digit.
    [[nodiscard]] static bool isValidFiscalCode(QStringView code);
};

} // namespace quillora::service
