// The statistics charts beside the dashboard, against the recording network: each sends its
// action with the selected year on every activation and again on every year change; the VAT
// summary groups one answer into the year, quarters and months; the three-year chart's tag
// request; the pies' key rows; a refusal or an empty year.

#include "AnnoContabile.h"
#include "BancoSchermi.h"
#include "Config.h"
#include "FixtureServer.h"
#include "QuilloraSmartphone.h"
#include "Servizio.h"
#include "views/graph/UltimiTreAnni.h"
#include "views/graph/XCliente.h"
#include "views/graph/XFornitore.h"
#include "views/graph/XIva.h"
#include "views/graph/XMese.h"

#include <QColor>
#include <QSignalSpy>
#include <QTest>

#include <functional>
#include <memory>

namespace {
// Chart requests are picked out of the recorded ones by this path. The tag request goes to
// "/Tag.do", so it never enters the counts taken through `diagrammi()`.
const QString kDiagrammi = QStringLiteral("/GestioneDiagrammi.do");

// Twelve `mese` elements with the given children (one text per month, January first).
QByteArray mesi(const QString& codice, const QList<std::pair<QString, QStringList>>& campi)
{
    static const QStringList nomi { "Gennaio", "Febbraio", "Marzo", "Aprile", "Maggio", "Giugno", "Luglio", "Agosto",
        "Settembre", "Ottobre", "Novembre", "Dicembre" };
    QString payload;
    // `m` counts from 0 for the lists, while the answer numbers its months from 1.
    for (int m = 0; m < 12; ++m) {
        payload += QStringLiteral("<mese><numero>%1</numero><nome>%2</nome>").arg(m + 1).arg(nomi[m]);
        // A list shorter than twelve is padded with "0.00": { "1" } gives January 1 and eleven
        // zero months, and an empty list gives a whole year of zeros.
        for (const auto& [nome, valori] : campi)
            payload += QStringLiteral("<%1>%2</%1>").arg(nome, valori.value(m, QStringLiteral("0.00")));
        payload += QStringLiteral("</mese>");
    }
    return FixtureServer::envelope(codice, {}, payload);
}

// Each tuple is type, month and amount, all kept as text so that a test can send an unknown type
// or a month outside 1 to 12. An empty list gives an envelope without any `datiIva`.
QByteArray iva(const QList<std::tuple<QString, QString, QString>>& elementi)
{
    QString payload;
    for (const auto& [tipo, mese, importo] : elementi)
        payload += QStringLiteral("<datiIva><tipo>%1</tipo><mese>%2</mese><importo>%3</importo></datiIva>")
                       .arg(tipo, mese, importo);
    return FixtureServer::envelope(Config::ACTION_DI_DATI_IVA, {}, payload);
}

// The amount goes in as raw text, which lets a test send one that is not a number.
QByteArray voci(const QString& codice, const QList<std::pair<QString, QString>>& elementi)
{
    QString payload;
    for (const auto& [nome, data] : elementi)
        payload += QStringLiteral("<voce><nome>%1</nome><data>%2</data><quanti>1</quanti></voce>").arg(nome, data);
    return FixtureServer::envelope(codice, {}, payload);
}

// Stores every literal as a double, whole numbers included, so that a whole series can be compared
// in one check.
QVariantList numeri(std::initializer_list<double> valori)
{
    QVariantList out;
    for (double v : valori)
        out.append(v);
    return out;
}
} // namespace

class TestStatistiche : public QObject {
    Q_OBJECT

