// The price list's two screens on the recording network: the list's query (the search text in
// both parameters, none for an empty box), browse mode opening the editor, picker mode handing
// back the tapped entry (and an empty object for the add button and Back), and the entry editor:
// a new entry's price and default rate, an entry whose rate the list lacks, a save and a deletion
// that pop back to a list built afresh, a refused save that keeps the form, and a no that sends
// nothing. The pick filling a line is tested with the line entry (tst_itemdetail).

#include "BancoSchermi.h"
#include "Config.h"
#include "FixtureServer.h"
#include "ListinoDettaglio.h"
#include "ListinoLista.h"
#include "MessageBox.h"
#include "MessageBoxLayer.h"
#include "Navigatore.h"
#include "QuilloraSmartphone.h"
#include "RigheModel.h"

#include <QSignalSpy>
#include <QTest>
#include <QtQml/QQmlExtensionPlugin>

// The plugin is linked statically, so this reference keeps it in the executable. Without it the
// linker may drop the plugin, and its QML types would not be registered.
Q_IMPORT_QML_PLUGIN(QuilloraPlugin)

// A line entry as the content stack sees one: kept alive while covered, it records what it is
// handed back.
class ChiamanteListino : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;
    Q_INVOKABLE void init() { }
    // Appends instead of overwriting, so a hand-back delivered twice shows up as two entries. It
    // is invokable so that it can be reached by name through the meta-object.
    Q_INVOKABLE void gestioneRitornoVoceDettaglio(const QVariant& ritorno) { ritorni.append(ritorno); }

    QVariantList ritorni;
};

namespace {
const QString kPath = QStringLiteral("/Listino.do");

// The keys double as the XML element names in pagina(), so a row read from the list model can be
// compared with this map directly. For n = 1 the id is "11" and the description "Consulenza 1";
// the angle brackets in the text check that markup characters survive the trip.
QVariantMap voce(int n, const QString& idIva = QStringLiteral("22"))
{
    return { { "idListino", QString::number(10 + n) }, { "descrizione", QStringLiteral("Consulenza %1").arg(n) },
        { "testo", QStringLiteral("Ora di consulenza <tecnica> %1").arg(n) }, { "importo", "65.00" },
        { "idIva", idIva }, { "desIva", "22%" } };
}

// Builds the answer to a list query: page 1 of 1, with one listino element for each map. An empty
// list leaves just the two page counters, which is a valid answer with no rows.
QByteArray pagina(const QList<QVariantMap>& righe)
{
    QString payload = QStringLiteral("<pagina>1</pagina><pagine>1</pagine>");
    for (const QVariantMap& r : righe) {
        payload += QStringLiteral("<listino>");
        // The value is escaped because "<tecnica>" would otherwise be parsed as an element. Key
        // and value go in with a single arg() call, so a placeholder inside a value is not
        // substituted again.
        for (auto it = r.cbegin(); it != r.cend(); ++it)
            payload += QStringLiteral("<%1>%2</%1>").arg(it.key(), it.value().toString().toHtmlEscaped());
        payload += QStringLiteral("</listino>");
    }
    return FixtureServer::envelope(Config::ACTION_LS_LIST, {}, payload);
}

// Full decoding is needed because the default leaves a percent sign as %25, and " sito 50%_ "
// would then not match. An absent parameter also gives an empty string, so absence has to be
// tested with hasQueryItem().
QString valore(const QUrlQuery& q, const char* nome)
{
    return q.queryItemValue(QString::fromLatin1(nome), QUrl::FullyDecoded);
}

// Offers the rates 22 and 4, with 4 as the profile's own. As 4 is not the first in the list, a new
// entry that simply took the first rate would fail newEntryTakesDefaults().
BancoSchermi::Profilo profilo()
{
    BancoSchermi::Profilo p;
    p.liste = QStringLiteral("<ivaXCombo><data>22</data><label>IVA 22%</label></ivaXCombo>"
                             "<ivaXCombo><data>4</data><label>IVA 4%</label></ivaXCombo>");
    p.profiloExtra = QStringLiteral("<ivaID>4</ivaID>");
    return p;
}
} // namespace

// Each test run builds its own Banco, so the stack, the queued answers and the recorded requests
// start fresh. Answers are queued before the call that sends the request, in the order the
// requests will go out.
class TestListino : public QObject {
    Q_OBJECT

