/*
 * Checks the yearly dashboard against canned service answers, first its logic and then its drawn
 * QML layout. The helpers build an answer body, the bench queues it on a recording network,
 * `init()` or a year change sends the request, and the tests compare the labels, pie, series and
 * axis that come out. The answer has to be queued before whatever triggers the request, and signal
 * spies have to exist before it too. The static formatting functions are tested on their own, with
 * no application. Each test that needs an application builds its own bench, so no figures or
 * recorded requests pass from one test to the next.
 */
#include "AnnoContabile.h"
#include "BancoSchermi.h"
#include "Config.h"
#include "FixtureServer.h"
#include "MessageBox.h"
#include "MessageBoxLayer.h"
#include "QuilloraSmartphone.h"
#include "Servizio.h"
#include "Settings.h"
#include "views/graph/Dashboard.h"

#include <QAccessible>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickStyle>
#include <QQuickView>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>
#include <QtQml/QQmlExtensionPlugin>

#include <memory>

// The QML module is linked statically, so its plugin has to be imported by name. Without this the
// linker may drop it and the engine would not find the module's types.
Q_IMPORT_QML_PLUGIN(QuilloraPlugin)

namespace {
// Filters the recorded traffic: only requests to this path count as the dashboard's, so the
// request counts below are not disturbed by what the bench sends elsewhere.
const QString kPath = QStringLiteral("/GestioneDiagrammi.do");

// A year of a freelancer's figures as the service answered "DI19": revenue 40850.75, costs
// 6527.70; May has 300 of costs; April and August have no sales.
const QByteArray kAnnoRegistrato = R"(<?xml version="1.0" encoding="UTF-8"?>
<root><return_cod>DI19</return_cod><return_mes></return_mes>
<mese><numero>1</numero><nome>Gennaio</nome><totImp>3200.00</totImp><totImpPassivo>450.00</totImpPassivo><totIva>704.00</totIva><totIvaPassivo>99.00</totIvaPassivo></mese>
<mese><numero>2</numero><nome>Febbraio</nome><totImp>2850.00</totImp><totImpPassivo>300.00</totImpPassivo><totIva>627.00</totIva><totIvaPassivo>66.00</totIvaPassivo></mese>
<mese><numero>3</numero><nome>Marzo</nome><totImp>4100.50</totImp><totImpPassivo>1200.00</totImpPassivo><totIva>902.11</totIva><totIvaPassivo>264.00</totIvaPassivo></mese>
<mese><numero>4</numero><nome>Aprile</nome><totImp>0.00</totImp><totImpPassivo>89.90</totImpPassivo><totIva>0.00</totIva><totIvaPassivo>19.78</totIvaPassivo></mese>
<mese><numero>5</numero><nome>Maggio</nome><totImp>3750.00</totImp><totImpPassivo>300</totImpPassivo><totIva>825.00</totIva><totIvaPassivo>66.00</totIvaPassivo></mese>
<mese><numero>6</numero><nome>Giugno</nome><totImp>5200.00</totImp><totImpPassivo>640.00</totImpPassivo><totIva>1144.00</totIva><totIvaPassivo>140.80</totIvaPassivo></mese>
<mese><numero>7</numero><nome>Luglio</nome><totImp>2980.00</totImp><totImpPassivo>210.50</totImpPassivo><totIva>655.60</totIva><totIvaPassivo>46.31</totIvaPassivo></mese>
<mese><numero>8</numero><nome>Agosto</nome><totImp>0.00</totImp><totImpPassivo>0.00</totImpPassivo><totIva>0.00</totIva><totIvaPassivo>0.00</totIvaPassivo></mese>
<mese><numero>9</numero><nome>Settembre</nome><totImp>4450.00</totImp><totImpPassivo>980.00</totImpPassivo><totIva>979.00</totIva><totIvaPassivo>215.60</totIvaPassivo></mese>
<mese><numero>10</numero><nome>Ottobre</nome><totImp>3900.00</totImp><totImpPassivo>415.30</totImpPassivo><totIva>858.00</totIva><totIvaPassivo>91.37</totIvaPassivo></mese>
<mese><numero>11</numero><nome>Novembre</nome><totImp>4320.25</totImp><totImpPassivo>512.00</totImpPassivo><totIva>950.46</totIva><totIvaPassivo>112.64</totIvaPassivo></mese>
<mese><numero>12</numero><nome>Dicembre</nome><totImp>6100.00</totImp><totImpPassivo>1430.00</totImpPassivo><totIva>1342.00</totIva><totIvaPassivo>314.60</totIvaPassivo></mese>
</root>)";

// Index 0 is January. The answers built below take their month names from here, and the layout
// test takes its expected initials from the same list.
const QStringList kMesi { "Gennaio", "Febbraio", "Marzo", "Aprile", "Maggio", "Giugno", "Luglio", "Agosto", "Settembre",
    "Ottobre", "Novembre", "Dicembre" };

// A "DI19" answer with one `mese` per entry, January first: taxable sales, then purchases.
QByteArray annoDi(const QList<std::pair<QString, QString>>& mesi)
{
    // An empty list leaves the payload empty, which gives a valid answer with no months at all.
    // The tests use that as a case of its own, apart from twelve months of zeros.
    QString payload;
    for (qsizetype i = 0; i < mesi.size(); ++i) {
        // The number goes in first, then the three texts in one call, so a `%` inside a figure is
        // not taken for a placeholder. Figures are inserted as given: an empty string makes an
        // empty element, and malformed text reaches the dashboard unchanged.
        payload += QStringLiteral("<mese><numero>%1</numero><nome>%2</nome><totImp>%3</totImp>"
                                  "<totImpPassivo>%4</totImpPassivo><totIva>0.00</totIva>"
                                  "<totIvaPassivo>0.00</totIvaPassivo></mese>")
                       .arg(i + 1)
                       .arg(kMesi.at(i % 12), mesi[i].first, mesi[i].second);
    }
    // The answer carries the dashboard's own action code as its return code, which marks it as a
    // success; the failure tests put "-1" or "-2" there instead.
    return FixtureServer::envelope(Config::ACTION_DI_DASHBOARD, {}, payload);
}

