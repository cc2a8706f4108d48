#pragma once

#include "Statistica.h"

#include <QVariant>
#include <QVariantMap>

// Revenue and costs of the selected year month by month ("DI00"): two mirrored areas, revenue
// above the axis and costs below it, the months labelled by their initial. The layout XMese.qml
// creates it with the application it is given.
class XMese : public Statistica {
    Q_OBJECT
    QML_NAMED_ELEMENT(XMeseLogica)
    Q_PROPERTY(QVariantList serieRicavi READ serieRicavi NOTIFY figureChanged)
    Q_PROPERTY(QVariantList serieCosti READ serieCosti NOTIFY figureChanged)

public:
    enum Serie { Ricavi, Costi };
    Q_ENUM(Serie)

    explicit XMese(QObject* parent = nullptr);

    [[nodiscard]] QVariantList serieRicavi() const { return m_serieRicavi; }
    [[nodiscard]] QVariantList serieCosti() const { return m_serieCosti; }

    // The value of one field of a month for a series: "yValue" is `ricavi` for the revenue and
    // minus `costi` for the costs, "xValue" the month's name; anything else, or a figure that is
    // no number, gives nothing.
    [[nodiscard]] static QVariant invertData(Serie serie, const QVariantMap& item, const QString& campo);

protected:
    [[nodiscard]] QString azione() const override;
    Lettura leggi(const Risposta& risposta) override;

private:
    QVariantList m_serieRicavi;
    QVariantList m_serieCosti;
};
