/*
 * Drives the purchase invoice editor from creation to saving, loading, deletion and on-screen
 * layout, with scripted service answers in place of a real server. A test builds a bench, signs
 * in, obtains the editor, queues the answers its next step will consume, acts, and then checks the
 * recorded requests, the messages shown and the editor's own state. Answers must be queued before
 * the action that asks for them. The bench is local to each test, so requests and messages from
 * one cannot be counted in another.
 */
#include "BancoEditori.h"
#include "Config.h"
#include "DettaglioFattPassiva.h"
#include "FixtureServer.h"
#include "MessageBox.h"
#include "Navigatore.h"
#include "Trova.h"

#include <QAccessible>
#include <QQuickItem>
#include <QQuickStyle>
#include <QQuickView>
#include <QRegularExpression>
#include <QTest>
#include <QtQml/QQmlExtensionPlugin>

// The plugin is linked statically, so something must refer to it by name; without this reference
// its QML types would not be registered in the test program.
Q_IMPORT_QML_PLUGIN(QuilloraPlugin)

namespace {
using B = BancoEditori;

// The stored invoice that both the load test and the deletion test open. Values that could be
// confused differ on purpose: three separate dates, and a settled flag of 1 for the recipient
// against 0 for the sender, so reading the wrong tag makes a comparison fail.
QByteArray caricata()
{
    return FixtureServer::envelope(Config::ACTION_FP_LOAD, {},
        "<fattura><id>55</id><numero>FPR 12/24</numero><data>28/02/2024</data>"
        "<destinatarioDataProtocollo>04/03/2024</destinatarioDataProtocollo>"
        "<mittenteDataScadenza>31/03/2024</mittenteDataScadenza><oggetto>Hosting</oggetto>"
        "<destinatarioLiquidato>1</destinatarioLiquidato><mittenteLiquidato>0</mittenteLiquidato>"
        "<mittenteIdRubrica>62</mittenteIdRubrica><mittente>Server Nord S.p.A.</mittente>"
        "<items><item><id>5</id><nota>Canone</nota><idIva>22</idIva><desIva>IVA 22%</desIva>"
        "<imponibile>100.00</imponibile><nonImponibile>0</nonImponibile><tipoImporto>imponibile</tipoImporto>"
        "<quantita>1</quantita><sconto>0</sconto><importoUnitario>100</importoUnitario><idListino>-1</idListino>"
        "<desListino></desListino></item></items><totale>122.00</totale><raPercentuale>0</raPercentuale>"
        "<pdf><id>955</id><value>FP_55</value></pdf></fattura>");
}
} // namespace

// Qt Test runs the private slots in order and calls a slot once per row of its matching _data
// function. A failed QVERIFY or QCOMPARE returns from the slot at once, which is why pointers are
// verified before the lines that use them.
class TestDettaglioFattPassiva : public QObject {
    Q_OBJECT

    static DettaglioFattPassiva* nuova(BancoEditori& b)
    {
        // The cast gives null when the bench returns nothing or an editor of another type, so
        // callers verify the result before touching it.
        return qobject_cast<DettaglioFattPassiva*>(b.nuovo(QStringLiteral("fatturaPassiva")));
    }

private slots:
    // The style has to be chosen before any QML that imports Qt Quick Controls is loaded;
    // initTestCase runs once, ahead of all the tests.
    void initTestCase() { QQuickStyle::setStyle(QStringLiteral("Material")); }

    // A new purchase invoice asks the service nothing: its number is the supplier's.
    void newInvoiceAsksNoNumber()
    {
        BancoEditori b;
        QVERIFY(b.accesso());
        DettaglioFattPassiva* e = nuova(b);
        QVERIFY(e);
        QCOMPARE(b.documenti().size(), 1); // the list's own query only
        QCOMPARE(b.documenti().constFirst().queryItemValue("action"), Config::ACTION_FP_LIST);
        QVERIFY(e->numero().isEmpty());
        QCOMPARE(e->dataFattura(), B::OGGI);
        QCOMPARE(e->destinatarioDataProtocollo(), B::OGGI);
        // "-1" is the id held while no supplier has been chosen.
        QCOMPARE(e->idMittente(), QStringLiteral("-1"));
        QVERIFY(e->raPercentuale().isEmpty());
        QCOMPARE(e->titolo(), QStringLiteral("Fattura passiva"));
        QCOMPARE(e->nomeControparte(), QStringLiteral("Fornitore"));
        QCOMPARE(e->vociMenu(), QStringList({ "bAnteprima", "bCancella", "bSalva", "bAllegati" }));
        // The two dates filled in at creation do not count as edits, so an untouched new invoice
        // is not reported as unsaved.
        QVERIFY(!e->modificheNonSalvate());
    }