    // A signed-in application on the recording network and one chart built with it.
    template <typename Vista> struct Banco : BancoSchermi {
        // Stays null when the sign-in fails. As a member of the derived struct it is destroyed
        // before the members of `BancoSchermi`, so the chart goes before the bench it was built
        // on.
        std::unique_ptr<Vista> vista;

        Banco()
        {
            if (!accesso())
                return;
            vista = std::make_unique<Vista>();
            vista->setApp(app.get());
        }
        // Activates the chart with these answers queued and waits until they are handled.
        [[nodiscard]] bool attiva(const QList<QByteArray>& risposte)
        {
            // The answers must be queued before `init()` sends anything, and in the order in which
            // the chart makes its requests.
            for (const QByteArray& r : risposte)
                rete.accoda(r);
            vista->init();
            return inQuiete();
        }
        [[nodiscard]] QList<ReteRegistrata::Inviata> diagrammi() const { return inviate(kDiagrammi); }
        // The year shown at this position of the selector, read from its label. The index must
        // exist in the list.
        [[nodiscard]] int anno(int indice) const
        {
            return app->annoSelector()->lista().at(indice).toMap().value(QStringLiteral("label")).toInt();
        }
    };

    // Opens a chart, changes the year twice, and checks each send: the action, then the year.
    // `prima`: what each activation gets before the chart's own answer (the tag list's).
    template <typename Vista>
    void richiesteDi(const QString& azione, const QByteArray& risposta, const QList<QByteArray>& prima = {})
    {
        Banco<Vista> b;
        // Null here means that the sign-in failed. A failed check returns from this helper only,
        // so the calling slot still goes on to its next chart.
        QVERIFY(b.vista);
        // Taken before the selector moves, because it is compared later with the year of the first
        // request.
        const QString annoIniziale = QString::number(b.app->annoContabile());
        QVERIFY(b.attiva(prima + QList<QByteArray> { risposta }));
        // A second activation subscribes no second time.
        QVERIFY(b.attiva(prima + QList<QByteArray> { risposta }));
        QVERIFY2(b.vista->state() == Statistica::STATO_MOSTRATO, qPrintable(azione + u' ' + b.messaggi().join(u'|')));
        // Only the chart's own answer is queued, without `prima`: a year change does not ask for
        // the tags again.
        b.rete.accoda(risposta);
        b.app->annoSelector()->scegli(1);
        QVERIFY(b.inQuiete());
        const QList<ReteRegistrata::Inviata> inviate = b.diagrammi();
        // Two activations and one year change make three. Had the second activation subscribed
        // again, the year change would have sent twice and the count would be four.
        QCOMPARE(inviate.size(), 3);
        for (const ReteRegistrata::Inviata& q : inviate)
            QCOMPARE(q.azione(), azione);
        QCOMPARE(inviate[0].valore("anno"), annoIniziale);
        // Makes sure that entry 1 really is another year; otherwise the next two checks would pass
        // even if the change were ignored.
        QVERIFY(QString::number(b.anno(1)) != annoIniziale);
        QCOMPARE(inviate[2].valore("anno"), QString::number(b.anno(1)));
        QCOMPARE(b.vista->anno(), QString::number(b.anno(1)));
        // The token stays the same from the first send to the one after the year change, while the
        // user id only has to be present.
        QCOMPARE(inviate[2].valore("token"), inviate[0].valore("token"));
        QVERIFY(!inviate[2].valore("idUtenteInLavorazione").isEmpty());
    }

private slots:
    void everyChartQueriesOnActivationAndYearChange()
    {
        richiesteDi<XMese>(Config::ACTION_DI_TOTAL, mesi(Config::ACTION_DI_TOTAL, { { "ricavi", { "1" } } }));
        // This chart asks for its tags at each activation, so an empty tag answer has to be queued
        // ahead of the figures both times.
        richiesteDi<UltimiTreAnni>(Config::ACTION_DI_LAST_YEAR,
            mesi(Config::ACTION_DI_LAST_YEAR, { { "ricavi", { "1" } } }),
            { FixtureServer::envelope(Config::ACTION_TAG_LIST) });
        richiesteDi<XIva>(Config::ACTION_DI_DATI_IVA, iva({ { "E", "1", "10.00" } }));
        richiesteDi<XCliente>(Config::ACTION_DI_XCLIENTE, voci(Config::ACTION_DI_XCLIENTE, { { "Rossi", "10.00" } }));
        richiesteDi<XFornitore>(
            Config::ACTION_DI_XFORNITORE, voci(Config::ACTION_DI_XFORNITORE, { { "Bianchi", "10.00" } }));
    }