    struct Banco : BancoSchermi {
        // If accesso() fails, the screens are left unset. A QVERIFY here would only return from
        // the constructor and let the test go on, so the tests check accesso() themselves as their
        // first step.
        Banco()
            : BancoSchermi(profilo())
        {
            if (!accesso())
                return;
            conSchermi();
            QuilloraSmartphone* a = app.get();
            // Creates the recording caller for the name ItemDetail and gives nullptr for other
            // names. The caller is a child of the application object, so it lives no longer than
            // that.
            altre = [a](const QString& nome, const QVariantMap&) -> QObject* {
                return nome == QLatin1String("ItemDetail") ? new ChiamanteListino(a) : nullptr;
            };
        }
        // This overload hides the base one, hence the qualified call inside. It returns a copy in
        // sending order, so the size taken before an action is the index of the first request that
        // action sends.
        [[nodiscard]] QList<QUrlQuery> inviate() const
        {
            QList<QUrlQuery> out;
            for (const ReteRegistrata::Inviata& i : BancoSchermi::inviate(kPath))
                out.append(i.parametri);
            return out;
        }
        // Gives null when the top of the stack is of another type, so a null check also proves
        // which screen is showing.
        template <class T> [[nodiscard]] T* cima() const { return qobject_cast<T*>(nav->currentItem()); }
        // Pushes the list and lets its first query be answered.
        ListinoLista* apriLista(const QList<QVariantMap>& righe, const QVariantMap& dati = {})
        {
            // The answer is queued before the push because opening the list sends its query.
            rete.accoda(pagina(righe));
            const qsizetype prima = inviate().size();
            if (!nav->push(QStringLiteral("ListinoLista"), dati, true))
                return nullptr;
            auto* lista = cima<ListinoLista>();
            // Waiting for busy() to clear is not enough, since it could be false before the query
            // starts; the request count must have grown too. After 10 seconds the helper gives up
            // and returns null.
            if (!lista || !QTest::qWaitFor([&] { return inviate().size() > prima && !lista->busy(); }, 10000))
                return nullptr;
            return lista;
        }
    };

private slots:
    void initTestCase() { qRegisterMetaType<Risposta>(); }

    void querySendsTheSearchText_data()
    {
        QTest::addColumn<QString>("testo");
        QTest::newRow("empty box") << QString();
        // The outer spaces show that the text is not trimmed, and the percent sign and underscore
        // that it is not altered on its way out.
        QTest::newRow("text kept as typed") << QStringLiteral(" sito 50%_ ");
    }
    void querySendsTheSearchText()
    {
        QFETCH(QString, testo);
        Banco b;
        QVERIFY(b.accesso());
        ListinoLista* lista = b.apriLista({ voce(1) });
        QVERIFY(lista);
        const QUrlQuery prima = b.inviate().last();
        QCOMPARE(valore(prima, "action"), QStringLiteral("LS01"));
        QVERIFY(!prima.hasQueryItem(QStringLiteral("descrizione")));
        QCOMPARE(lista->lista()->count(), 1);

        // A search with text, then the one under test: no text of the first may linger.
        lista->setTestoRicerca(QStringLiteral("vecchio"));
        b.rete.accoda(pagina({}));
        lista->avviaRicerca();
        QTRY_VERIFY(!lista->busy());
        lista->setTestoRicerca(testo);
        b.rete.accoda(pagina({ voce(2), voce(3) }));
        lista->avviaRicerca();
        // Checked at once, without waiting: the search has to be busy as soon as it is started, or
        // the wait below could pass before the answer arrives.
        QVERIFY(lista->busy());
        QTRY_VERIFY(!lista->busy());
        const QUrlQuery q = b.inviate().last();
        QCOMPARE(valore(q, "pagina"), QStringLiteral("1"));
        for (const char* nome : { "descrizione", "testo" }) {
            if (testo.isEmpty())
                QVERIFY2(!q.hasQueryItem(QString::fromLatin1(nome)), nome);
            else
                QCOMPARE(valore(q, nome), testo);
        }
        QCOMPARE(lista->lista()->count(), 2);
        // Comparing the whole map shows that the escaped text comes back as it was and that the
        // row has no extra keys.
        QCOMPARE(lista->lista()->get(1), voce(3));
    }

    void listFailureShowsTheMessage()
    {
        Banco b;
        QVERIFY(b.accesso());
        ListinoLista* lista = b.apriLista({ voce(1) });
        QVERIFY(lista);
        b.rete.accoda(ReteRegistrata::risposta(503, {}));
        lista->avviaRicerca();
        QTRY_VERIFY(!lista->busy());
        QTRY_COMPARE(b.app->messageBoxes()->count(), 1);
        QCOMPARE(b.box()->title(), QStringLiteral("Attenzione"));
        QCOMPARE(b.box()->message(), Config::MSG_000);
        // The search emptied the list when it started; the failure leaves it in the list state.
        QCOMPARE(lista->lista()->count(), 0);
    }