    void saveValidations_data()
    {
        QTest::addColumn<QString>("numero");
        QTest::addColumn<bool>("fornitore");
        QTest::addColumn<bool>("riga");
        QTest::addColumn<QString>("messaggio");
        // This row lacks number, supplier and line together yet expects a single message, which
        // fixes the number as the first check and shows that checking stops at the first failure.
        // The other two rows each leave out one thing.
        QTest::newRow("nothing: only the number") << "" << false << false << "Il 'Numero fattura' è obbligatorio";
        QTest::newRow("no supplier") << "A/7" << false << true << "Il 'Fornitore' è obbligatorio";
        QTest::newRow("no line") << "A/7" << true << false << "E' necessario aggiungere almeno un prodotto/servizio";
    }
    void saveValidations()
    {
        QFETCH(QString, numero);
        QFETCH(bool, fornitore);
        QFETCH(bool, riga);
        QFETCH(QString, messaggio);
        BancoEditori b;
        QVERIFY(b.accesso());
        DettaglioFattPassiva* e = nuova(b);
        QVERIFY(e);
        if (fornitore)
            QVERIFY(b.scegliControparte(e, QStringLiteral("62"), QStringLiteral("Server Nord S.p.A.")));
        if (riga)
            QVERIFY(b.aggiungiRiga(e, QStringLiteral("Canone"), QStringLiteral("100"), QStringLiteral("0"), "100.00"));
        e->setProperty("numero", numero);
        // Counted after the supplier and line are in place, because adding a line sends a
        // calculation request of its own; what follows must add nothing to this number.
        const qsizetype invii = b.inviate().size();
        e->salva();
        // The whole list is compared, so a second message would fail the test as surely as a wrong
        // one.
        QCOMPARE(b.messaggi(), QStringList { QStringLiteral("Info: ") + messaggio });
        // Lets the event loop run, so that a request wrongly started by the refused save has time
        // to be recorded before the count is compared.
        QTest::qWait(50);
        QCOMPARE(b.inviate().size(), invii);
    }