// Twelve months: `ricavi` and `costi` in the first months given, "0.00" in the others.
QByteArray dodiciMesi(const QStringList& ricavi, const QStringList& costi = {})
{
    QList<std::pair<QString, QString>> mesi;
    // `value()` with a default covers indexes past the end of the list, so `{ "1000.00",
    // "-1250.40" }` fills January and February and leaves ten months at "0.00". An entry that is
    // present but empty stays empty.
    for (int i = 0; i < 12; ++i)
        mesi.append({ ricavi.value(i, QStringLiteral("0.00")), costi.value(i, QStringLiteral("0.00")) });
    return annoDi(mesi);
}

// The two totals as the screen shows them, each split into a large part and a small cents part. A
// default-constructed one holds four empty strings, which stands for "no figures yet" and differs
// from a zero total, "0," and "00 ".
struct Etichette {
    QString imponibile, imponibileCent, costi, costiCent;
    // QCOMPARE needs this to compare all four texts at once.
    bool operator==(const Etichette&) const = default;
};
} // namespace

namespace QTest {
// Makes a failed comparison print the four texts instead of nothing useful. Qt Test frees the
// result with `delete[]`, so it has to come from `qstrdup`, and the specialisation has to be
// declared before its first use in a QCOMPARE.
template <> char* toString(const Etichette& e)
{
    return qstrdup(QStringLiteral("[%1|%2] [%3|%4]")
                       .arg(e.imponibile, e.imponibileCent, e.costi, e.costiCent)
                       .toUtf8()
                       .constData());
}
}

// Makes the struct usable as a test data column. It stands outside the namespaces because the
// macro specialises a Qt template.
Q_DECLARE_METATYPE(Etichette)

class TestDashboard : public QObject {
    Q_OBJECT

    // A signed-in application on the recording network, and a dashboard built with it.
    struct Banco : BancoSchermi {
        // Declared in the derived struct, so it is destroyed before the base's application, to
        // which it holds a pointer.
        std::unique_ptr<Dashboard> vista;

        Banco()
            : BancoSchermi({ QStringLiteral("9"), QStringLiteral("Studio Verdi"), QStringLiteral("giulia") })
        {
            // A failed check here could only leave the constructor, not the test. The view
            // therefore stays null, and each test has to verify `pronto()` before it touches
            // anything else.
            if (!accesso())
                return;
            vista = std::make_unique<Dashboard>();
            vista->setApp(app.get());
        }

        [[nodiscard]] bool pronto() const { return vista != nullptr; }
        // What the dashboard sent, in order.
        [[nodiscard]] QList<ReteRegistrata::Inviata> inviate() const { return BancoSchermi::inviate(kPath); }
        // Activates the dashboard with this answer queued and waits until it has been handled.
        [[nodiscard]] bool attiva(const ReteRegistrata::Esito& risposta)
        {
            // Both spies are connected before `init()`, so no outcome can slip by. Either a result
            // or a fault ends the wait: true means only that an outcome arrived, not that it was a
            // success. No outcome within five seconds gives false.
            QSignalSpy risultati(vista->service(), &Servizio::result);
            QSignalSpy guasti(vista->service(), &Servizio::fault);
            rete.accoda(risposta);
            vista->init();
            return QTest::qWaitFor([&] { return risultati.count() + guasti.count() > 0; }, 5000);
        }
        // Shorthand for the usual case, a body that arrives without an HTTP error.
        [[nodiscard]] bool attiva(const QByteArray& corpo) { return attiva(ReteRegistrata::Esito { corpo }); }
        [[nodiscard]] Etichette etichette() const
        {
            return { vista->imponibile(), vista->imponibileCent(), vista->costi(), vista->costiCent() };
        }
        [[nodiscard]] QList<double> torta() const
        {
            // Reads the slices in the order the pie gets them: revenue, then costs. A slice
            // without "dato" would read as 0, so a lost figure shows up as a wrong value rather
            // than a shorter list.
            QList<double> out;
            for (const QVariant& v : vista->datiTorta())
                out.append(v.toMap().value(QStringLiteral("dato")).toDouble());
            return out;
        }
        [[nodiscard]] bool soloMessaggio(const QString& messaggio) const
        {
            // The count is checked first, so `top()` is only read when a box exists. Requiring
            // exactly one also catches a failure that is reported twice.
            const MessageBoxLayer* boxes = app->messageBoxes();
            return boxes->count() == 1 && boxes->top()->type() == MessageBox::MB_OK
                && boxes->top()->title() == QLatin1String("Attenzione") && boxes->top()->message() == messaggio;
        }
        [[nodiscard]] bool soloMsg000() const { return soloMessaggio(Config::MSG_000); }
        [[nodiscard]] int anno(int indice) const
        {
            // Turns a position in the year selector into the year it shows, so the tests do not
            // depend on the current date. The index must lie within the list.
            return app->annoSelector()->lista().at(indice).toMap().value(QStringLiteral("label")).toInt();
        }
    };