    void pickerHandsBackTheEntry_data()
    {
        QTest::addColumn<int>("riga"); // -1: the add button; -2: Back
        QTest::newRow("a row") << 1;
        QTest::newRow("add button") << -1;
        QTest::newRow("back") << -2;
    }
    void pickerHandsBackTheEntry()
    {
        QFETCH(int, riga);
        Banco b;
        QVERIFY(b.accesso());
        // The caller goes on the stack first, so that it lies under the list and is uncovered when
        // the picker closes.
        QVERIFY(b.nav->push(QStringLiteral("ItemDetail"), {}, true));
        auto* chiamante = b.cima<ChiamanteListino>();
        QVERIFY(chiamante);
        ListinoLista* lista = b.apriLista({ voce(1), voce(2) }, { { "isSelectedEvent", true } });
        QVERIFY(lista);
        QVERIFY(lista->isSelectedEvent());
        // Back goes through the navigator, not through the list, yet it must still hand back one
        // empty object.
        if (riga == -2)
            b.nav->popView();
        else
            lista->apriDettaglio(riga);
        QTRY_COMPARE(b.nav->currentName(), QStringLiteral("ItemDetail"));
        QCOMPARE(chiamante->ritorni.size(), 1);
        const QVariantMap ritorno = chiamante->ritorni.first().toMap();
        if (riga >= 0) {
            // Rows count from zero, so row 1 is voce(2). The picker adds tipologiaDati to the
            // entry's own fields, and the comparison allows no other difference.
            QVariantMap atteso = voce(2);
            atteso.insert(QStringLiteral("tipologiaDati"), QStringLiteral("listino"));
            QCOMPARE(ritorno, atteso);
        } else {
            QVERIFY(ritorno.isEmpty());
        }
        // Nothing was sent but the list's query.
        QCOMPARE(b.inviate().size(), 1);
    }

    void newEntryTakesDefaults()
    {
        Banco b;
        QVERIFY(b.accesso());
        ListinoLista* lista = b.apriLista({ voce(1) });
        QVERIFY(lista);
        lista->apriDettaglio(-1);
        auto* dettaglio = b.cima<ListinoDettaglio>();
        QVERIFY(dettaglio);
        dettaglio->init();
        QCOMPARE(dettaglio->property("importo").toString(), QStringLiteral("0"));
        QCOMPARE(dettaglio->property("descrizione").toString(), QString());
        QCOMPARE(dettaglio->idIva(), QStringLiteral("4"));
        QCOMPARE(dettaglio->desIva(), QStringLiteral("IVA 4%"));
        QVERIFY(!dettaglio->cancellabile());
        // Values filled in by default do not count as changes.
        QVERIFY(!dettaglio->modificheNonSalvate());
    }

    void entryWithUnknownRateOpensWithoutOne()
    {
        Banco b;
        QVERIFY(b.accesso());
        QVERIFY(b.apriLista({ voce(1, QStringLiteral("99")) }));
        b.cima<ListinoLista>()->apriDettaglio(0);
        auto* dettaglio = b.cima<ListinoDettaglio>();
        QVERIFY(dettaglio);
        dettaglio->init();
        QCOMPARE(dettaglio->idListino(), QStringLiteral("11"));
        QCOMPARE(dettaglio->property("testo").toString(), voce(1).value("testo").toString());
        QCOMPARE(dettaglio->idIva(), ListinoDettaglio::NESSUNA_IVA);
        // The entry carries its own label, "22%", but with id 99 missing from the rates 22 and 4
        // the form shows neither the id nor that label.
        QCOMPARE(dettaglio->desIva(), QString());
    }