    // The road of a purchase invoice typed in: the supplier from the picker, the supplier's own
    // number, a line; the save sends them as typed and the service's number is not taken.
    void saveSendsWhatWasTyped()
    {
        BancoEditori b;
        QVERIFY(b.accesso());
        DettaglioFattPassiva* e = nuova(b);
        QVERIFY(e);
        // The supplier comes before the line so that the calculation request caused by the line
        // already carries the supplier's id, checked below.
        QVERIFY(b.scegliControparte(e, QStringLiteral("62"), QStringLiteral("Server Nord S.p.A.")));
        QCOMPARE(e->idMittente(), QStringLiteral("62"));
        QCOMPARE(e->ragSociale(), QStringLiteral("Server Nord S.p.A."));
        QVERIFY(b.documenti(Config::ACTION_FAP_CONTEGGI).isEmpty()); // choosing a supplier computes nothing
        QVERIFY(b.aggiungiRiga(e, QStringLiteral("Canone"), QStringLiteral("100"), QStringLiteral("10"), "90.00"));
        const QUrlQuery conteggio = b.documenti(Config::ACTION_FAP_CONTEGGI).constLast();
        QCOMPARE(B::valore(conteggio, "idMittente"), QStringLiteral("62"));
        QVERIFY(!conteggio.hasQueryItem(QStringLiteral("idDestinatario")));
        // The purchase order of a row's fields: the discount right after the taxable amount.
        const QString item = B::valore(conteggio, "item");
        // The searched text spans the neighbouring tags, so it checks the order of the fields as
        // well as the discount's value.
        QVERIFY2(item.contains(QStringLiteral("</imponibile><sconto>10</sconto><nonImponibile>")), qPrintable(item));
        e->setProperty("numero", QStringLiteral("FPR 12/24"));
        e->setProperty("destinatarioDataProtocollo", QStringLiteral("16/03/2024"));
        e->setProperty("liquidato", true);
        QVERIFY(e->modificheNonSalvate());

        // The service answers another number: the supplier's stays, and nothing is said of it.
        b.rete.accoda(FixtureServer::envelope(Config::ACTION_FP_SAVE, {},
            "<fattura><id>56</id><numero>3</numero><pdf><id>956</id><value>FP_56</value></pdf></fattura>"));
        e->salva();
        QVERIFY(b.attendi(Config::ACTION_FP_SAVE, 1));
        const QUrlQuery q = b.documenti(Config::ACTION_FP_SAVE).constLast();
        // The supplier's id is expected under two keys, and the settled flag set to true above is
        // expected as "1".
        const QList<std::pair<const char*, QString>> attesi {
            { "numero", "FPR 12/24" },
            { "mittenteIdRubrica", "62" },
            { "idMittente", "62" },
            { "data", B::OGGI },
            { "destinatarioDataProtocollo", "16/03/2024" },
            { "destinatarioLiquidato", "1" },
            { "raPercentuale", "" },
        };
        for (const auto& [nome, atteso] : attesi)
            QCOMPARE(B::valore(q, QString::fromLatin1(nome)), atteso);
        // Looks for the keys themselves, since reading a missing query item gives the same empty
        // string as one sent empty.
        for (const char* assente : { "tipodoc", "idDocumento", "idPagamento", "destinatarioIdRubrica" })
            QVERIFY2(!q.hasQueryItem(QString::fromLatin1(assente)), assente);
        // The save must send the line exactly as the calculation request did.
        QCOMPARE(B::valore(q, "item"), item);
        // The answer carried number 3, id 56 and PDF 956: the id and the PDF are taken over, the
        // number is not.
        QCOMPARE(e->numero(), QStringLiteral("FPR 12/24"));
        QCOMPARE(e->idDocumento(), QStringLiteral("56"));
        QCOMPARE(e->idPDF(), QStringLiteral("956"));
        QVERIFY(b.messaggi().isEmpty());
        // The edits that raised the flag before the save no longer count once it has succeeded.
        QVERIFY(!e->modificheNonSalvate());
        QVERIFY(b.documenti(Config::ACTION_FA_NUMERO).isEmpty());
    }

    void loadShowsTheInvoice()
    {
        BancoEditori b;
        QVERIFY(b.accesso());
        // The bench returns the general document type, so a cast is needed to reach the members
        // specific to purchase invoices.
        auto* e = qobject_cast<DettaglioFattPassiva*>(b.esistente(
            QStringLiteral("DettaglioFattPassiva"), { { "id", "55" }, { "isProforma", "false" } }, caricata()));
        QVERIFY(e);
        // The screen's "id" parameter travels to the service as "idDocumento".
        QCOMPARE(B::valore(b.documenti(Config::ACTION_FP_LOAD).constLast(), "idDocumento"), QStringLiteral("55"));
        QCOMPARE(e->state(), DettaglioFattPassiva::STATO_FATTURA);
        QCOMPARE(e->idMittente(), QStringLiteral("62"));
        QCOMPARE(e->ragSociale(), QStringLiteral("Server Nord S.p.A."));
        QCOMPARE(e->numero(), QStringLiteral("FPR 12/24"));
        QCOMPARE(e->dataFattura(), QStringLiteral("28/02/2024"));
        QCOMPARE(e->destinatarioDataProtocollo(), QStringLiteral("04/03/2024"));
        QCOMPARE(e->dataScadenza(), QStringLiteral("31/03/2024"));
        QVERIFY(e->liquidato()); // the recipient's flag, not the sender's
        QCOMPARE(e->tabella()->count(), 1);
        QCOMPARE(e->totale(), QStringLiteral("122.00"));
        QCOMPARE(e->idPDF(), QStringLiteral("955"));
        // Filling the fields from the answer must not mark the invoice as edited.
        QVERIFY(!e->modificheNonSalvate());
    }