    // An answer with that HTTP status: 200 is the body itself, anything else an HTTP error.
    static ReteRegistrata::Esito esito(int status, const QByteArray& corpo)
    {
        return status == 200 ? ReteRegistrata::Esito { corpo } : ReteRegistrata::http(status, corpo);
    }
    static QString valore(const ReteRegistrata::Inviata& q, const char* nome)
    {
        return q.valore(QString::fromLatin1(nome));
    }
    // An item by its name among the visual children, which include the rows a Repeater makes.
    static QQuickItem* figlio(QQuickItem* radice, const QString& nome)
    {
        // Depth first: a direct child is tested before its own descendants, and the first match
        // wins. The root itself is not tested. Callers have to check for null, which is what a
        // missing item gives.
        for (QQuickItem* f : radice->childItems()) {
            if (f->objectName() == nome)
                return f;
            if (QQuickItem* trovato = figlio(f, nome))
                return trovato;
        }
        return nullptr;
    }
    static QVariantList numeri(std::initializer_list<double> valori)
    {
        // The parameter type turns whole literals such as 3200 into doubles, so the expected list
        // holds the same kind of value as the series.
        QVariantList out;
        for (double v : valori)
            out.append(v);
        return out;
    }

private slots:
    // The style is chosen once, before the first layout is loaded.
    void initTestCase() { QQuickStyle::setStyle(QStringLiteral("Material")); }

    void moneyFormat_data()
    {
        QTest::addColumn<QString>("importo");
        QTest::addColumn<QString>("testo");
        // A figure that is not negative ends in a blank, while a negative one starts with a minus
        // and a blank and has none at the end. The blank is part of the expected text, so trimming
        // would break these rows.
        QTest::newRow("thousands and a half") << "1234.5"
                                              << "1.234,50 ";
        QTest::newRow("zero") << "0"
                              << "0,00 ";
        QTest::newRow("negative: minus, blank, figure") << "-1234.5"
                                                        << "- 1.234,50";
        QTest::newRow("one million") << "1000000"
                                     << "1.000.000,00 ";
        QTest::newRow("below one") << "0.07"
                                   << "0,07 ";
        // The nearest double to 2.675 lies just below it and would round to 2,67. The expected
        // 2,68 holds only if the rounding works on the decimal digits.
        QTest::newRow("ties round away from zero") << "2.675"
                                                   << "2,68 ";
        QTest::newRow("negative tie") << "-2.675"
                                      << "- 2,68";
        // Rounding the cents gives 100, which carries through three nines and adds a digit, so the
        // thousands separator has to be placed after rounding, not before.
        QTest::newRow("rounding carries into the thousands") << "999.995"
                                                             << "1.000,00 ";
        // Rounding in two steps would go wrong here: 1.00499 to 1.005, then to 1,01. The third
        // decimal, 4, decides on its own.
        QTest::newRow("rounds below the tie") << "1.00499"
                                              << "1,00 ";
        // The sign has to be chosen after rounding; chosen before, this would read "- 0,00".
        QTest::newRow("a negative that rounds to zero has no minus") << "-0.004"
                                                                     << "0,00 ";
        // Nineteen digits, where a double keeps about sixteen, so passing the figure through one
        // would change the last digits shown.
        QTest::newRow("beyond a double's digits") << "12345678901234567.89"
                                                  << "12.345.678.901.234.567,89 ";
        QTest::newRow("leading zeros") << "000012.3"
                                       << "12,30 ";
        QTest::newRow("no whole part") << "-.5"
                                       << "- 0,50";
        // Input uses a point for the decimals. A comma makes the text no number, and such text
        // gives an empty string rather than a zero.
        QTest::newRow("not a number") << "12,50"
                                      << "";
        QTest::newRow("empty") << ""
                               << "";
        QTest::newRow("a lone minus") << "-"
                                      << "";
    }
    void moneyFormat()
    {
        QFETCH(QString, importo);
        // Compares with the "testo" column of the current row, blanks included.
        QTEST(Dashboard::formatoValuta(importo), "testo");
    }

    void monthLabels_data()
    {
        QTest::addColumn<QString>("nome");
        QTest::addColumn<QString>("etichetta");
        QTest::newRow("Gennaio") << "Gennaio"
                                 << "G";
        // January and June share the label "G", so a label does not identify a month. Code that
        // looks a month up has to use its position.
        QTest::newRow("Giugno") << "Giugno"
                                << "G";
        QTest::newRow("Luglio") << "Luglio"
                                << "L";
        QTest::newRow("Marzo") << "Marzo"
                               << "M";
        QTest::newRow("Maggio") << "Maggio"
                                << "M";
        // An empty name has no first letter; it gives an empty label instead of failing.
        QTest::newRow("empty name") << ""
                                    << "";
    }
    void monthLabels()
    {
        QFETCH(QString, nome);
        QTEST(Dashboard::truncChartMonth(nome), "etichetta");
    }

    void seriesData_data()
    {
        QTest::addColumn<int>("serie");
        QTest::addColumn<QString>("campo");
        QTest::addColumn<QVariant>("atteso");
        // Costs are drawn below the axis, so 300 becomes -300. Only the chart series change sign:
        // the totals and the pie keep costs as received.
        QTest::newRow("costs are mirrored") << int(Dashboard::Costi) << "yValue" << QVariant(-300.0);
        QTest::newRow("revenue stays above") << int(Dashboard::Ricavi) << "yValue" << QVariant(1234.5);
        QTest::newRow("the category is the name") << int(Dashboard::Costi) << "xValue" << QVariant("Maggio");
        // An unknown field gives an invalid variant, which tells "no such value" apart from a real
        // zero.
        QTest::newRow("any other field is null") << int(Dashboard::Ricavi) << "zValue" << QVariant();
    }
    void seriesData()
    {
        QFETCH(int, serie);
        QFETCH(QString, campo);
        QFETCH(QVariant, atteso);
        // One month serves all rows. It holds both figures, so reading the wrong one for a series
        // would show: revenue is 1234.5 and costs are 300.
        const QVariantMap mese { { "nome", "Maggio" }, { "totImp", "1234.50" }, { "totImpPassivo", "300" } };
        QCOMPARE(Dashboard::invertData(Dashboard::Serie(serie), mese, campo), atteso);
        // Zero costs stay on the axis, and a figure that is no number gives nothing.
        QCOMPARE(Dashboard::invertData(Dashboard::Costi, { { "totImpPassivo", "0.00" } }, "yValue").toDouble(), 0.0);
        // `isNull()` is needed here, since a null variant converted to a double would also read as
        // 0 and pass for a month without costs.
        QVERIFY(Dashboard::invertData(Dashboard::Costi, { { "totImpPassivo", "n/d" } }, "yValue").isNull());
    }

