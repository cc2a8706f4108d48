#pragma once

#include "Statistica.h"

// The VAT of the selected year ("DI06"): two columns per period, on sales (entrate) and on
// purchases (uscite), for the whole year, by quarter or by month as the radio buttons choose.
// All three groupings come from one answer, so switching the period sends nothing and the chosen
// period stays through a year change. The layout XIva.qml creates it with the application.
class XIva : public Statistica {
    Q_OBJECT
    QML_NAMED_ELEMENT(XIvaLogica)
    // "annuale", "trimestrale" or "mensile".
    Q_PROPERTY(QString periodo READ periodo WRITE setPeriodo NOTIFY periodoChanged)
    // The set the chart shows: items { importoEntrate, importoUscite, label }.
    Q_PROPERTY(QVariantList dati READ dati NOTIFY periodoChanged)
    Q_PROPERTY(QVariantList serieEntrate READ serieEntrate NOTIFY periodoChanged)
    Q_PROPERTY(QVariantList serieUscite READ serieUscite NOTIFY periodoChanged)

public:
    static inline const QString ANNUALE = QStringLiteral("annuale");
    static inline const QString TRIMESTRALE = QStringLiteral("trimestrale");
    static inline const QString MENSILE = QStringLiteral("mensile");

    explicit XIva(QObject* parent = nullptr);

    [[nodiscard]] QString periodo() const { return m_periodo; }
    // Chooses the period and shows its set (aggiornaCharts); an unknown name changes nothing.
    void setPeriodo(const QString& periodo);
    [[nodiscard]] QVariantList dati() const { return m_dati; }
    [[nodiscard]] QVariantList serieEntrate() const;
    [[nodiscard]] QVariantList serieUscite() const;
    [[nodiscard]] const QVariantList& datiAnnuali() const { return m_datiAnnuali; }
    [[nodiscard]] const QVariantList& datiTrimestrali() const { return m_datiTrimestrali; }
    [[nodiscard]] const QVariantList& datiMensili() const { return m_datiMensili; }

    // Points `dati` at the set of the chosen period, with its categories and axis.
    Q_INVOKABLE void aggiornaCharts();

signals:
    void periodoChanged();

protected:
    [[nodiscard]] QString azione() const override;
    Lettura leggi(const Risposta& risposta) override;

private:
    QString m_periodo = TRIMESTRALE;
    QVariantList m_datiAnnuali;
    QVariantList m_datiTrimestrali;
    QVariantList m_datiMensili;
    QVariantList m_dati;
};
