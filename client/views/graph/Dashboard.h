#pragma once

#include "Elemento.h"
#include "Richiesta.h"
#include "Schermata.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

// The dashboard's logic: for the selected accounting year it asks the service for the monthly
// figures ("DI19") and turns them into the two totals (each split into a large and a small label),
// the pie data (or, for a year with neither revenue nor costs, the text that stands in for it),
// the area chart's series and its vertical axis (range, ticks and their labels). It queries on
// every activation and on every change of year. Totals are summed on the decimal digits, never in
// binary floating point, so that the shown cents are the service's cents. The layout Dashboard.qml
// creates it with the application it is given.
class Dashboard : public Schermata {
    Q_OBJECT
    // The layout of the same name is the QML type "Dashboard"; the logic takes another name.
    QML_NAMED_ELEMENT(DashboardLogica)
    Q_PROPERTY(QString imponibile READ imponibile NOTIFY totaliChanged)
    Q_PROPERTY(QString imponibileCent READ imponibileCent NOTIFY totaliChanged)
    Q_PROPERTY(QString costi READ costi NOTIFY totaliChanged)
    Q_PROPERTY(QString costiCent READ costiCent NOTIFY totaliChanged)
    Q_PROPERTY(QVariantList datiTorta READ datiTorta NOTIFY totaliChanged)
    Q_PROPERTY(QStringList categorie READ categorie NOTIFY graficoChanged)
    Q_PROPERTY(QVariantList serieRicavi READ serieRicavi NOTIFY graficoChanged)
    Q_PROPERTY(QVariantList serieCosti READ serieCosti NOTIFY graficoChanged)
    Q_PROPERTY(bool senzaMovimenti READ senzaMovimenti NOTIFY totaliChanged)
    Q_PROPERTY(QString testoSenzaMovimenti READ testoSenzaMovimenti NOTIFY totaliChanged)
    Q_PROPERTY(double asseMinimo READ asseMinimo NOTIFY graficoChanged)
    Q_PROPERTY(double asseMassimo READ asseMassimo NOTIFY graficoChanged)
    Q_PROPERTY(QVariantList tacche READ tacche NOTIFY graficoChanged)
    Q_PROPERTY(QStringList etichetteTacche READ etichetteTacche NOTIFY graficoChanged)

public:
    // The two series of the area chart: revenue above the axis, costs mirrored below it.
    enum Serie { Ricavi, Costi };
    Q_ENUM(Serie)

    static inline const QString STATO_MOSTRATO = QStringLiteral("State1");

    // The vertical axis of the area chart: its range, which always holds zero, and its ticks
    // from the bottom up, evenly spaced at a round step (1, 2 or 5 times a power of ten, down to a
    // cent), each with its label in the Italian money form ("-2.000", "0", "2.000"; "0,50" when
    // the step is below a euro).
    struct Asse {
        double minimo = 0;
        double massimo = 0;
        QList<double> tacche;
        QStringList etichette;
    };

    explicit Dashboard(QObject* parent = nullptr);

    [[nodiscard]] QString imponibile() const { return m_imponibile; }
    [[nodiscard]] QString imponibileCent() const { return m_imponibileCent; }
    [[nodiscard]] QString costi() const { return m_costi; }
    [[nodiscard]] QString costiCent() const { return m_costiCent; }
    // Exactly two entries, each { dato }: the revenue total, then the cost total.
    [[nodiscard]] QVariantList datiTorta() const { return m_datiTorta; }
    // The area chart, one point per month in the order of the answer: the category labels
    // (through truncChartMonth) and the two series (through invertData).
    [[nodiscard]] QStringList categorie() const { return m_categorie; }
    [[nodiscard]] QVariantList serieRicavi() const { return m_serieRicavi; }
    [[nodiscard]] QVariantList serieCosti() const { return m_serieCosti; }
    // Both totals are zero (a new user, or a year without documents): the pie would be blank, so
    // the layout shows testoSenzaMovimenti, which names the year of the figures, in its place.
    [[nodiscard]] bool senzaMovimenti() const { return m_senzaMovimenti; }
    [[nodiscard]] QString testoSenzaMovimenti() const;
    [[nodiscard]] double asseMinimo() const { return m_asse.minimo; }
    [[nodiscard]] double asseMassimo() const { return m_asse.massimo; }
    [[nodiscard]] QVariantList tacche() const;
    [[nodiscard]] QStringList etichetteTacche() const { return m_asse.etichette; }
    [[nodiscard]] const Asse& asse() const { return m_asse; }

    [[nodiscard]] const Richiesta& xml() const { return m_xml; }

    // Each activation: the endpoint and the action, the query, and the subscription to the year
    // selector (subscribing again changes nothing).
    Q_INVOKABLE void init();
    // Sends the request with the year selected at this moment, the waiter showing; the latest
    // request wins, so figures of a year the user has left never replace newer ones. It serves the
    // first load and every "yearChangeEvent".
    Q_INVOKABLE void avviaRicerca();
    // Sums the months' taxable sales and purchases and fills the pie and the four labels. A month
    // without a figure counts as zero; false, and nothing changes, when a figure is not a number.
    bool aggiornaTotali(const QList<Elemento>& mesi);

    // The dashboard's money text: two decimals rounded half away from zero, "," before them, "."
    // between thousands, and a blank as the currency sign: "1.234,50 " and "- 1.234,50".
    // Empty for a text that is not a decimal number.
    [[nodiscard]] static QString formatoValuta(const QString& importo);
    // The label of a month on the category axis: its first character ("Marzo" and "Maggio" are "M").
    [[nodiscard]] static QString truncChartMonth(const QString& categoryValue);
    // The value of one field of a month for a series: "yValue" is totImp for the revenue and minus
    // totImpPassivo for the costs, "xValue" the month's name; anything else, or a figure that is not
    // a number, gives nothing (a null value).
    [[nodiscard]] static QVariant invertData(Serie serie, const QVariantMap& item, const QString& campo);
    // The axis for figures from `minimo` to `massimo`: zero and both ends inside, about five
    // steps. Without figures (both zero) it runs from 0 to 100 in steps of 20, so that a new
    // user's chart has a readable scale.
    [[nodiscard]] static Asse asseValori(double minimo, double massimo);

signals:
    void totaliChanged();
    void graficoChanged();

private:
    void risultato(const Risposta& risposta);
    void aggiornaGrafico(const QList<Elemento>& mesi);

    Richiesta m_xml;
    QString m_imponibile;
    QString m_imponibileCent;
    QString m_costi;
    QString m_costiCent;
    QVariantList m_datiTorta;
    QStringList m_categorie;
    QVariantList m_serieRicavi;
    QVariantList m_serieCosti;
    bool m_senzaMovimenti = false;
    QString m_annoDati;
    Asse m_asse = asseValori(0, 0);
};