    void requestAndFigures()
    {
        Banco b;
        QVERIFY(b.pronto());
        QCOMPARE(b.vista->state(), Dashboard::STATO_ATTESA);

        // Connected before the request goes out, so the wait further down cannot miss the answer.
        QSignalSpy risultati(b.vista->service(), &Servizio::result);
        b.rete.accoda(kAnnoRegistrato);
        // No events are processed between this call and the next check, so the waiting box has to
        // be raised by `init()` itself, not by a later event.
        b.vista->init();
        // The waiter stands while the request is out.
        QVERIFY(b.app->msgWait());
        QCOMPARE(b.app->msgWait()->type(), MessageBox::MB_WAIT);
        QVERIFY(risultati.wait());
        QVERIFY(!b.app->msgWait());
        QCOMPARE(b.app->messageBoxes()->count(), 0);
        QCOMPARE(b.vista->state(), Dashboard::STATO_MOSTRATO);

        // One activation sends one request. It carries the year in use and the identity of the
        // user signed in by the bench, whose id is "9".
        const QList<ReteRegistrata::Inviata> inviate = b.inviate();
        QCOMPARE(inviate.size(), 1);
        QCOMPARE(valore(inviate[0], "action"), QStringLiteral("DI19"));
        QCOMPARE(valore(inviate[0], "anno"), QString::number(b.app->annoContabile()));
        QCOMPARE(valore(inviate[0], "token"), QStringLiteral("tok-9"));
        QCOMPARE(valore(inviate[0], "idUtenteInLavorazione"), QStringLiteral("u9"));

        // Joined, the parts read "40.850,75 " and "6.527,70 ": the comma stays with the large part
        // when the total is not negative.
        QCOMPARE(b.etichette(), (Etichette { "40.850,", "75 ", "6.527,", "70 " }));
        // Costs are positive in the pie, while the series checked below holds the same costs month
        // by month with the sign turned.
        QCOMPARE(b.torta(), (QList<double> { 40850.75, 6527.70 }));
        QCOMPARE(b.vista->categorie(), (QStringList { "G", "F", "M", "A", "M", "G", "L", "A", "S", "O", "N", "D" }));
        QCOMPARE(
            b.vista->serieRicavi(), numeri({ 3200, 2850, 4100.5, 0, 3750, 5200, 2980, 0, 4450, 3900, 4320.25, 6100 }));
        // Position matters: April and August keep their place with zero revenue, and August's zero
        // cost stays in the series, so both lists match the twelve categories one to one.
        QCOMPARE(b.vista->serieCosti(),
            numeri({ -450, -300, -1200, -89.9, -300, -640, -210.5, 0, -980, -415.3, -512, -1430 }));
    }

    void totals_data()
    {
        QTest::addColumn<QByteArray>("risposta");
        QTest::addColumn<Etichette>("etichette");
        QTest::addColumn<QList<double>>("torta");
        QTest::addColumn<bool>("senzaMovimenti");
        // 1000.00 + 0.00 + 234.50 gives 1234.50. Costs alone at zero do not make the year empty,
        // so the last column is false.
        QTest::newRow("positive revenue, no costs")
            << dodiciMesi({ "1000.00", "0.00", "234.50" }) << Etichette { "1.234,", "50 ", "0,", "00 " }
            << QList<double> { 1234.5, 0 } << false;
        QTest::newRow("all zero") << dodiciMesi({}) << Etichette { "0,", "00 ", "0,", "00 " } << QList<double> { 0, 0 }
                                  << true;
        // Eleven times 83333.33 is 916666.63, and 83333.37 brings it to exactly 1000000.00. The
        // total crosses into a second thousands separator, and a lost cent would show as
        // 999.999,99 or 1.000.000,01.
        QTest::newRow("one million from twelve months")
            << dodiciMesi(
                   QStringList(11, QStringLiteral("83333.33")) << QStringLiteral("83333.37"), { "120.10", "0.20" })
            << Etichette { "1.000.000,", "00 ", "120,", "30 " } << QList<double> { 1000000, 120.3 } << false;
        // 1000.00 - 1250.40 gives -250.40. In a negative total the comma moves to the small part
        // and there is no blank at the end, so the split is "- 250" and ",40". The pie gets the
        // negative figures as they are.
        QTest::newRow("credit notes exceed sales")
            << dodiciMesi({ "1000.00", "-1250.40" }, { "-10.00" }) << Etichette { "- 250", ",40", "- 10", ",00" }
            << QList<double> { -250.4, -10 } << false;
        // Summed in binary floating point these read 2,00: 0.605 + 0.4 + 1 falls just below 2.005.
        QTest::newRow("summed on the digits")
            << dodiciMesi({ "0.605", "0.4", "1" }) << Etichette { "2,", "01 ", "0,", "00 " }
            << QList<double> { 2.005, 0 } << false;
        // An empty figure counts as zero and is not an error, unlike text that is no number, which
        // makes the whole answer fail.
        QTest::newRow("months without figures count as zero")
            << annoDi({ { "", "" }, { "10.00", "" }, { "", "5.00" } }) << Etichette { "10,", "00 ", "5,", "00 " }
            << QList<double> { 10, 5 } << false;
        // An answer without months is a valid empty year: the totals read zero and the year counts
        // as one without movements.
        QTest::newRow("no months") << annoDi({}) << Etichette { "0,", "00 ", "0,", "00 " } << QList<double> { 0, 0 }
                                   << true;
        QTest::newRow("a single month") << annoDi({ { "1500.00", "300.00" } })
                                        << Etichette { "1.500,", "00 ", "300,", "00 " } << QList<double> { 1500, 300 }
                                        << false;
    }
    void totals()
    {
        QFETCH(QByteArray, risposta);
        Banco b;
        QVERIFY(b.pronto());
        QVERIFY(b.attiva(risposta));
        // No box of any kind may remain, so each row's answer has to be accepted, the empty one
        // included.
        QCOMPARE(b.app->messageBoxes()->count(), 0);
        QTEST(b.etichette(), "etichette");
        QTEST(b.torta(), "torta");
        QTEST(b.vista->senzaMovimenti(), "senzaMovimenti");
        // One point per month received, in both series.
        const qsizetype mesi = risposta.count("<mese>");
        // The lists are not padded to twelve: the single-month row gives one point, and the row
        // with no months gives none.
        QCOMPARE(b.vista->categorie().size(), mesi);
        QCOMPARE(b.vista->serieRicavi().size(), mesi);
        QCOMPARE(b.vista->serieCosti().size(), mesi);
    }