    void xMeseMirrorsTheCosts()
    {
        Banco<XMese> b;
        QVERIFY(b.attiva({ mesi(Config::ACTION_DI_TOTAL,
            { { "ricavi", { "1200.50", "0.00", "300" } }, { "costi", { "500.00", "0.00", "-20" } } }) }));
        QCOMPARE(b.vista->categorie(), QStringList({ "G", "F", "M", "A", "M", "G", "L", "A", "S", "O", "N", "D" }));
        QCOMPARE(b.vista->serieRicavi().mid(0, 3), numeri({ 1200.5, 0, 300 }));
        // Costs are drawn with the sign turned: 500.00 becomes -500, and a negative cost of -20
        // rises above zero as 20. The revenues checked above keep their sign.
        QCOMPARE(b.vista->serieCosti().mid(0, 3), numeri({ -500, 0, 20 }));
        QVERIFY(!b.vista->senzaDati());
        // The axis holds every figure and zero.
        QVERIFY(b.vista->asseMinimo() <= -500 && b.vista->asseMassimo() >= 1200.5);
        QCOMPARE(b.vista->etichetteTacche().size(), b.vista->tacche().size());
        // `invertData` is called on the class, without a chart. It turns the sign for the costs'
        // "yValue", hands back the month name for "xValue", and gives an invalid variant for a
        // field it does not know.
        QCOMPARE(XMese::invertData(XMese::Costi, { { "costi", "500" } }, "yValue"), QVariant(-500.0));
        QCOMPARE(XMese::invertData(XMese::Ricavi, { { "nome", "Marzo" } }, "xValue"), QVariant("Marzo"));
        QVERIFY(!XMese::invertData(XMese::Ricavi, { { "ricavi", "1" } }, "zValue").isValid());
    }

    void aYearWithoutFiguresSaysSo()
    {
        Banco<XMese> b;
        // The empty lists become twelve months of 0.00, so this is a complete answer whose figures
        // are all zero. The chart therefore counts as shown and reports the missing data itself.
        QVERIFY(b.attiva({ mesi(Config::ACTION_DI_TOTAL, { { "ricavi", {} }, { "costi", {} } }) }));
        QCOMPARE(b.vista->state(), Statistica::STATO_MOSTRATO);
        QVERIFY(b.vista->senzaDati());
        QCOMPARE(b.vista->testoSenzaDati(), QStringLiteral("Nessun dato per l'anno %1").arg(b.app->annoContabile()));
        QCOMPARE(b.vista->serieRicavi().size(), 12); // the empty chart keeps its months
    }

    void aRefusalLeavesAFreshChartWaiting()
    {
        Banco<XMese> b;
        // The code "-1" makes the answer a refusal. The chart has nothing earlier to show, so it
        // stays waiting, the server's text is reported and the waiter must be gone.
        QVERIFY(b.attiva({ FixtureServer::envelope("-1", "Anno contabile non valido.") }));
        QCOMPARE(b.vista->state(), Schermata::STATO_ATTESA);
        QCOMPARE(b.messaggi(), QStringList { "Attenzione: Anno contabile non valido." });
        QVERIFY(!b.waiter());
    }

    void anUnreadableFigureChangesNothing()
    {
        Banco<XCliente> b;
        QVERIFY(b.attiva({ voci(Config::ACTION_DI_XCLIENTE, { { "Rossi", "10.00" } }) }));
        // "dieci" cannot be read as an amount. The whole answer is dropped, so the Rossi item of
        // the first activation is still there and the user gets the general message.
        QVERIFY(b.attiva({ voci(Config::ACTION_DI_XCLIENTE, { { "Verdi", "dieci" } }) }));
        QCOMPARE(b.vista->voci().size(), 1);
        QCOMPARE(b.vista->voci().first().toMap().value("nome"), QVariant("Rossi"));
        QCOMPARE(b.messaggi(), QStringList { "Attenzione: " + Config::MSG_000 });
    }