    // Only the deletion's success closes the editor; a refusal says why and keeps it.
    void deleteAnswer_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("corpo");
        QTest::addColumn<bool>("chiuso");
        QTest::addColumn<QString>("messaggio");
        // A null QString stands for no message at all; the final comparison tests isNull to tell
        // it from a text.
        QTest::newRow("deleted") << 200 << FixtureServer::envelope(Config::ACTION_FP_CANCEL) << true << QString();
        QTest::newRow("refused with the service's message")
            << 200 << FixtureServer::envelope("-1", "Documento non trovato.") << false
            << "Attenzione: Documento non trovato.";
        // The HTTP status is 200 here, so the refusal is recognised from the code in the body, and
        // a general text replaces the missing message.
        QTest::newRow("-2 without a message")
            << 200 << FixtureServer::envelope("-2") << false << "Attenzione: Operazione fallita";
        QTest::newRow("HTTP failure") << 500 << QByteArray() << false << QStringLiteral("Info: ") + Config::MSG_000;
    }
    void deleteAnswer()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, corpo);
        QFETCH(bool, chiuso);
        QFETCH(QString, messaggio);
        BancoEditori b;
        QVERIFY(b.accesso());
        b.rete.accoda(FixtureServer::envelope(Config::ACTION_FP_LIST, {}, "<pagina>1</pagina><pagine>1</pagine>"));
        // The list goes on the stack first, so that closing the editor has a screen to return to.
        QVERIFY(b.nav->push(QStringLiteral("ListaDocumenti"), { { "tipoDoc", "fatturaPassiva" } }));
        QVERIFY(b.inQuiete());
        DettaglioDocumento* e = b.esistente(
            QStringLiteral("DettaglioFattPassiva"), { { "id", "55" }, { "isProforma", "false" } }, caricata());
        QVERIFY(e);
        e->cancella();
        QVERIFY(b.box());
        QCOMPARE(b.box()->message(), QStringLiteral("Vuoi procedere con la cancellazione?"));
        // Queued before the confirmation is pressed, since that press is what sends the deletion.
        b.rete.accoda(ReteRegistrata::risposta(status, corpo));
        // A successful deletion brings the list back, and this second answer serves its reload.
        if (chiuso)
            b.rete.accoda(FixtureServer::envelope(Config::ACTION_FP_LIST, {}, "<pagina>1</pagina><pagine>1</pagine>"));
        b.box()->press(QStringLiteral("yesBtn"));
        QVERIFY(b.attendi(Config::ACTION_FP_CANCEL, 1));
        QCOMPARE(B::valore(b.documenti(Config::ACTION_FP_CANCEL).constLast(), "idDocumento"), QStringLiteral("55"));
        QCOMPARE(
            b.nav->currentName(), chiuso ? QStringLiteral("ListaDocumenti") : QStringLiteral("DettaglioFattPassiva"));
        QCOMPARE(b.messaggi(), messaggio.isNull() ? QStringList() : QStringList { messaggio });
        // The editor is read again only if it stayed open; after closing, the pointer may no
        // longer be valid.
        if (!chiuso)
            QCOMPARE(e->numero(), QStringLiteral("FPR 12/24"));
    }

    // The layout from the shell's registry: the supplier row, the registration date, no payment
    // method, no attachments entry while that screen does not exist, every control named.
    void layoutThroughTheRegistry()
    {
        BancoEditori b;
        QVERIFY(b.accesso());
        // Makes any warning logged from here on fail the test, so a broken QML binding is caught
        // instead of merely printed. It is set before the view is built to cover the loading as
        // well.
        QTest::failOnWarning(QRegularExpression(QStringLiteral(".+")));
        QQuickView view;
        QVERIFY(b.disegna(view));
        // No id is passed, so this opens a new invoice, with today's date in both fields.
        QVERIFY(b.nav->push(QStringLiteral("DettaglioFattPassiva"), { { "isProforma", "false" } }));
        auto* vista = qobject_cast<QQuickItem*>(b.nav->currentItem());
        QVERIFY(vista);
        QTRY_VERIFY(vista->isVisible());
        QCOMPARE(vista->property("titolo").toString(), QStringLiteral("Fattura passiva"));
        QQuickItem* fornitore = trova(vista, QStringLiteral("bFornitore"));
        QVERIFY(fornitore);
        QCOMPARE(fornitore->property("text").toString(), QStringLiteral("Scegli il fornitore"));
        // Retried while events run, because the labels may take their values shortly after the
        // screen appears.
        QTRY_COMPARE(trova(vista, QStringLiteral("destinatarioDataProtocollo"))->property("label").toString(), B::OGGI);
        QCOMPARE(trova(vista, QStringLiteral("dataFattura"))->property("label").toString(), B::OGGI);
        QVERIFY(!trova(vista, QStringLiteral("pagamenti")));
        QVERIFY(!trova(vista, QStringLiteral("bCliente")));

        QStringList senzaNome;
        for (QQuickItem* item : vista->findChildren<QQuickItem*>()) {
            // Hidden items are skipped, and items without an accessible interface give null and
            // are passed over.
            QAccessibleInterface* i = item->isVisible() ? QAccessible::queryAccessibleInterface(item) : nullptr;
            const bool controllo = i
                && (i->role() == QAccessible::Button || i->role() == QAccessible::EditableText
                    || i->role() == QAccessible::CheckBox || i->role() == QAccessible::ComboBox);
            if (controllo && i->text(QAccessible::Name).isEmpty())
                senzaNome.append(item->objectName());
        }
        // Offenders are gathered first so that one failure lists them all. The list itself is
        // tested, so a control with an empty objectName still counts.
        QVERIFY2(senzaNome.isEmpty(), qPrintable(senzaNome.join(u", ")));

        // The supplier picker from the row, through its layout.
        b.rete.accoda(FixtureServer::envelope(Config::ACTION_CO_SHOW, {},
            "<pagina>1</pagina><pagine>1</pagine><contatto><id>62</id><ragSociale>Server "
            "Nord</ragSociale></contatto>"));
        QMetaObject::invokeMethod(fornitore, "clicked");
        QCOMPARE(b.nav->currentName(), QStringLiteral("RubricaFornitoriLista"));
        QObject* fornitori = b.nav->currentItem()->property("logica").value<QObject*>();
        // The contact at index 0 exists only once the picker has received its answer, so the
        // choice waits for busy to drop.
        QTRY_COMPARE(fornitori->property("busy").toBool(), false);
        QMetaObject::invokeMethod(fornitori, "listChangeHandler", Q_ARG(int, 0));
        // Compares the item itself, not its name: the same editor must come back, with what it
        // already held.
        QCOMPARE(b.nav->currentItem(), vista);
        QTRY_COMPARE(fornitore->property("text").toString(), QStringLiteral("Server Nord"));

        QObject* azioni = vista->findChild<QObject*>(QStringLiteral("azioni"));
        QVERIFY(QMetaObject::invokeMethod(azioni, "open"));
        QTRY_VERIFY(azioni->property("opened").toBool());
        // Waiting for an entry that must be there also gives meaning to the absences below, which
        // would pass on a menu not yet filled.
        QTRY_VERIFY(B::voce(azioni, QStringLiteral("bSalva")));
        // The attachments' list is registered: its entry shows.
        QCOMPARE(B::voce(azioni, QStringLiteral("bAllegati"))->isVisible(), true);
        QVERIFY(!B::voce(azioni, QStringLiteral("bStampa")));
        QVERIFY(!B::voce(azioni, QStringLiteral("bEmail")));
    }
};

// Generates main with the application object the QML tests need. The moc file is included after it
// because a Q_OBJECT class defined in a source file needs its generated code in the same unit.
QTEST_MAIN(TestDettaglioFattPassiva)
#include "tst_dettagliofattpassiva.moc"