    void verticalAxis_data()
    {
        QTest::addColumn<QByteArray>("risposta");
        QTest::addColumn<double>("minimo");
        QTest::addColumn<double>("massimo");
        QTest::addColumn<QStringList>("etichette");
        // With all figures at zero there is no range to divide, so a scale from 0 to 100 is
        // expected rather than one of no height.
        QTest::newRow("all zero: a fixed scale")
            << dodiciMesi({}) << 0.0 << 100.0 << QStringList { "0", "20", "40", "60", "80", "100" };
        QTest::newRow("no months") << annoDi({}) << 0.0 << 100.0 << QStringList { "0", "20", "40", "60", "80", "100" };
        // The axis follows the highest single month, 1000, not the total of 1234.50.
        QTest::newRow("only revenue") << dodiciMesi({ "1000.00", "0.00", "234.50" }) << 0.0 << 1000.0
                                      << QStringList { "0", "200", "400", "600", "800", "1.000" };
        // Costs of 450 are drawn at -450, so the bottom is the next tick beyond it, -500. With no
        // revenue the top is the zero line.
        QTest::newRow("only costs, below zero") << dodiciMesi({}, { "450.00", "89.90" }) << -500.0 << 0.0
                                                << QStringList { "-500", "-400", "-300", "-200", "-100", "0" };
        // The step is 2000. The highest month, 6100, needs 8000 as its top, and the deepest cost,
        // -1430, needs -2000 as its bottom. Zero is itself a tick.
        QTest::newRow("revenue and costs") << kAnnoRegistrato << -2000.0 << 8000.0
                                           << QStringList { "-2.000", "0", "2.000", "4.000", "6.000", "8.000" };
        QTest::newRow("a negative total") << dodiciMesi({ "1000.00", "-1250.40" }, { "-10.00" }) << -1500.0 << 1000.0
                                          << QStringList { "-1.500", "-1.000", "-500", "0", "500", "1.000" };
        // The largest cost is only 120.10, yet the bottom goes down a whole step to -20.000,
        // because both ends have to lie on ticks.
        QTest::newRow("large figures") << dodiciMesi(
            QStringList(11, QStringLiteral("83333.33")) << QStringLiteral("83333.37"), { "120.10", "0.20" })
                                       << -20000.0 << 100000.0
                                       << QStringList { "-20.000", "0", "20.000", "40.000", "60.000", "80.000",
                                              "100.000" };
        // The step is 0.10, so whole-number labels would all read 0; two decimals keep them
        // distinct.
        QTest::newRow("below a euro: cents")
            << dodiciMesi({ "0.30", "0.05" }) << 0.0 << 0.3 << QStringList { "0,00", "0,10", "0,20", "0,30" };
        // 600 already lies on a tick of step 200, so no further tick to 800 is added above it.
        QTest::newRow("a top on a tick stays the top") << dodiciMesi({ "600.00" }, { "89.90" }) << -200.0 << 600.0
                                                       << QStringList { "-200", "0", "200", "400", "600" };
    }
    void verticalAxis()
    {
        QFETCH(QByteArray, risposta);
        QFETCH(double, minimo);
        QFETCH(double, massimo);
        Banco b;
        QVERIFY(b.pronto());
        QVERIFY(b.attiva(risposta));
        QCOMPARE(b.vista->asseMinimo(), minimo);
        QCOMPARE(b.vista->asseMassimo(), massimo);
        QTEST(b.vista->etichetteTacche(), "etichette");

        // The ticks run evenly from end to end, one label each, and every month lies between the ends.
        const QList<double> tacche = b.vista->asse().tacche;
        QCOMPARE(tacche.size(), b.vista->etichetteTacche().size());
        QCOMPARE(tacche.first(), minimo);
        QCOMPARE(tacche.last(), massimo);
        // Taking the second tick is sound here: the first and last ticks have just matched two
        // different ends, so there are at least two.
        const double passo = tacche[1] - tacche[0];
        QVERIFY(passo > 0);
        // A tolerance is needed because a step such as 0.10 has no exact binary form, so equal
        // steps can differ in their last bits.
        for (qsizetype i = 1; i < tacche.size(); ++i)
            QVERIFY(qAbs(tacche[i] - tacche[i - 1] - passo) < 1e-9);
        // A point outside the ends would be drawn beyond the chart. With no months received there
        // is nothing to check and the loop does not run.
        for (const QVariant& v : b.vista->serieRicavi() + b.vista->serieCosti())
            QVERIFY(v.toDouble() >= minimo && v.toDouble() <= massimo);
    }

