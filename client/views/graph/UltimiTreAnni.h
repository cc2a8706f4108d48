#pragma once

#include "Statistica.h"

class Servizio;

// The revenue of the selected year and of the two before it, month by month ("DI12"), as three
// lines. Each activation also asks for the user's tags (Tag.do) without the waiter; of that
// answer only a refusal "-1" counts (its message box), any other code passes silently. A year
// change sends only the main request. The layout UltimiTreAnni.qml creates it with the
// application it is given.
class UltimiTreAnni : public Statistica {
    Q_OBJECT
    QML_NAMED_ELEMENT(UltimiTreAnniLogica)
    // Three lists of figures, one per line: the year, the year before, two years before.
    Q_PROPERTY(QVariantList serie READ serie NOTIFY figureChanged)
    // The lines' names in the legend: the three years.
    Q_PROPERTY(QStringList nomiSerie READ nomiSerie NOTIFY figureChanged)

public:
    // The answer's field of each line, in the order of `serie`.
    static inline const QStringList campiSerie { QStringLiteral("ricavi"), QStringLiteral("ricaviAnnoPrecedente"),
        QStringLiteral("ricaviDueAnniPrima") };

    explicit UltimiTreAnni(QObject* parent = nullptr);

    [[nodiscard]] QVariantList serie() const { return m_serie; }
    [[nodiscard]] QStringList nomiSerie() const { return m_nomiSerie; }
    [[nodiscard]] Servizio* serviceTag() const { return m_serviceTag; }
    [[nodiscard]] const Richiesta& xmlTag() const { return m_xmlTag; }

protected:
    [[nodiscard]] QString azione() const override;
    Lettura leggi(const Risposta& risposta) override;
    void primaDellaRicerca() override;

private:
    Servizio* m_serviceTag = nullptr;
    Richiesta m_xmlTag;
    QVariantList m_serie;
    QStringList m_nomiSerie;
};