    void vatGroupedFromOneAnswer()
    {
        Banco<XIva> b;
        // Set before the activation, so that `dati()` can be compared with the yearly set further
        // down.
        b.vista->setPeriodo(XIva::ANNUALE);
        QVERIFY(b.attiva({ iva({ { "E", "3", "100" }, { "E", "4", "50" }, { "U", "3", "30" }, { "U", "12", "20" },
            { "X", "5", "7" }, { "E", "0", "1" }, { "U", "13", "2" } }) }));
        // Flattens one entry to "label entrate uscite", so that a single comparison covers all
        // three values. Whole sums print without decimals, as in "M 100 30".
        const auto voce = [](const QVariantList& set, int i) {
            const QVariantMap m = set.at(i).toMap();
            return QStringLiteral("%1 %2 %3")
                .arg(m.value("label").toString())
                .arg(m.value("importoEntrate").toDouble())
                .arg(m.value("importoUscite").toDouble());
        };
        // "X" counts in the year's entrate only; month 0 in the first quarter, 13 in the fourth,
        // neither in a month.
        QCOMPARE(b.vista->datiAnnuali().size(), 1);
        // Entrate are 100 + 50 + 7 + 1 = 158, with the 7 of type "X" and the 1 of month 0. Uscite
        // are 30 + 20 + 2 = 52, with the 2 of month 13.
        QCOMPARE(voce(b.vista->datiAnnuali(), 0), QStringLiteral("Anno: %1 158 52").arg(b.app->annoContabile()));
        QCOMPARE(b.vista->datiTrimestrali().size(), 4);
        // March's 100 plus the 1 of month 0 gives 101.
        QCOMPARE(voce(b.vista->datiTrimestrali(), 0), QStringLiteral("1° Trim. 101 30"));
        // The 7 of type "X" belongs to May, yet this quarter holds only April's 50.
        QCOMPARE(voce(b.vista->datiTrimestrali(), 1), QStringLiteral("2° Trim. 50 0"));
        QCOMPARE(voce(b.vista->datiTrimestrali(), 2), QStringLiteral("3° Trim. 0 0"));
        // December's 20 plus the 2 of month 13 gives 22.
        QCOMPARE(voce(b.vista->datiTrimestrali(), 3), QStringLiteral("4° Trim. 0 22"));
        QCOMPARE(b.vista->datiMensili().size(), 12);
        // The monthly set is indexed from 0, so index 2 is March.
        QCOMPARE(voce(b.vista->datiMensili(), 2), QStringLiteral("M 100 30"));
        QCOMPARE(voce(b.vista->datiMensili(), 3), QStringLiteral("A 50 0"));
        QCOMPARE(voce(b.vista->datiMensili(), 4), QStringLiteral("M 0 0"));
        // January and December stay free of the out-of-range months: 0 here, and 20 rather than 22
        // in the next check.
        QCOMPARE(voce(b.vista->datiMensili(), 0), QStringLiteral("G 0 0"));
        QCOMPARE(voce(b.vista->datiMensili(), 11), QStringLiteral("D 0 20"));
        QCOMPARE(b.vista->dati(), b.vista->datiAnnuali());

        // The periods switch from the answer at hand: nothing is sent.
        const qsizetype inviate = b.diagrammi().size();
        b.vista->setPeriodo(XIva::MENSILE);
        QCOMPARE(b.vista->categorie(), QStringList({ "G", "F", "M", "A", "M", "G", "L", "A", "S", "O", "N", "D" }));
        QCOMPARE(b.vista->serieEntrate().mid(2, 2), numeri({ 100, 50 }));
        b.vista->setPeriodo(XIva::TRIMESTRALE);
        QCOMPARE(b.vista->categorie(), QStringList({ "1° Trim.", "2° Trim.", "3° Trim.", "4° Trim." }));
        QCOMPARE(b.vista->serieUscite(), numeri({ 30, 0, 0, 22 }));
        b.vista->setPeriodo(QStringLiteral("settimanale")); // no such period: nothing changes
        QCOMPARE(b.vista->periodo(), XIva::TRIMESTRALE);
        // Lets pending work finish first, so that a request sent late by one of the switches would
        // still be counted.
        QVERIFY(b.inQuiete());
        QCOMPARE(b.diagrammi().size(), inviate);

        // A year change queries again and keeps the period.
        b.rete.accoda(iva({ { "E", "7", "5" } }));
        b.app->annoSelector()->scegli(1);
        QVERIFY(b.inQuiete());
        QCOMPARE(b.diagrammi().size(), inviate + 1);
        QCOMPARE(b.vista->periodo(), XIva::TRIMESTRALE);
        // July falls in the third quarter. The sums of the earlier answer are gone, not added to.
        QCOMPARE(b.vista->serieEntrate(), numeri({ 0, 0, 5, 0 }));
        QCOMPARE(voce(b.vista->datiAnnuali(), 0), QStringLiteral("Anno: %1 5 0").arg(b.anno(1)));
    }