    void yearChangesLeaveTheLatestFigures()
    {
        // Four requests are expected in all: two from the activations and one for each year
        // change.
        Banco b;
        QVERIFY(b.pronto());
        // Two activations subscribe once: each year change then sends once.
        QVERIFY(b.attiva(kAnnoRegistrato));
        QVERIFY(b.attiva(kAnnoRegistrato));
        QCOMPARE(b.app->annoSelector()->iscritti(), 2); // the menu and the dashboard

        // The first change's answer is held back, so the second's overtakes it.
        b.rete.accoda(ReteRegistrata::trattenuto(dodiciMesi({ "111.11" }, { "11.11" })));
        // Answers are handed out in the order of the requests, so this one goes to the second year
        // change.
        b.rete.accoda(dodiciMesi({ "222.22" }, { "22.22" }));
        QSignalSpy risultati(b.vista->service(), &Servizio::result);
        b.app->annoSelector()->scegli(1);
        // Waits until the first change has really been sent. Otherwise the second could be sent
        // first and take the held-back answer.
        QTRY_COMPARE(b.inviate().size(), 3);
        QVERIFY(b.app->msgWait());
        b.app->annoSelector()->scegli(2);
        // The only result so far belongs to the second change, as the first answer is still held.
        // Releasing it earlier would let the answers arrive in order and test nothing.
        QTRY_COMPARE(risultati.count(), 1);
        b.rete.rilascia();
        // The late answer still comes through as a result. Waiting for it matters: the figures are
        // checked only once it has had its chance to overwrite them.
        QTRY_COMPARE(risultati.count(), 2);

        const QList<ReteRegistrata::Inviata> inviate = b.inviate();
        // A second subscription made by the second activation would send each change twice and
        // give six.
        QCOMPARE(inviate.size(), 4);
        QCOMPARE(valore(inviate[2], "anno"), QString::number(b.anno(1)));
        QCOMPARE(valore(inviate[3], "anno"), QString::number(b.anno(2)));
        QCOMPARE(b.app->annoContabile(), b.anno(2));
        // The answers did cross: the later send's answer came first.
        QCOMPARE(risultati[0][0].value<Risposta>().lista("mese").first().testo("totImp"), QStringLiteral("222.22"));
        // 111,11 here would mean that the late answer for the earlier year had replaced the
        // figures of the year now selected.
        QCOMPARE(b.etichette(), (Etichette { "222,", "22 ", "22,", "22 " }));
        QCOMPARE(b.torta(), (QList<double> { 222.22, 22.22 }));
        QCOMPARE(b.vista->serieRicavi().first().toDouble(), 222.22);
        // The waiting box has to be gone once both requests are answered, even though one of the
        // answers was not used.
        QVERIFY(!b.app->msgWait());
        QCOMPARE(b.app->messageBoxes()->count(), 0);
    }

