#pragma once

#include "Richiesta.h"
#include "Risposta.h"
#include "Schermata.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

// The base of the statistics charts beside the dashboard: the request cycle they share (on each
// activation the action, the query with the year selected at that moment, the waiter, and the
// subscription to the year selector, so a year change queries again; the latest request wins),
// the failure path (a refusal or a fault shows its message box and the screen keeps what it had:
// a freshly opened one its busy indicator), the year the figures are of, the text that stands in
// an empty chart, and a value axis with its labels for the charts that have one. A chart says
// only its action and how it reads its answer.
class Statistica : public Schermata {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Each chart creates its own logic")
    Q_PROPERTY(QString anno READ anno NOTIFY figureChanged)
    Q_PROPERTY(bool senzaDati READ senzaDati NOTIFY figureChanged)
    Q_PROPERTY(QString testoSenzaDati READ testoSenzaDati NOTIFY figureChanged)
    Q_PROPERTY(QStringList categorie READ categorie NOTIFY figureChanged)
    Q_PROPERTY(double asseMinimo READ asseMinimo NOTIFY figureChanged)
    Q_PROPERTY(double asseMassimo READ asseMassimo NOTIFY figureChanged)
    Q_PROPERTY(QVariantList tacche READ tacche NOTIFY figureChanged)
    Q_PROPERTY(QStringList etichetteTacche READ etichetteTacche NOTIFY figureChanged)

public:
    static inline const QString STATO_MOSTRATO = QStringLiteral("State1");

    explicit Statistica(QObject* parent = nullptr);

    // The year of the figures shown (the one their request carried); empty before the first.
    [[nodiscard]] QString anno() const { return m_anno; }
    // The answer holds no figure but zeros: the chart is drawn empty, with testoSenzaDati over it.
    [[nodiscard]] bool senzaDati() const { return m_senzaDati; }
    [[nodiscard]] QString testoSenzaDati() const;
    // The labels of the chart's categories, in order (months by their initial, quarters, ...).
    [[nodiscard]] QStringList categorie() const { return m_categorie; }
    [[nodiscard]] double asseMinimo() const { return m_asseMinimo; }
    [[nodiscard]] double asseMassimo() const { return m_asseMassimo; }
    [[nodiscard]] QVariantList tacche() const { return m_tacche; }
    [[nodiscard]] QStringList etichetteTacche() const { return m_etichetteTacche; }
    [[nodiscard]] const Richiesta& xml() const { return m_xml; }

    // Each activation: the action, the query, the subscription to year changes (once).
    Q_INVOKABLE void init();
    // Sends the request with the year selected now, the waiter showing.
    Q_INVOKABLE void avviaRicerca();

    // A figure of the charts as Italian money text: "1.234,50 €"; the axis and key labels.
    [[nodiscard]] Q_INVOKABLE static QString formatCurrency(double valore);

signals:
    void figureChanged();

protected:
    // What reading an answer came to: shown, nothing to show (the screen stays as it was), or
    // a figure that is no number (the generic failure, and nothing changes).
    enum class Lettura { Mostrata, Nessuna, Illeggibile };

    [[nodiscard]] virtual QString azione() const = 0;
    // Reads a successful answer into the chart's figures; the base then notifies and shows.
    virtual Lettura leggi(const Risposta& risposta) = 0;
    // Runs at each activation before the main request (the three-year chart's tag request).
    virtual void primaDellaRicerca() { }

    void setSenzaDati(bool senzaDati) { m_senzaDati = senzaDati; }
    void setCategorie(const QStringList& categorie) { m_categorie = categorie; }
    // The value axis for figures from `minimo` to `massimo`, as the dashboard makes it.
    void impostaAsse(double minimo, double massimo);

private:
    void risultato(const Risposta& risposta);

    Richiesta m_xml;
    QString m_anno;
    bool m_senzaDati = false;
    QStringList m_categorie;
    double m_asseMinimo = 0;
    double m_asseMassimo = 100;
    QVariantList m_tacche;
    QStringList m_etichetteTacche;
};