    void vatWithoutElementsStaysWaiting()
    {
        Banco<XIva> b;
        // An answer without a single element is no refusal: no message appears, but the chart does
        // not count as shown either.
        QVERIFY(b.attiva({ iva({}) }));
        QCOMPARE(b.vista->state(), Schermata::STATO_ATTESA);
        QVERIFY(b.messaggi().isEmpty());
        QVERIFY(!b.waiter());
        // A single element counts as a list of one; all zeros is a year without figures.
        QVERIFY(b.attiva({ iva({ { "E", "1", "0.00" } }) }));
        QCOMPARE(b.vista->state(), Statistica::STATO_MOSTRATO);
        QVERIFY(b.vista->senzaDati());
    }

    void threeYearsAndTheirTags()
    {
        Banco<UltimiTreAnni> b;
        // The tag request goes first and without the waiter; its "-1" is a failure even when the
        // chart loads.
        QVERIFY(b.attiva({ FixtureServer::envelope("-1", "Etichette non disponibili."),
            mesi(Config::ACTION_DI_LAST_YEAR,
                { { "ricavi", { "10" } }, { "ricaviAnnoPrecedente", { "20" } },
                    { "ricaviDueAnniPrima", { "30" } } }) }));
        const QList<ReteRegistrata::Inviata> tag = b.inviate(QStringLiteral("/Tag.do"));
        QCOMPARE(tag.size(), 1);
        QCOMPARE(tag[0].azione(), Config::ACTION_TAG_LIST);
        // The refused tags do not keep the chart from loading; they only leave the message checked
        // next.
        QCOMPARE(b.vista->state(), Statistica::STATO_MOSTRATO);
        QCOMPARE(b.messaggi(), QStringList { "Attenzione: Etichette non disponibili." });
        const int anno = b.app->annoContabile();
        // The names run from the selected year backwards, and the series follow the same order: 10
        // for that year, then 20, then 30 for two years before.
        QCOMPARE(b.vista->nomiSerie(),
            QStringList({ QString::number(anno), QString::number(anno - 1), QString::number(anno - 2) }));
        QCOMPARE(b.vista->serie().size(), 3);
        QCOMPARE(b.vista->serie()[0].toList().first(), QVariant(10.0));
        QCOMPARE(b.vista->serie()[2].toList().first(), QVariant(30.0));
        QCOMPARE(b.vista->categorie().size(), 12);

        // Another negative code of the tag answer passes silently.
        Banco<UltimiTreAnni> c;
        // The text is the same as in the first half and only the code differs, so it is the code
        // that decides whether the user sees a message.
        QVERIFY(c.attiva({ FixtureServer::envelope("-2", "Etichette non disponibili."),
            mesi(Config::ACTION_DI_LAST_YEAR, { { "ricavi", { "10" } } }) }));
        QVERIFY(c.messaggi().isEmpty());

        // A year change sends only the main request.
        c.rete.accoda(mesi(Config::ACTION_DI_LAST_YEAR, { { "ricavi", { "10" } } }));
        c.app->annoSelector()->scegli(1);
        QVERIFY(c.inQuiete());
        // The one tag request is that of the activation; the two chart requests are the activation
        // and the year change.
        QCOMPARE(c.inviate(QStringLiteral("/Tag.do")).size(), 1);
        QCOMPARE(c.diagrammi().size(), 2);
    }