    void failuresKeepTheFigures_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("corpo");
        QTest::addColumn<QString>("messaggio"); // a refusal shows the service's own message
        QTest::newRow("code -2") << 200 << FixtureServer::envelope("-2", "Errore interno")
                                 << QStringLiteral("Errore interno");
        QTest::newRow("code -1") << 200 << FixtureServer::envelope("-1", "Sessione scaduta")
                                 << QStringLiteral("Sessione scaduta");
        // A refusal without text falls back to the general message, so the user does not see an
        // empty box.
        QTest::newRow("code -1 without a message") << 200 << FixtureServer::envelope("-1") << Config::MSG_000;
        QTest::newRow("HTTP error") << 500 << QByteArray("Internal Server Error") << Config::MSG_000;
        // HTTP succeeds here, so the failure has to be found by reading the body.
        QTest::newRow("a body that is no answer")
            << 200 << QByteArray("<html><body>proxy</body></html>") << Config::MSG_000;
        // The code is a success and January's figure is good, but February's "1.234,50" is no
        // number. The answer is refused as a whole, so the 100.00 does not appear either.
        QTest::newRow("a figure that is no number") << 200 << dodiciMesi({ "100.00", "1.234,50" }) << Config::MSG_000;
    }
    void failuresKeepTheFigures()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, corpo);
        QFETCH(QString, messaggio);
        Banco b;
        QVERIFY(b.pronto());
        QVERIFY(b.attiva(kAnnoRegistrato));
        // Taken after a good answer, so the checks below can tell "kept" from "cleared" and from
        // "partly replaced".
        const Etichette prima = b.etichette();
        const QVariantList costi = b.vista->serieCosti();
        const QStringList tacche = b.vista->etichetteTacche();

        QVERIFY(b.attiva(esito(status, corpo)));
        QVERIFY(b.soloMessaggio(messaggio)); // the waiter has gone, the failure box stays
        // The panels stay on screen: a failure after a good answer does not go back to the waiting
        // state.
        QCOMPARE(b.vista->state(), Dashboard::STATO_MOSTRATO);
        QCOMPARE(b.etichette(), prima);
        QCOMPARE(b.torta(), (QList<double> { 40850.75, 6527.70 }));
        QCOMPARE(b.vista->serieCosti(), costi);
        // The axis is kept together with the series, since old points on a new scale would read
        // wrongly.
        QCOMPARE(b.vista->etichetteTacche(), tacche);
    }

    void firstAnswerAndTheStates_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("corpo");
        QTest::addColumn<QString>("stato");
        // A refusal is still an answer, so the state moves on even though there are no figures to
        // show.
        QTest::newRow("an error code shows the panels") << 200 << FixtureServer::envelope("-2") << "State1";
        // With a fault no answer arrived, so the state stays where it was before the request.
        QTest::newRow("a fault keeps the busy indicator") << 503 << QByteArray("down") << "wait";
    }
    void firstAnswerAndTheStates()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, corpo);
        Banco b;
        QVERIFY(b.pronto());
        QVERIFY(b.attiva(esito(status, corpo)));
        QVERIFY(b.soloMsg000());
        QTEST(b.vista->state(), "stato");
        // The labels are empty in both cases, not "0," and "00 ": a zero would claim a year
        // without movements.
        QCOMPARE(b.etichette(), Etichette());

        // The next year change asks again, and its answer shows the panels.
        b.app->messageBoxes()->top()->press(QStringLiteral("okayBtn"));
        // Made after the first outcome, so the wait below can only be ended by the answer to the
        // year change.
        QSignalSpy risultati(b.vista->service(), &Servizio::result);
        b.rete.accoda(kAnnoRegistrato);
        // Also shows that a failed first request leaves the dashboard subscribed to year changes,
        // so the user can recover without opening it again.
        b.app->annoSelector()->scegli(3);
        QVERIFY(risultati.wait());
        QCOMPARE(valore(b.inviate().last(), "anno"), QString::number(b.anno(3)));
        QCOMPARE(b.vista->state(), Dashboard::STATO_MOSTRATO);
        QCOMPARE(b.etichette(), (Etichette { "40.850,", "75 ", "6.527,", "70 " }));
    }

    // The dashboard's layout drawn offscreen for the bench's application, its first answer queued.
    static std::unique_ptr<QQuickView> disegnata(Banco& b, const QByteArray& risposta)
    {
        // Queued only: the request leaves when the caller invokes `init` on the root item, which
        // lets a test look at the waiting state first.
        b.rete.accoda(risposta);
        auto view = std::make_unique<QQuickView>();
        view->setResizeMode(QQuickView::SizeRootObjectToView);
        view->engine()->addImportPath(QStringLiteral("qrc:/qt/qml"));
        // Initial properties have to be set before the source is loaded. The view gets a plain
        // pointer to the application, so the bench has to outlive it; the tests declare the bench
        // first for that reason.
        view->setInitialProperties({ { QStringLiteral("app"), QVariant::fromValue(b.app.get()) } });
        view->setSource(QUrl(QStringLiteral("qrc:/qt/qml/Quillora/views/graph/Dashboard.qml")));
        // A QML error leaves the view in another state. Null is returned, so the caller's check
        // fails there instead of later on a missing root item.
        if (view->status() != QQuickView::Ready)
            return nullptr;
        view->resize(390, 1000);
        view->show();
        // Until the window is exposed, the layout may not have been sized or drawn, and the
        // positions read by the tests would mean nothing.
        if (!QTest::qWaitForWindowExposed(view.get()))
            return nullptr;
        return view;
    }
    // The vertical axis's labels as drawn, bottom first, each with where it stands; empty when one
    // is missing or hidden.
    static QList<std::pair<QString, double>> taccheDisegnate(QQuickItem* area, qsizetype quante)
    {
        QList<std::pair<QString, double>> out;
        for (qsizetype i = 0; i < quante; ++i) {
            QQuickItem* tacca = figlio(area, QStringLiteral("tacca%1").arg(i));
            if (!tacca || !tacca->isVisible())
                return {};
            // The position is relative to the label's parent, so it can be compared only between
            // labels of the same parent; y grows downwards.
            out.append({ tacca->property("text").toString(), tacca->y() });
        }
        return out;
    }

    void layoutShowsTheFigures()
    {
        Banco b;
        QVERIFY(b.pronto());
        // Set before the layout is loaded, so a warning printed while loading, such as a failed
        // binding, fails the test as well. It lasts until the end of this test function.
        QTest::failOnWarning(QRegularExpression(QStringLiteral(".+")));
        const std::unique_ptr<QQuickView> view = disegnata(b, kAnnoRegistrato);
        QVERIFY(view);
        QQuickItem* root = view->rootObject();
        QCOMPARE(root->property("titolo").toString(), QStringLiteral("Cruscotto"));
        auto* attesa = root->findChild<QQuickItem*>(QStringLiteral("attesa"));
        auto* scorrimento = root->findChild<QQuickItem*>(QStringLiteral("scorrimento"));
        QVERIFY(attesa && scorrimento);
        // Before `init` the busy indicator shows and the figures are hidden. This has to be
        // checked now, because the queued answer changes both.
        QVERIFY(attesa->isVisible());
        QVERIFY(!scorrimento->isVisible());

        // `init` is a function of the QML root, reachable only by name. The call returns false if
        // it does not exist.
        QVERIFY(QMetaObject::invokeMethod(root, "init"));
        QTRY_COMPARE_WITH_TIMEOUT(root->state(), QStringLiteral("State1"), 10000);
        QVERIFY(!attesa->isVisible());
        QVERIFY(scorrimento->isVisible());

        // Both totals contain parts named "grande" and "piccolo", so the block has to be found
        // first and the part within it. A missing item gives "<missing>", which fails the
        // comparison instead of crashing on a null pointer.
        auto testo = [root](const char* totale, const char* parte) {
            auto* blocco = root->findChild<QQuickItem*>(QString::fromLatin1(totale));
            auto* label = blocco ? blocco->findChild<QQuickItem*>(QString::fromLatin1(parte)) : nullptr;
            return label ? label->property("text").toString() : QStringLiteral("<missing>");
        };
        QCOMPARE(testo("totaleRicavi", "grande"), QStringLiteral("40.850,"));
        QCOMPARE(testo("totaleRicavi", "piccolo"), QStringLiteral("75 "));
        QCOMPARE(testo("totaleCosti", "grande"), QStringLiteral("6.527,"));
        QCOMPARE(testo("totaleCosti", "piccolo"), QStringLiteral("70 "));
        // A screen reader hears each total's caption and its whole figure.
        QAccessibleInterface* ricavi
            = QAccessible::queryAccessibleInterface(root->findChild<QQuickItem*>(QStringLiteral("totaleRicavi")));
        QVERIFY(ricavi);
        QCOMPARE(ricavi->text(QAccessible::Name), QStringLiteral("Ricavi"));
        // The two parts are joined into one figure without the trailing blank doubling: "40.850,"
        // and "75 " become "40.850,75 euro".
        QCOMPARE(ricavi->text(QAccessible::Description), QStringLiteral("40.850,75 euro"));

        // The chart wrappers got the figures, and drew a point or a slice for each.
        auto* torta = root->findChild<QQuickItem*>(QStringLiteral("torta"));
        auto* area = root->findChild<QQuickItem*>(QStringLiteral("area"));
        QVERIFY(torta && area);
        QList<double> fette;
        for (const QVariant& v : torta->property("dati").toList())
            fette.append(v.toMap().value(QStringLiteral("dato")).toDouble());
        QCOMPARE(fette, (QList<double> { 40850.75, 6527.70 }));
        // `dati` shows what was passed in and `fette` how many slices came of it, so data that
        // arrives but is not drawn is caught too.
        QCOMPARE(torta->property("fette").toInt(), 2);
        QCOMPARE(area->property("categorie").toStringList(),
            (QStringList { "G", "F", "M", "A", "M", "G", "L", "A", "S", "O", "N", "D" }));
        // Index 4 is May, whose cost of 300 has to reach the chart with its sign already turned.
        QCOMPARE(area->property("sotto").toList().at(4).toDouble(), -300.0);
        QCOMPARE(area->property("puntiSopra").toInt(), 12);
        QCOMPARE(area->property("puntiSotto").toInt(), 12);
        // Every month is labelled, the repeated initials too.
        QStringList etichette;
        // Looked up by position, because initials such as "G", "M" and "A" occur more than once.
        for (int i = 0; i < 12; ++i) {
            QQuickItem* etichetta = figlio(area, QStringLiteral("categoria%1").arg(i));
            QVERIFY(etichetta && etichetta->isVisible());
            etichette.append(etichetta->property("text").toString());
        }
        QCOMPARE(etichette, area->property("categorie").toStringList());

        // The pie, not the text of an empty year; the axis labelled as the logic chose it.
        QVERIFY(torta->isVisible());
        QVERIFY(!root->findChild<QQuickItem*>(QStringLiteral("senzaMovimenti"))->isVisible());
        QStringList tacche;
        // Six is the number of ticks this year's figures give, -2000 to 8000 in steps of 2000. A
        // missing or hidden label leaves the list empty, and the comparison below fails.
        for (const auto& [testo, y] : taccheDisegnate(area, 6))
            tacche.append(testo);
        QCOMPARE(tacche, (QStringList { "-2.000", "0", "2.000", "4.000", "6.000", "8.000" }));
    }

    void newUserLayout()
    {
        Banco b;
        QVERIFY(b.pronto());
        QTest::failOnWarning(QRegularExpression(QStringLiteral(".+")));
        const std::unique_ptr<QQuickView> view = disegnata(b, dodiciMesi({}));
        QVERIFY(view);
        QQuickItem* root = view->rootObject();
        QVERIFY(QMetaObject::invokeMethod(root, "init"));
        QTRY_COMPARE_WITH_TIMEOUT(root->state(), QStringLiteral("State1"), 10000);

        // The totals read zero, and a text names the year in place of the blank pie.
        auto* ricavi = root->findChild<QQuickItem*>(QStringLiteral("totaleRicavi"));
        QVERIFY(ricavi);
        QCOMPARE(ricavi->findChild<QQuickItem*>(QStringLiteral("grande"))->property("text").toString(), "0,");
        QCOMPARE(ricavi->findChild<QQuickItem*>(QStringLiteral("piccolo"))->property("text").toString(), "00 ");
        auto* torta = root->findChild<QQuickItem*>(QStringLiteral("torta"));
        auto* senza = root->findChild<QQuickItem*>(QStringLiteral("senzaMovimenti"));
        QVERIFY(torta && senza);
        QVERIFY(!torta->isVisible());
        QVERIFY(senza->isVisible());
        // A text item can be visible and still take no space, so its height is checked as well.
        QVERIFY(senza->height() > 0);
        QCOMPARE(senza->property("text").toString(),
            QStringLiteral("Nessun ricavo né costo registrato nel %1").arg(b.app->annoContabile()));

        // Six distinct labels from the bottom up, each higher than the one before, the zero line
        // at the lowest, and every month still labelled.
        auto* area = root->findChild<QQuickItem*>(QStringLiteral("area"));
        QVERIFY(area);
        const QList<std::pair<QString, double>> tacche = taccheDisegnate(area, 6);
        QCOMPARE(tacche.size(), 6);
        // The helper looks only for the labels it is asked for, so a seventh has to be ruled out
        // here.
        QVERIFY(!figlio(area, QStringLiteral("tacca6")));
        QStringList testi;
        for (qsizetype i = 0; i < tacche.size(); ++i) {
            testi.append(tacche[i].first);
            // Window coordinates grow downwards, so a higher label has the smaller y. Equal
            // positions fail too, which catches labels drawn on top of each other.
            if (i > 0)
                QVERIFY(tacche[i].second < tacche[i - 1].second);
        }
        QCOMPARE(testi, (QStringList { "0", "20", "40", "60", "80", "100" }));
        QQuickItem* zero = figlio(area, QStringLiteral("lineaZero"));
        QQuickItem* taccaZero = figlio(area, QStringLiteral("tacca0"));
        QVERIFY(zero && zero->isVisible() && zero->width() > 0);
        // Centres are compared because the line and the label differ in height. Less than one unit
        // of difference allows for rounding to pixels.
        QVERIFY(qAbs((zero->y() + zero->height() / 2) - (taccaZero->y() + taccaZero->height() / 2)) < 1);
        for (int i = 0; i < 12; ++i) {
            QQuickItem* mese = figlio(area, QStringLiteral("categoria%1").arg(i));
            QVERIFY(mese && mese->isVisible());
            // The name was sent in the answer, cut to its initial by the logic and drawn by the
            // layout, so this follows the text along the whole way.
            QCOMPARE(mese->property("text").toString(), kMesi.at(i).left(1));
        }
    }
};

// Supplies `main`, which creates the application object and runs the private slots, each once per
// row of its `_data` function. The include after it is needed because a class with Q_OBJECT is
// defined in a source file.
QTEST_MAIN(TestDashboard)
#include "tst_dashboard.moc"
