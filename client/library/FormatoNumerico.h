#pragma once

#include <QObject>
#include <QQmlParserStatus>
#include <QString>
#include <QtQml/qqmlregistration.h>

// The figure behind one numeric input (amount, quantity or percentage) and the rules that relate
// its two forms: the shown text ("1.234,50 €", grouped, decimal comma, sign after the figure) and
// the value `text` ("1234.50", what the views put into requests).
//
// Figures are handled as `Decimale`, never as binary floating point: an amount may exceed what a
// double holds exactly, and "0.1" must stay "0.1".
//
// Shown forms, positive and negative (each reads back to its value through `leggi`, since only the
// grouping point, the sign and the blank are removed and "," is the decimal separator):
//   amount      1.234,50 €   - €1.234,50   (the money text of the other screens, so a line row
//                                           and an input show a negative amount alike)
//   quantity    1.234,50     -1.234,50     (no sign: a quantity has no unit of its own)
//   percentage  22 %         -5 %          (the percent sign follows the figure either way)
// Ties round half away from zero, as the money text does; a figure that rounds to zero shows no
// minus. A text that does not read as a figure after normalising (an inner blank, a second comma,
// grouped text such as 1.234,5) shows the figure that the value rule reads from it, when that is
// one (1.234,5 shows as 1.234,50 €), and stays as it stands otherwise (a lone minus).
//
// `text` notifies only when a view writes a different value, with the value read before and the
// value exactly as written (QML observers of the input's `text` alias get the signal without its
// arguments, as with any QML property). Typing and the focus changes never notify it: views follow
// typing through the input's own `textEdited`.
class FormatoNumerico : public QObject, public QQmlParserStatus {
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_ELEMENT
    Q_PROPERTY(Tipo tipo READ tipo WRITE setTipo NOTIFY tipoChanged)
    Q_PROPERTY(bool enableDecimal READ enableDecimal WRITE setEnableDecimal NOTIFY enableDecimalChanged)
    Q_PROPERTY(bool editable READ editable WRITE setEditable NOTIFY editableChanged)
    Q_PROPERTY(QString mostrato READ mostrato NOTIFY mostratoChanged)
    Q_PROPERTY(QString text READ text WRITE setText NOTIFY textChanged)

public:
    enum Tipo { Importo, Numero, Percentuale };
    Q_ENUM(Tipo)

    // The longest percentage the user can type, and the highest one kept when leaving the field.
    static constexpr int LUNGHEZZA_PERCENTUALE = 6;
    static inline const QString MASSIMO_PERCENTUALE = QStringLiteral("100");

    explicit FormatoNumerico(QObject* parent = nullptr);

    // The shown text without the kind's strip set: ".", "€" and the blank ("%" instead of "€" for
    // a percentage). This is also what the user edits after entering the field.
    [[nodiscard]] static QString togli(const QString& testo, Tipo tipo);
    // The value rule: the strip set removed, then the first comma (only that one) becomes a point.
    Q_INVOKABLE [[nodiscard]] static QString leggi(const QString& testo, Tipo tipo);
    // A written value's decimal comma: the first comma becomes a point when the last comma stands
    // after the last point (or there is no point), so "12,5" is 12.5 and "1,234.5" stays.
    [[nodiscard]] static QString normalizza(const QString& valore);
    // Length of the part between the first and the second point; 0 without a point or when that
    // part is all zeros ("12.000", "12.").
    Q_INVOKABLE [[nodiscard]] static int countDecimal(const QString& valore);
    [[nodiscard]] static int decimali(const QString& valore, Tipo tipo, bool enableDecimal);
    // Optional sign, digits, optional point and digits, at least one digit; blanks around allowed.
    [[nodiscard]] static bool isCifra(const QString& testo);
    // The shown form of a value written by the program (steps: normalise, choose, format).
    Q_INVOKABLE [[nodiscard]] static QString formatta(const QString& valore, Tipo tipo, bool enableDecimal);
    // The text that leaving the field leaves: the percentage capped at 100, blanks trimmed, empty
    // made "0", then formatted as a written value.
    [[nodiscard]] static QString uscita(const QString& testo, Tipo tipo, bool enableDecimal);
    // The amount input handles focus only while editable; the other two always do.
    [[nodiscard]] static bool gestisceFocus(Tipo tipo, bool editable);
    // One edit by the user, `prima` becoming `dopo`: what was inserted keeps only the digits, the
    // comma, the minus and the blank, and for a percentage no more than fits in six characters.
    // Deleting is never refused, and text already there (written by a view) is left alone.
    [[nodiscard]] static QString filtra(const QString& prima, const QString& dopo, Tipo tipo);
    [[nodiscard]] static bool ammessoDigitando(QChar c);
    // 0 when there is no limit.
    [[nodiscard]] static int lunghezzaMassima(Tipo tipo);

    [[nodiscard]] Tipo tipo() const { return m_tipo; }
    void setTipo(Tipo tipo);
    [[nodiscard]] bool enableDecimal() const { return m_enableDecimal; }
    void setEnableDecimal(bool enableDecimal);
    [[nodiscard]] bool editable() const { return m_editable; }
    void setEditable(bool editable);
    [[nodiscard]] QString mostrato() const { return m_mostrato; }
    [[nodiscard]] QString text() const { return leggi(m_mostrato, m_tipo); }
    // Writing what `text` already reads does nothing at all.
    void setText(const QString& valore);

    // The user changed the input's text to `testo`; returns whether anything of it was kept.
    Q_INVOKABLE bool digita(const QString& testo);
    // The field gained or lost the keyboard focus.
    Q_INVOKABLE void entra();
    Q_INVOKABLE void esci();

    void classBegin() override;
    void componentComplete() override;

signals:
    void tipoChanged();
    void enableDecimalChanged();
    void editableChanged();
    void mostratoChanged();
    void textChanged(const QString& oldValue, const QString& newValue);

private:
    void setMostrato(const QString& mostrato);

    Tipo m_tipo = Importo;
    bool m_enableDecimal = false;
    bool m_editable = true;
    QString m_mostrato;
    // While QML builds the input, a value may be written before `enableDecimal` is set: the last
    // one written is formatted again once every property holds its final value.
    // Whether two plain values are the same figure (empty reads as 0).
    [[nodiscard]] static bool stessaCifra(const QString& a, const QString& b);

    bool m_completo = true;
    // Between entering and leaving the field: what the user types is kept as typed.
    bool m_dentro = false;
    bool m_scrittoDuranteCreazione = false;
    QString m_ultimoScritto;
};