    void pieKeyRows()
    {
        Banco<XCliente> b;
        QVERIFY(b.attiva({ voci(Config::ACTION_DI_XCLIENTE,
            { { "Rossi S.r.l.", "1300.00" }, { "Bianchi", "300.50" }, { "Altri", "100.00" } }) }));
        const QVariantList righe = b.vista->listaClienti();
        // The key has a row for each item, followed by a fixed number of blank ones.
        QCOMPARE(righe.size(), 3 + XControparte::righeVuote);
        QCOMPARE(righe[0].toMap().value("label"), QVariant("Rossi S.r.l."));
        QCOMPARE(righe[0].toMap().value("data"), QVariant(QStringLiteral("1.300,00 €")));
        QCOMPARE(righe[1].toMap().value("data"), QVariant(QStringLiteral("300,50 €")));
        QCOMPARE(righe[2].toMap().value("label"), QVariant("Altri"));
        // Colours are taken from the palette by row position, so the third item gets entry 2.
        QCOMPARE(righe[0].toMap().value("color").value<QColor>(), XControparte::tavolozza().at(0));
        QCOMPARE(righe[2].toMap().value("color").value<QColor>(), XControparte::tavolozza().at(2));
        // A blank row must have no valid colour or amount, while its label only has to read as
        // empty text.
        for (qsizetype i = 3; i < righe.size(); ++i) {
            QVERIFY(!righe[i].toMap().value("color").isValid());
            QCOMPARE(righe[i].toMap().value("label").toString(), QString());
            QVERIFY(!righe[i].toMap().value("data").isValid());
        }
        // The blank rows belong to the key alone; the pie keeps its three items and three colours.
        QCOMPARE(b.vista->voci().size(), 3);
        QCOMPARE(b.vista->colori().size(), 3);
        // A fill that is no single colour gives a row without colour.
        b.vista->occ({ QColor(), QColor(Qt::red) });
        // The first fill passed to `occ` is an invalid colour, so row 0 loses its palette colour,
        // while row 1 takes the red.
        QVERIFY(!b.vista->listaClienti()[0].toMap().value("color").isValid());
        QCOMPARE(b.vista->listaClienti()[1].toMap().value("color").value<QColor>(), QColor(Qt::red));

        // No items: an empty pie, the nine blank rows, and the year's text.
        QVERIFY(b.attiva({ voci(Config::ACTION_DI_XCLIENTE, {}) }));
        // The empty answer replaces the three items of the first activation, unlike an unreadable
        // one, which leaves them in place.
        QCOMPARE(b.vista->voci().size(), 0);
        QCOMPARE(b.vista->listaClienti().size(), XControparte::righeVuote);
        QVERIFY(b.vista->senzaDati());
    }
};

// Supplies the `main` that runs each private slot as a test of its own. Every slot builds its own
// bench, so none relies on what another left behind.
QTEST_MAIN(TestStatistiche)
#include "tst_statistiche.moc"