    // Save and delete pop back to a list built anew: empty search box, a fresh query from page 1.
    void saveAndDeleteReturnToAFreshList_data()
    {
        QTest::addColumn<bool>("cancella");
        QTest::newRow("save") << false;
        QTest::newRow("delete") << true;
    }
    void saveAndDeleteReturnToAFreshList()
    {
        QFETCH(bool, cancella);
        Banco b;
        QVERIFY(b.accesso());
        ListinoLista* lista = b.apriLista({ voce(1) });
        QVERIFY(lista);
        lista->setTestoRicerca(QStringLiteral("consulenza"));
        b.rete.accoda(pagina({ voce(1) }));
        lista->avviaRicerca();
        QTRY_VERIFY(!lista->busy());
        lista->apriDettaglio(0);
        auto* dettaglio = b.cima<ListinoDettaglio>();
        QVERIFY(dettaglio);
        // The edits below come after init(), which loads the entry's values into the form.
        dettaglio->init();
        dettaglio->setProperty("descrizione", QStringLiteral("Consulenza senior"));
        dettaglio->setProperty("importo", QStringLiteral("80.5"));
        dettaglio->scegliIva(QStringLiteral("22"), QStringLiteral("IVA 22%"));

        // With this count as the base, the save or deletion is at index prima and the new list's
        // query at prima + 1.
        const qsizetype prima = b.inviate().size();
        if (cancella) {
            dettaglio->cancella();
            QTRY_COMPARE(b.app->messageBoxes()->count(), 1);
            QCOMPARE(b.box()->message(), ListinoDettaglio::DOMANDA_CANCELLAZIONE);
            // Both answers are queued before the press: the first for the deletion, the second for
            // the query of the list that opens after it.
            b.rete.accoda(FixtureServer::envelope(Config::ACTION_LS_CANCEL));
            b.rete.accoda(pagina({}));
            b.box()->press(QStringLiteral("yesBtn"));
        } else {
            b.rete.accoda(FixtureServer::envelope(
                Config::ACTION_LS_SAVE, {}, QStringLiteral("<listino><idListino>11</idListino></listino>")));
            b.rete.accoda(pagina({ voce(1) }));
            dettaglio->salva();
            QVERIFY(!b.waiter());
        }
        // The screen is found again by name and cast, because the earlier list pointer does not
        // refer to the newly built one.
        QTRY_COMPARE(b.nav->currentName(), QStringLiteral("ListinoLista"));
        auto* nuova = b.cima<ListinoLista>();
        QVERIFY(nuova);
        QTRY_COMPARE(b.inviate().size(), prima + 2);
        const QUrlQuery azione = b.inviate()[prima];
        if (cancella) {
            QCOMPARE(valore(azione, "action"), QStringLiteral("LS03"));
            QCOMPARE(valore(azione, "idListino"), QStringLiteral("11"));
        } else {
            QCOMPARE(valore(azione, "action"), QStringLiteral("LS02"));
            QCOMPARE(valore(azione, "idListino"), QStringLiteral("11"));
            QCOMPARE(valore(azione, "descrizione"), QStringLiteral("Consulenza senior"));
            // The text was not edited, so it must go back just as it was loaded, angle brackets
            // included.
            QCOMPARE(valore(azione, "testo"), voce(1).value("testo").toString());
            // The amount is sent as typed: "80.5" does not become "80.50".
            QCOMPARE(valore(azione, "importo"), QStringLiteral("80.5"));
            QCOMPARE(valore(azione, "idIva"), QStringLiteral("22"));
        }
        const QUrlQuery riletta = b.inviate().last();
        QCOMPARE(valore(riletta, "action"), QStringLiteral("LS01"));
        QVERIFY(!riletta.hasQueryItem(QStringLiteral("descrizione")));
        QCOMPARE(nuova->testoRicerca(), QString());
    }

    void refusedSaveKeepsTheForm()
    {
        Banco b;
        QVERIFY(b.accesso());
        QVERIFY(b.apriLista({}));
        b.cima<ListinoLista>()->apriDettaglio(-1);
        auto* dettaglio = b.cima<ListinoDettaglio>();
        QVERIFY(dettaglio);
        dettaglio->init();
        // Three decimals make any rounding or reformatting by the refused save visible in the
        // check below.
        dettaglio->setProperty("importo", QStringLiteral("12.345"));
        b.rete.accoda(
            FixtureServer::envelope(QStringLiteral("-1"), QStringLiteral("Il campo 'Descrizione' è obbligatorio")));
        dettaglio->salva();
        QTRY_COMPARE(b.app->messageBoxes()->count(), 1);
        QCOMPARE(b.box()->title(), QStringLiteral("Attenzione"));
        QCOMPARE(b.box()->message(), QStringLiteral("Il campo 'Descrizione' è obbligatorio"));
        QCOMPARE(b.nav->currentName(), QStringLiteral("ListinoDettaglio"));
        QCOMPARE(dettaglio->property("importo").toString(), QStringLiteral("12.345"));
        QVERIFY(dettaglio->modificheNonSalvate());
    }

    void noToTheDeletionSendsNothing()
    {
        Banco b;
        QVERIFY(b.accesso());
        QVERIFY(b.apriLista({ voce(1) }));
        b.cima<ListinoLista>()->apriDettaglio(0);
        auto* dettaglio = b.cima<ListinoDettaglio>();
        QVERIFY(dettaglio);
        dettaglio->init();
        // Taken before the question is raised, so a request sent either by asking or by answering
        // no would change the count.
        const qsizetype prima = b.inviate().size();
        dettaglio->cancella();
        QTRY_COMPARE(b.app->messageBoxes()->count(), 1);
        b.box()->press(QStringLiteral("noBtn"));
        // There is no event to wait for when nothing should happen, so the pause gives a wrongly
        // sent request time to be recorded.
        QTest::qWait(50);
        QCOMPARE(b.inviate().size(), prima);
        QCOMPARE(b.nav->currentName(), QStringLiteral("ListinoDettaglio"));
    }
};

// Supplies main() with an application object and runs the private slots as tests. The generated
// moc source is included after it because the Q_OBJECT classes are defined in this source file,
// not in a header.
QTEST_MAIN(TestListino)
#include "tst_listino.moc"
