#pragma once

#include <QByteArray>
#include <QString>
#include <QtGlobal>

#include <compare>
#include <optional>

// A decimal figure held as its digits: money, quantities, percentages. Never binary floating
// point, so that "0.1" stays 0.1 and 0.605 + 0.4 + 1 is 2.005; and without a limit on the number
// of digits, so that a sum or a product beyond what a double or a 64-bit integer holds is exact.
//
// A value keeps the number of digits after the point it was written or computed with ("12.50"
// has two, the product of two such figures four): rounding fixes it, the plain text shows it.
// There is no negative zero: "-0.001" rounded to two decimals is 0.00, without a minus.
class Decimale {
public:
    // Zero.
    Decimale() = default;
    explicit Decimale(qint64 intero);

    // The service's plain form: an optional sign, digits, optionally "." and digits, at least one
    // digit in all ("7", "-0.001", ".75", "2."); blanks around are allowed. Nothing else: no
    // grouping, no comma, no exponent.
    [[nodiscard]] static std::optional<Decimale> leggi(const QString& testo);
    // An Italian text in the plain form: the blanks and the grouping points dropped, then the
    // first comma (only that one) made the decimal point. The result need not be a figure:
    // "12,3,4" gives "12.3,4".
    [[nodiscard]] static QString formaSemplice(const QString& italiano);
    // An Italian figure typed or shown ("1.234,5", "1 234,5", "-12,50"): its plain form, read.
    [[nodiscard]] static std::optional<Decimale> leggiItaliano(const QString& testo);

    [[nodiscard]] bool negativo() const { return m_negativo; }
    [[nodiscard]] bool zero() const { return m_cifre == "0"; }
    // Digits after the point.
    [[nodiscard]] qsizetype scala() const { return m_scala; }
    // No digit other than 0 after the point.
    [[nodiscard]] bool intero() const;
    [[nodiscard]] Decimale assoluto() const;
    // Rounded half away from zero to `decimali` digits after the point (at least 0), padded with
    // zeros when it has fewer: 2.675 gives 2.68, -2.665 gives -2.67, 12.5 gives 12.50.
    [[nodiscard]] Decimale arrotondato(int decimali) const;

    // The plain form, with every digit after the point: "-1234.50", "0.000".
    [[nodiscard]] QString testo() const;
    // The Italian form: "." between thousands, "," before the decimals, the minus in front:
    // "-1.234,50"; no comma without decimals.
    [[nodiscard]] QString italiano() const;
    // For what only draws (the charts): the nearest double.
    [[nodiscard]] double toDouble() const;

    [[nodiscard]] Decimale operator-() const;
    Decimale& operator+=(const Decimale& altro);
    [[nodiscard]] friend Decimale operator+(Decimale a, const Decimale& b) { return a += b; }
    [[nodiscard]] friend Decimale operator-(const Decimale& a, const Decimale& b) { return a + -b; }
    friend Decimale operator*(const Decimale& a, const Decimale& b);
    // By value: 1.5 and 1.50 are equal.
    friend std::weak_ordering operator<=>(const Decimale& a, const Decimale& b);
    [[nodiscard]] friend bool operator==(const Decimale& a, const Decimale& b) { return (a <=> b) == 0; }

private:
    // Leading zeros dropped, and the sign of zero cleared.
    Decimale(bool negativo, QByteArray cifre, qsizetype scala);

    bool m_negativo = false;
    // The magnitude's digits without the point and without leading zeros; "0" for zero.
    QByteArray m_cifre = QByteArrayLiteral("0");
    qsizetype m_scala = 0;
};
