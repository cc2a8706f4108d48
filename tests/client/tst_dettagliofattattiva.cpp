/*
 * Runs the editor of outgoing invoices and proformas against a recording network, from opening a
 * document to saving, converting, deleting and printing it. A test builds its own bench, signs in,
 * queues the service's answers and acts on the editor as a user would. It then waits for the
 * request to leave and for the waiter to go, and compares the parameters sent, the fields shown
 * and the messages raised. Answers must be queued in the order of the requests and before the
 * action that sends them. The functions at the top build those answers and read the requests back.
 */
#include "BancoSchermi.h"
#include "Config.h"
#include "DettaglioFattAttiva.h"
#include "FixtureServer.h"
#include "Home.h"
#include "ItemDetail.h"
#include "ListaDocumenti.h"
#include "MessageBox.h"
#include "MessageBoxLayer.h"
#include "Navigatore.h"
#include "PreviewDocumento.h"
#include "QuilloraSmartphone.h"
#include "Registro.h"
#include "RigheDocumentoModel.h"
#include "Risposta.h"
#include "RubricaClientiLista.h"
#include "Servizio.h"
#include "Settings.h"

#include <QAccessible>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickStyle>
#include <QQuickView>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>
#include <QtQml/QQmlExtensionPlugin>

#include <memory>

// The QML module is linked in statically, so its plugin has to be imported by name here; without
// this the linker may drop it and the qrc:/qt/qml/Quillora views could not be loaded.
Q_IMPORT_QML_PLUGIN(QuilloraPlugin)

// Stands in for the system browser: records the addresses it is asked to open.
class Browser : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;
    // Kept in order of arrival, so that a test can tell one opening from two as well as compare
    // the address.
    QList<QUrl> aperti;

public slots:
    // Called by name: previewPrintAndReturn registers it with QDesktopServices as the string
    // "apri". It must stay a slot that takes a QUrl, and a new name has to be changed in both
    // places.
    void apri(const QUrl& url) { aperti.append(url); }
};

namespace {
// The path that picks the document requests out of all the bench recorded. Attachments go to
// another path, so they never enter the counts made with it.
const QString kDocumenti = QStringLiteral("/GestioneDocumenti.do");
// Must name the same day as the fixed clock set in Banco::profilo(), written as dd/MM/yyyy.
const QString kOggi = QStringLiteral("15/03/2024");
// Compared character by character with the message the editor shows, accents included.
const QString kNumeroModificato = QStringLiteral("Il numero documento è stato modificato perchè già utilizzato");

// Decodes the value completely, so that a subject sent as "Consulenza %26 ..." compares equal to
// the text typed. A parameter that was not sent reads as an empty string, just like one sent
// empty; where the difference matters the tests ask hasQueryItem instead.
QString valore(const QUrlQuery& q, const QString& nome)
{
    return q.queryItemValue(nome, QUrl::FullyDecoded);
}

// The answer to a number request. A null note leaves the element out, while an empty but non-null
// one would write an empty element. Both arguments go into the XML as they are, so they must hold
// no markup characters.
QByteArray numeroRisposta(const QString& numero, const QString& nota = QString())
{
    QString payload = QStringLiteral("<fattura><numero>%1</numero>").arg(numero);
    if (!nota.isNull())
        payload += QStringLiteral("<nota>%1</nota>").arg(nota);
    return FixtureServer::envelope(Config::ACTION_FA_NUMERO, {}, payload + QStringLiteral("</fattura>"));
}

// The nine figures of the totals panel, in the panel's order, as elements of that name.
const QStringList kTotali { "competenzeTotale", "inpsPrevidenziale", "cassaPrevidenziale", "imponibile", "importoIva",
    "ritAcconto", "ritPrevidenziale", "totale", "nettoAPagare" };

// Pairs the figures with kTotali by position: the first pair gives
// <competenzeTotale>270.00</competenzeTotale>. A list shorter than nine yields empty elements for
// the rest, because value() returns an empty string past the end instead of asserting.
QString totaliXml(const QStringList& cifre)
{
    QString xml;
    for (qsizetype i = 0; i < kTotali.size(); ++i)
        xml += QStringLiteral("<%1>%2</%1>").arg(kTotali[i], cifre.value(i));
    return xml;
}

// A recalculation answers with the totals directly in the payload, whereas documentoRisposta puts
// the same elements inside the fattura element.
QByteArray conteggiRisposta(const QStringList& cifre)
{
    return FixtureServer::envelope(Config::ACTION_FAP_CONTEGGI, {}, totaliXml(cifre));
}

// The figures of one line of 100 x 3 less 10%: 270.00, plus 4% fund 10.80 makes 280.80, VAT at 22%
// is 61.78, total 342.58, less 20% withholding on 270.00 (54.00) leaves 288.58. The editor shows
// what the service answers, so tests that change a percentage use them simply as a recognisable
// set.
const QStringList kPrimiTotali { "270.00", "0.00", "10.80", "280.80", "61.78", "54.00", "0.00", "342.58", "288.58" };
// The same reckoning once a second line of 50 x 3 is added: 270.00 + 150.00 = 420.00, fund 16.80,
// VAT 96.10, total 532.90, net 448.90. All but the two zero figures differ from the first set, so
// a stale total shows up in a comparison.
const QStringList kSecondiTotali { "420.00", "0.00", "16.80", "436.80", "96.10", "84.00", "0.00", "532.90", "448.90" };

// A single page with a single client, so that tapping row 0 is unambiguous. The escaped ampersand
// in the name lets the tests check that the editor gets "Rossi & Figli S.r.l." and not the entity.
// Its id, 41, is also the client of the stored document below.
QByteArray paginaClienti()
{
    return FixtureServer::envelope(Config::ACTION_CO_SHOW, {},
        QStringLiteral("<pagina>1</pagina><pagine>1</pagine><contatto><id>41</id><tipoId>1</tipoId>"
                       "<ragSociale>Rossi &amp; Figli S.r.l.</ragSociale><email>amm@rossi.example.it</email>"
                       "<citta>Milano</citta></contatto>"));
}

// A stored proforma or invoice as the load answers it; one line or two.
QByteArray documentoRisposta(bool dueRighe)
{
    // The note sits in a CDATA section and contains something that looks like a tag; the load must
    // show it as the plain text "Sviluppo <app>".
    QString righe = QStringLiteral(
        "<item><id>71</id><nota><![CDATA[Sviluppo <app>]]></nota><idIva>22</idIva><desIva>IVA 22%</desIva>"
        "<imponibile>300.00</imponibile><nonImponibile>0</nonImponibile><tipoImporto>imponibile</tipoImporto>"
        "<quantita>3</quantita><sconto>0</sconto><importoUnitario>100</importoUnitario><idListino>-1</idListino>"
        "<desListino></desListino></item>");
    // The second line differs in kind: it is not taxable and comes from a price list entry. Its
    // description lets the conversion test check that a line keeps its other fields when its id is
    // reset.
    if (dueRighe)
        righe += QStringLiteral(
            "<item><id>72</id><nota>Bollo</nota><idIva>10</idIva><desIva>Esente</desIva><imponibile>0</imponibile>"
            "<nonImponibile>2.00</nonImponibile><tipoImporto>nonImponibile</tipoImporto><quantita>1</quantita>"
            "<sconto>0</sconto><importoUnitario>2</importoUnitario><idListino>5</idListino>"
            "<desListino>Marca da bollo</desListino></item>");
    // The payment method is 3, not the session's default 2, so a load that fell back to the
    // default would be noticed. Only its id is in the answer; the label has to come from the
    // session's list. One arg call fills both markers at once, so nothing inside the rows is taken
    // for a marker.
    return FixtureServer::envelope(Config::ACTION_FA_LOAD, {},
        QStringLiteral("<fattura><id>301</id><numero>2024/3</numero><data>02/02/2024</data>"
                       "<mittenteDataScadenza>03/03/2024</mittenteDataScadenza><oggetto>Progetto Alfa</oggetto>"
                       "<mittenteLiquidato>1</mittenteLiquidato><destinatarioIdRubrica>41</destinatarioIdRubrica>"
                       "<destinatario>Rossi &amp; Figli S.r.l.</destinatario>"
                       "<destinatarioEmail>amm@rossi.example.it</destinatarioEmail><items>%1</items>%2"
                       "<inpsPercentuale>0</inpsPercentuale><cassaPercentuale>4</cassaPercentuale>"
                       "<raPercentuale>20</raPercentuale><rpPercentuale>0</rpPercentuale><nota>Nota salvata</nota>"
                       "<pdf><id>900</id><value>Proforma_2024_3</value></pdf><idPagamento>3</idPagamento>"
                       "<allegati><file><id>900</id><file_name>Proforma_2024_3.pdf</file_name></file></allegati>"
                       "</fattura>")
            .arg(righe, totaliXml(kPrimiTotali)));
}

// Derives the PDF from the document id: "501" gives a PDF with id "9501" named "Fattura_501". The
// number is a separate argument because the service may answer with another one than it was sent.
QByteArray salvataggioRisposta(const QString& id, const QString& numero)
{
    return FixtureServer::envelope(Config::ACTION_FA_SAVE_GEN, {},
        QStringLiteral("<fattura><id>%1</id><pdf><id>9%1</id><value>Fattura_%1</value></pdf><numero>%2</numero>"
                       "</fattura>")
            .arg(id, numero));
}

// The rows of an `item` parameter, read back as a parser reads them.
QList<QVariantMap> righeInviate(const QString& item)
{
    // The parameter is a run of row elements with no common parent, so it is wrapped in a root
    // before parsing. It goes through Risposta, so a note that was not escaped properly would come
    // back changed, or the rows would not come back at all.
    QList<QVariantMap> out;
    const Risposta r = Risposta::parse(QStringLiteral("<root>%1</root>").arg(item).toUtf8());
    for (const Elemento& row : r.lista("row"))
        out.append(row.toVariantMap());
    return out;
}
} // namespace

// Qt Test runs each private slot as a test; where a slot with the same name and the ending _data
// exists, the test runs once for each row of that table. Every run builds a new Banco, so
// requests, queued answers and messages are counted from zero.
class TestDettaglioFattAttiva : public QObject {
    Q_OBJECT

    // A signed-in application on the recording network (VAT rates, the profile's percentages,
    // three payment methods, a fixed day), whose content stack builds the document screens by name.
    struct Banco : BancoSchermi {
        // Static, because the constructor hands its result to the base class before any Banco
        // exists. The values here are what the tests expect to find in new documents and in
        // requests, so a change here has to be followed there.
        static Profilo profilo()
        {
            Profilo p;
            // The VAT rates offered to lines. A line added without choosing a rate is expected to
            // carry 22, the rate named by ivaID in the profile below.
            p.liste = QStringLiteral("<ivaXCombo><data>22</data><label>IVA 22%</label></ivaXCombo>"
                                     "<ivaXCombo><data>10</data><label>Esente</label></ivaXCombo>");
            // Three cases in one profile: "4.00" must be shown and sent as "4", "0" is a value and
            // is sent, and the empty rpPercentuale stays empty and is left out of the request.
            p.profiloExtra = QStringLiteral("<ivaID>22</ivaID><cassaPercentuale>4.00</cassaPercentuale>"
                                            "<inpsPercentuale>0</inpsPercentuale><raPercentuale>20</raPercentuale>"
                                            "<rpPercentuale></rpPercentuale>");
            // Method 2 is the one marked as default, and it stands between two others, so taking
            // the first or the last of the list would be noticed.
            p.accessoExtra
                = QStringLiteral("<modalitaPagamento><data>1</data><label>Contanti</label><isDefault>false</isDefault>"
                                 "</modalitaPagamento><modalitaPagamento><data>2</data><label>Bonifico 30 gg</label>"
                                 "<isDefault>true</isDefault></modalitaPagamento><modalitaPagamento><data>3</data>"
                                 "<label>RiBa</label><isDefault>false</isDefault></modalitaPagamento>");
            // Fixes the application's clock, so that the dates of new documents do not depend on
            // the day the tests run; kOggi is this day.
            p.adesso = QDateTime(QDate(2024, 3, 15), QTime(9, 30));
            return p;
        }

        Banco()
            : BancoSchermi(profilo())
        {
            // Lets the content stack build the screens as plain objects, so that currentItem() is
            // the editor itself and the helpers below can cast it. layoutThroughTheRegistry works
            // with the QML views instead.
            conSchermi();
        }

        // Has to succeed before any screen is opened: the token and the user id that the requests
        // carry come from the signed-in session.
        [[nodiscard]] bool pronto() const { return accesso(); }
        // The document requests since sign-in, or only those of one action.
        [[nodiscard]] QList<QUrlQuery> inviate(const QString& azione = QString()) const
        {
            // Keeps the order of sending, so constLast() is the latest request. A null action
            // means all of them. The name hides the base class's function, hence the qualified
            // call here and in the test that looks at the attachment requests.
            QList<QUrlQuery> out;
            for (const ReteRegistrata::Inviata& i : BancoSchermi::inviate(kDocumenti)) {
                if (azione.isNull() || i.azione() == azione)
                    out.append(i.parametri);
            }
            return out;
        }
        // The count is the total since sign-in, not an increment: after one earlier recalculation,
        // the next is awaited with 2. It returns as soon as the request has left, before its
        // answer is handled, which is why inQuiete() normally follows. Extra requests pass
        // unnoticed here; tests that forbid them compare the sizes themselves.
        [[nodiscard]] bool attendi(const QString& azione, int n) const
        {
            return QTest::qWaitFor([&] { return inviate(azione).size() >= n; }, 5000);
        }
        // Null whenever another screen is on top. The helpers rely on this: editor() == e says
        // both that the picker or the line entry has closed and that the same editor object, not a
        // rebuilt one, is back.
        [[nodiscard]] DettaglioFattAttiva* editor() const
        {
            return qobject_cast<DettaglioFattAttiva*>(nav->currentItem());
        }
        // The waiter covers the screen from the request until its answer has been dealt with, so
        // once it is gone the fields and messages can be compared. Call it after the action;
        // before it there is no waiter and it returns at once.
        [[nodiscard]] bool inQuiete() const
        {
            return QTest::qWaitFor([&] { return !waiter(); }, 5000);
        }

        // The document list of that kind and its add button, as the user starts a document; the
        // number request is answered with `numero`. The editor, or null.
        DettaglioFattAttiva* nuovo(const QString& tipoDoc, const QByteArray& numero)
        {
            // The list queries as soon as it is opened, so its empty page must be queued before
            // the push; queued later, the number's answer could be taken for it.
            rete.accoda(FixtureServer::envelope(Config::ACTION_FA_LIST, {}, "<pagina>1</pagina><pagine>1</pagine>"));
            if (!nav->push(QStringLiteral("ListaDocumenti"), { { QStringLiteral("tipoDoc"), tipoDoc } }, true))
                return nullptr;
            auto* lista = qobject_cast<ListaDocumenti*>(nav->currentItem());
            if (!lista || !QTest::qWaitFor([&] { return !lista->busy(); }, 10000))
                return nullptr;
            rete.accoda(numero);
            // Counted before the tap, so that the wait below is for one request more than there
            // were and not satisfied by an earlier one.
            const int numeri = int(inviate(Config::ACTION_FA_NUMERO).size());
            lista->nuovoDocumento();
            DettaglioFattAttiva* e = editor();
            // Failures come back as null and not through QVERIFY, whose bare return does not
            // compile in a function with a result; the calling test verifies the pointer.
            if (!e || !attendi(Config::ACTION_FA_NUMERO, numeri + 1) || !inQuiete())
                return nullptr;
            return e;
        }
        // An existing document opened from its list row, loaded with `risposta`.
        DettaglioFattAttiva* esistente(bool proforma, const QByteArray& risposta)
        {
            // Opens document 301, the id documentoRisposta uses. The answer may just as well be a
            // refusal: the editor is returned once the request is out and the waiter gone, whether
            // or not a document was loaded. It waits for the first load of the bench, so it serves
            // one document per test.
            rete.accoda(risposta);
            nav->push(QStringLiteral("DettaglioFattAttiva"),
                { { QStringLiteral("id"), QStringLiteral("301") },
                    { QStringLiteral("numero"), QStringLiteral("2024/3") },
                    { QStringLiteral("isProforma"), proforma ? QStringLiteral("true") : QStringLiteral("false") } },
                true);
            DettaglioFattAttiva* e = editor();
            if (!e || !attendi(Config::ACTION_FA_LOAD, 1) || !inQuiete())
                return nullptr;
            return e;
        }
        // The client list as a picker, its first row tapped.
        bool scegliCliente(DettaglioFattAttiva* e)
        {
            // The page is queued first because opening the picker sends its query.
            rete.accoda(paginaClienti());
            e->scegliCliente();
            auto* lista = qobject_cast<RubricaClientiLista*>(nav->currentItem());
            // The list must have been opened for choosing, not for browsing, and must hold the one
            // client before its row is tapped.
            if (!lista || !lista->isSelectedEvent()
                || !QTest::qWaitFor([&] { return lista->lista()->count() == 1 && !lista->busy(); }, 10000))
                return false;
            lista->listChangeHandler(0);
            // Choosing has to close the picker and bring back the very editor that opened it.
            return editor() == e;
        }
        // A line typed into the line entry and confirmed; its recalculation is answered with `totali`.
        bool aggiungiRiga(DettaglioFattAttiva* e, const QString& nota, const QString& prezzo, const QString& quantita,
            const QString& sconto, const QStringList& totali)
        {
            // Takes the values as the text a user would type. VAT is not among them, so the line
            // gets the profile's rate.
            e->tabella()->aggiungiRiga();
            auto* riga = qobject_cast<ItemDetail*>(nav->currentItem());
            if (!riga)
                return false;
            riga->setTesto(nota);
            riga->setImportoUnitario(prezzo);
            riga->setQuantita(quantita);
            riga->setSconto(sconto);
            // Confirming the line sends the recalculation, so its answer must already be in the
            // queue.
            rete.accoda(conteggiRisposta(totali));
            const int conteggi = int(inviate(Config::ACTION_FAP_CONTEGGI).size());
            riga->conferma();
            // Checked in this order: the line entry has closed, one more recalculation has left,
            // and its answer has been handled. Only then are the totals those passed in.
            return editor() == e && attendi(Config::ACTION_FAP_CONTEGGI, conteggi + 1) && inQuiete();
        }
    };

    // Lists the figures in the order of kTotali, so that a whole panel compares with one of the
    // fixed lists. A figure added or moved there has to be added or moved here too.
    static QStringList totaliMostrati(const DettaglioFattAttiva* e)
    {
        return { e->importoTotale(), e->inpsImporto(), e->cassaImporto(), e->imponibile(), e->iva(), e->raImporto(),
            e->rpImporto(), e->totale(), e->nettoAPagare() };
    }

private slots:
    // Qt must know the type before a QSignalSpy can record it as a signal argument;
    // crossingRecalculationsEndOnTheLatest spies on a service's signals.
    void initTestCase() { qRegisterMetaType<Risposta>(); }

    // One row for each kind of document: the list's name for it, the code sent to the service (1
    // for an invoice, 5 for a proforma) and the title shown. The rows also cover a number answer
    // with and without a note.
    void newDocument_data()
    {
        QTest::addColumn<QString>("tipoDoc");
        QTest::addColumn<QString>("tipo");
        QTest::addColumn<QString>("titolo");
        QTest::addColumn<QString>("nota"); // in the number answer; null: none
        QTest::newRow("invoice, the answer's note") << "fatturaAttiva"
                                                    << "1"
                                                    << "Fattura" << QStringLiteral("Pagamento a vista");
        QTest::newRow("proforma, no note in the answer") << "proforma"
                                                         << "5"
                                                         << "Proforma" << QString();
    }
    void newDocument()
    {
        QFETCH(QString, tipoDoc);
        QFETCH(QString, tipo);
        QFETCH(QString, nota);
        Banco b;
        QVERIFY(b.pronto());
        DettaglioFattAttiva* e = b.nuovo(tipoDoc, numeroRisposta(QStringLiteral("2024/7"), nota));
        QVERIFY(e);
        // The editor is opened with nothing but the kind of document. With no id in its data it
        // treats the document as new and asks the service for a number.
        QCOMPARE(b.nav->dataAt(b.nav->depth() - 1).keys(), QStringList { QStringLiteral("isProforma") });

        const QUrlQuery q = b.inviate(Config::ACTION_FA_NUMERO).constLast();
        QCOMPARE(valore(q, "tipoDoc"), tipo);
        QCOMPARE(valore(q, "data"), kOggi);
        QCOMPARE(valore(q, "token"), QStringLiteral("tok-7"));
        QCOMPARE(valore(q, "idUtenteInLavorazione"), QStringLiteral("u7"));
        QCOMPARE(e->state(), DettaglioFattAttiva::STATO_FATTURA);
        // QTEST reads the expected value from the column named "titolo" itself, which is why that
        // column is not fetched above.
        QTEST(e->titolo(), "titolo");
        QCOMPARE(e->numero(), QStringLiteral("2024/7"));
        QCOMPARE(e->dataFattura(), kOggi);
        QVERIFY(e->dataScadenza().isEmpty());
        QCOMPARE(e->nota(), nota.isNull() ? QString() : nota);
        // The last default method of the session's list.
        QCOMPARE(e->idPagamento(), QStringLiteral("2"));
        QCOMPARE(e->desPagamento(), QStringLiteral("Bonifico 30 gg"));
        // The profile's percentages as the inputs read them; set by the editor, so not recalculated.
        QCOMPARE(e->cassaPercentuale(), QStringLiteral("4"));
        // "0" is kept as a value, while the percentage left empty in the profile stays empty
        // below.
        QCOMPARE(e->inpsPercentuale(), QStringLiteral("0"));
        QCOMPARE(e->raPercentuale(), QStringLiteral("20"));
        QCOMPARE(e->rpPercentuale(), QString());
        // -1 stands for no client chosen, and it is also what a recalculation sends as
        // idDestinatario until there is one.
        QCOMPARE(e->idCliente(), QStringLiteral("-1"));
        QVERIFY(e->idDocumento().isEmpty());
        // A new document has no line table at all, which is a different state from a table whose
        // lines were all removed; saveValidations covers both.
        QVERIFY(!e->tabella()->haTabella());
        QCOMPARE(e->vociMenu().contains(DettaglioFattAttiva::B_CREA_FATTURA), tipo == QLatin1String("5"));
        // Print ends the editor's own entries; an invoice has its e-invoice after them.
        QStringList voci = e->vociMenu();
        QCOMPARE(voci.contains(DettaglioFattAttiva::B_FATTURA_ELETTRONICA), tipo == QLatin1String("1"));
        voci.removeAll(DettaglioFattAttiva::B_FATTURA_ELETTRONICA);
        QCOMPARE(voci.constLast(), DettaglioFattAttiva::B_STAMPA);
        QVERIFY(!b.waiter());
        QVERIFY(b.messaggi().isEmpty());
        // Filling in the profile's percentages must not count as an edit, or opening an editor
        // would already cost a recalculation.
        QVERIFY(b.inviate(Config::ACTION_FAP_CONTEGGI).isEmpty());
    }

    // The road of a new invoice: a client from the picker, two lines from the line entry, each
    // change recalculated by the service and its totals shown.
    void clientAndLinesRecalculated()
    {
        Banco b;
        QVERIFY(b.pronto());
        DettaglioFattAttiva* e = b.nuovo(QStringLiteral("fatturaAttiva"), numeroRisposta(QStringLiteral("7")));
        QVERIFY(e);
        // Typed before the picker opens, so that the check further down shows whether coming back
        // wipes the input.
        e->setProperty("oggetto", QStringLiteral("Consulenza marzo"));

        QVERIFY(b.scegliCliente(e));
        QCOMPARE(e->idCliente(), QStringLiteral("41"));
        QCOMPARE(e->ragSociale(), QStringLiteral("Rossi & Figli S.r.l."));
        QCOMPARE(e->emailCliente(), QStringLiteral("amm@rossi.example.it"));
        // The input the user typed survived the picker; choosing a client recalculates nothing.
        QCOMPARE(e->oggetto(), QStringLiteral("Consulenza marzo"));
        QCOMPARE(e->numero(), QStringLiteral("7"));
        // Still the one request made at opening: coming back from the picker does not prepare the
        // document a second time.
        QCOMPARE(b.inviate(Config::ACTION_FA_NUMERO).size(), 1);
        QVERIFY(b.inviate(Config::ACTION_FAP_CONTEGGI).isEmpty());

        // Each part can break a careless writer of XML: a tag, an ampersand, the "]]>" that would
        // end a CDATA section, and a line break. The note must come back from the request exactly
        // as typed.
        const QString nota = QStringLiteral("Analisi <preliminare> & verifica ]]> fine\nseconda riga");
        QVERIFY(
            b.aggiungiRiga(e, nota, QStringLiteral("100"), QStringLiteral("3"), QStringLiteral("10"), kPrimiTotali));
        QCOMPARE(totaliMostrati(e), kPrimiTotali);
        QUrlQuery q = b.inviate(Config::ACTION_FAP_CONTEGGI).constLast();
        QCOMPARE(valore(q, "idDestinatario"), QStringLiteral("41"));
        QCOMPARE(valore(q, "cassaPercentuale"), QStringLiteral("4"));
        QCOMPARE(valore(q, "inpsPercentuale"), QStringLiteral("0"));
        QCOMPARE(valore(q, "raPercentuale"), QStringLiteral("20"));
        QVERIFY(!q.hasQueryItem(QStringLiteral("rpPercentuale"))); // empty in the profile
        QCOMPARE(valore(q, "tipodoc"), QStringLiteral("1"));
        QCOMPARE(valore(q, "token"), QStringLiteral("tok-7"));
        QList<QVariantMap> righe = righeInviate(valore(q, "item"));
        QCOMPARE(righe.size(), 1);
        // Id 0 marks a line the service has not stored yet.
        QCOMPARE(righe[0].value("id").toString(), QStringLiteral("0"));
        QCOMPARE(righe[0].value("nota").toString(), nota);
        // 100 x 3 = 300, less the 10% discount = 270.00. The line's amount is worked out by the
        // application, unlike the document's totals, which come from the service.
        QCOMPARE(righe[0].value("imponibile").toString(), QStringLiteral("270.00"));
        QCOMPARE(righe[0].value("idIva").toString(), QStringLiteral("22"));
        QCOMPARE(righe[0].value("desIva").toString(), QStringLiteral("IVA 22%"));

        QVERIFY(b.aggiungiRiga(e, QStringLiteral("Sviluppo"), QStringLiteral("50"), QStringLiteral("3"),
            QStringLiteral("0"), kSecondiTotali));
        QCOMPARE(totaliMostrati(e), kSecondiTotali);
        q = b.inviate(Config::ACTION_FAP_CONTEGGI).constLast();
        righe = righeInviate(valore(q, "item"));
        // A recalculation carries the whole table, not just the line that changed: the first line
        // travels again, followed by the new one, 50 x 3 = 150.00 without discount.
        QCOMPARE(righe.size(), 2);
        QCOMPARE(righe[0].value("nota").toString(), nota);
        QCOMPARE(righe[1].value("nota").toString(), QStringLiteral("Sviluppo"));
        QCOMPARE(righe[1].value("imponibile").toString(), QStringLiteral("150.00"));
        QCOMPARE(e->tabella()->count(), 2);
        QVERIFY(b.messaggi().isEmpty());
    }

    void percentagesRecalculateOnUserEditsOnly()
    {
        Banco b;
        QVERIFY(b.pronto());
        DettaglioFattAttiva* e = b.nuovo(QStringLiteral("proforma"), numeroRisposta(QStringLiteral("3")));
        QVERIFY(e);
        // The same value again is no change; an unknown name is no percentage.
        e->modificaPercentuale(QStringLiteral("raPercentuale"), QStringLiteral("20"));
        e->modificaPercentuale(QStringLiteral("nettoAPagare"), QStringLiteral("5"));
        // Enough to show that nothing was sent: a real change raises the waiter within the call,
        // as the next step checks.
        QVERIFY(!b.waiter());

        // 4 differs from the profile's 0, so this counts as an edit. The conversion at the end has
        // to bring the 0 back, which shows that the profile was applied again.
        b.rete.accoda(conteggiRisposta(kPrimiTotali));
        e->modificaPercentuale(QStringLiteral("inpsPercentuale"), QStringLiteral("4"));
        QVERIFY(b.waiter());
        QVERIFY(b.attendi(Config::ACTION_FAP_CONTEGGI, 1));
        QVERIFY(b.inQuiete());
        QCOMPARE(e->inpsPercentuale(), QStringLiteral("4"));
        QCOMPARE(totaliMostrati(e), kPrimiTotali);
        // A document that never had lines sends none.
        const QUrlQuery q = b.inviate(Config::ACTION_FAP_CONTEGGI).constLast();
        QVERIFY(!q.hasQueryItem(QStringLiteral("item")));
        QCOMPARE(valore(q, "inpsPercentuale"), QStringLiteral("4"));
        // No client has been chosen, and the recalculation is sent all the same.
        QCOMPARE(valore(q, "idDestinatario"), QStringLiteral("-1"));

        // The conversion sets the profile's percentages again: no recalculation.
        b.rete.accoda(numeroRisposta(QStringLiteral("12")));
        e->proformaToFattura();
        QVERIFY(b.attendi(Config::ACTION_FA_NUMERO, 2));
        QVERIFY(b.inQuiete());
        QCOMPARE(e->inpsPercentuale(), QStringLiteral("0"));
        // Leaves time for an unwanted recalculation to go out; without the wait the count below
        // would be taken too early to notice it.
        QTest::qWait(200);
        QCOMPARE(b.inviate(Config::ACTION_FAP_CONTEGGI).size(), 1);
    }

    // Two recalculations in flight: the earlier one's answer, arriving last, must not replace the
    // totals of the later one, nor report a failure that no longer matters.
    void crossingRecalculationsEndOnTheLatest_data()
    {
        // The late answer comes as good totals, as a refusal or as a failed request. In all three
        // cases the later totals must stay and no message may appear.
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("vecchia");
        QTest::newRow("stale totals") << 200 << conteggiRisposta(kPrimiTotali);
        QTest::newRow("stale error code") << 200 << FixtureServer::envelope(QStringLiteral("-1"));
        QTest::newRow("stale HTTP failure") << 500 << QByteArray("Internal Server Error");
    }
    void crossingRecalculationsEndOnTheLatest()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, vecchia);
        Banco b;
        QVERIFY(b.pronto());
        DettaglioFattAttiva* e = b.nuovo(QStringLiteral("fatturaAttiva"), numeroRisposta(QStringLiteral("7")));
        QVERIFY(e);
        // Both signals are watched and their counts added, because a stale answer can end as a
        // result or as a fault depending on the row.
        QSignalSpy risultati(e->conteggi(), &Servizio::result);
        QSignalSpy guasti(e->conteggi(), &Servizio::fault);

        // The first answer is held back, so the second's overtakes it.
        ReteRegistrata::Esito lenta = ReteRegistrata::risposta(status, vecchia);
        // Held until rilascia() is called, so the order of arrival is decided by the test and not
        // by timing.
        lenta.trattenuto = true;
        b.rete.accoda(lenta);
        b.rete.accoda(conteggiRisposta(kSecondiTotali));
        e->modificaPercentuale(QStringLiteral("raPercentuale"), QStringLiteral("15"));
        // The first request must have left before the second edit, so that the held answer belongs
        // to the older one.
        QVERIFY(b.attendi(Config::ACTION_FAP_CONTEGGI, 1));
        e->modificaPercentuale(QStringLiteral("raPercentuale"), QStringLiteral("10"));
        // Just one outcome so far: the second request's, since the first is still held back.
        QTRY_COMPARE(risultati.count() + guasti.count(), 1);
        b.rete.rilascia();
        // The second outcome proves that the stale answer really reached the service object;
        // otherwise the checks below would pass without testing anything.
        QVERIFY(QTest::qWaitFor([&] { return risultati.count() + guasti.count() == 2; }, 5000));

        QCOMPARE(valore(b.inviate(Config::ACTION_FAP_CONTEGGI).constLast(), "raPercentuale"), QStringLiteral("10"));
        QCOMPARE(totaliMostrati(e), kSecondiTotali);
        // The waiter must end even though one of the two answers was thrown away.
        QVERIFY(!b.waiter());
        QVERIFY(b.messaggi().isEmpty());
    }

    // A null message means that none is expected: a code that is neither a refusal nor the
    // recalculation's own is passed over in silence. The two refusals share one text, and a failed
    // request shows the general one.
    void recalculationFailures_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("corpo");
        QTest::addColumn<QString>("messaggio");
        QTest::newRow("-1") << 200 << FixtureServer::envelope("-1") << "Info: Aggiornamento conteggi fallito";
        QTest::newRow("-2") << 200 << FixtureServer::envelope("-2") << "Info: Aggiornamento conteggi fallito";
        QTest::newRow("another code") << 200 << FixtureServer::envelope("FA11") << QString();
        QTest::newRow("HTTP failure") << 503 << QByteArray() << QStringLiteral("Info: ") + Config::MSG_000;
    }
    void recalculationFailures()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, corpo);
        QFETCH(QString, messaggio);
        Banco b;
        QVERIFY(b.pronto());
        DettaglioFattAttiva* e = b.nuovo(QStringLiteral("fatturaAttiva"), numeroRisposta(QStringLiteral("7")));
        QVERIFY(e);
        // A first recalculation succeeds so that there are figures on the panel; the failing one
        // after it must leave them as they are and not blank them.
        b.rete.accoda(conteggiRisposta(kPrimiTotali));
        e->modificaPercentuale(QStringLiteral("raPercentuale"), QStringLiteral("15"));
        QVERIFY(b.attendi(Config::ACTION_FAP_CONTEGGI, 1));
        QVERIFY(b.inQuiete());

        b.rete.accoda(ReteRegistrata::risposta(status, corpo));
        e->modificaPercentuale(QStringLiteral("raPercentuale"), QStringLiteral("10"));
        QVERIFY(b.attendi(Config::ACTION_FAP_CONTEGGI, 2));
        QVERIFY(b.inQuiete());
        QCOMPARE(totaliMostrati(e), kPrimiTotali);
        QCOMPARE(b.messaggi(), messaggio.isNull() ? QStringList() : QStringList { messaggio });
    }

    // The rows fix the order of the checks: number, then client, then lines, with only the first
    // failure reported. The first row lacks all three and still gets the message about the number
    // alone.
    void saveValidations_data()
    {
        QTest::addColumn<bool>("numero");
        QTest::addColumn<bool>("cliente");
        QTest::addColumn<int>("righe"); // -1: no line table at all
        QTest::addColumn<QString>("messaggio");
        QTest::newRow("nothing: only the number") << false << false << -1 << "Il 'Numero fattura' è obbligatorio";
        QTest::newRow("no number, with client and line") << false << true << 1 << "Il 'Numero fattura' è obbligatorio";
        QTest::newRow("no client, no lines") << true << false << -1 << "Il 'Cliente' è obbligatorio";
        QTest::newRow("no line table") << true << true << -1 << "E' necessario aggiungere almeno un prodotto/servizio";
        QTest::newRow("every line removed")
            << true << true << 0 << "E' necessario aggiungere almeno un prodotto/servizio";
    }
    void saveValidations()
    {
        QFETCH(bool, numero);
        QFETCH(bool, cliente);
        QFETCH(int, righe);
        QFETCH(QString, messaggio);
        Banco b;
        QVERIFY(b.pronto());
        DettaglioFattAttiva* e = b.nuovo(QStringLiteral("fatturaAttiva"), numeroRisposta(QStringLiteral("7")));
        QVERIFY(e);
        if (cliente)
            QVERIFY(b.scegliCliente(e));
        // Both 0 and 1 start by adding a line, and for 0 it is removed again below, because a
        // table emptied by the user differs from one that never existed. Other counts would not be
        // built.
        if (righe >= 0) {
            QVERIFY(b.aggiungiRiga(e, QStringLiteral("Riga"), QStringLiteral("10"), QStringLiteral("1"),
                QStringLiteral("0"), kPrimiTotali));
        }
        if (righe == 0) {
            b.rete.accoda(conteggiRisposta(kSecondiTotali));
            // Removal asks first, and the line goes only when yes is pressed. This sends the
            // second recalculation; the first came from adding the line.
            e->tabella()->chiediRimozione(0);
            QVERIFY(b.box() && b.box()->message() == QLatin1String("Confermi la cancellazione?"));
            b.box()->press(QStringLiteral("yesBtn"));
            QVERIFY(b.attendi(Config::ACTION_FAP_CONTEGGI, 2));
            QVERIFY(b.inQuiete());
            // The emptied table clears `item`: no row of an earlier send travels again.
            QVERIFY(!b.inviate(Config::ACTION_FAP_CONTEGGI).constLast().hasQueryItem(QStringLiteral("item")));
        }
        if (!numero)
            e->setProperty("numero", QString());
        // Counts the requests of every action up to here; a save that is stopped by a check must
        // not add one.
        const int invii = int(b.inviate().size());

        e->salva();
        QCOMPARE(b.messaggi(), QStringList { QStringLiteral("Info: ") + messaggio });
        QVERIFY(!b.waiter());
        // The message appears at once, but a request sent by mistake might follow a little later,
        // so the count is taken after a short wait.
        QTest::qWait(100);
        QCOMPARE(b.inviate().size(), invii);
    }

    // The first save creates the document; the service may give it another number, which is
    // reported once; later saves store the same document again.
    void saveKeepsTheDocument_data()
    {
        // The editor was given number 7, so 7 means it was accepted and 8 that the service
        // replaced it.
        QTest::addColumn<QString>("numeroSalvato");
        QTest::newRow("the number sent") << "7";
        QTest::newRow("a number taken meanwhile") << "8";
    }
    void saveKeepsTheDocument()
    {
        QFETCH(QString, numeroSalvato);
        Banco b;
        QVERIFY(b.pronto());
        DettaglioFattAttiva* e = b.nuovo(QStringLiteral("fatturaAttiva"), numeroRisposta(QStringLiteral("7")));
        QVERIFY(e);
        QVERIFY(b.scegliCliente(e));
        QVERIFY(b.aggiungiRiga(
            e, QStringLiteral("Riga"), QStringLiteral("100"), QStringLiteral("3"), QStringLiteral("10"), kPrimiTotali));
        e->setProperty("oggetto", QStringLiteral("Consulenza & più"));
        e->setProperty("dataScadenza", QStringLiteral("14/04/2024"));
        e->setProperty("liquidato", true);
        e->setProperty("nota", QStringLiteral("Grazie"));
        // Chooses another method than the default 2, so that the request shows the user's choice.
        e->impostaPagamento(QStringLiteral("3"), QStringLiteral("RiBa"));

        b.rete.accoda(salvataggioRisposta(QStringLiteral("501"), numeroSalvato));
        e->salva();
        QVERIFY(b.waiter());
        QVERIFY(b.attendi(Config::ACTION_FA_SAVE_GEN, 1));
        QVERIFY(b.inQuiete());
        QUrlQuery q = b.inviate(Config::ACTION_FA_SAVE_GEN).constLast();
        // Without an id the service creates a document; the second save must carry the one it
        // answered with.
        QVERIFY(!q.hasQueryItem(QStringLiteral("idDocumento")));
        // An invoice of its own is made from no quote.
        QVERIFY(!q.hasQueryItem(QStringLiteral("idPreventivo")));
        // The client's id travels under two names, destinatarioIdRubrica and idDestinatario, and
        // the ticked box is sent as "1". The ampersand and the accent in the subject check that
        // values are encoded for the form body.
        const QList<std::pair<const char*, QString>> attesi {
            { "tipodoc", "1" },
            { "numero", "7" },
            { "data", kOggi },
            { "mittenteDataScadenza", "14/04/2024" },
            { "oggetto", "Consulenza & più" },
            { "mittenteLiquidato", "1" },
            { "nota", "Grazie" },
            { "idPagamento", "3" },
            { "destinatarioIdRubrica", "41" },
            { "idDestinatario", "41" },
            { "cassaPercentuale", "4" },
            { "raPercentuale", "20" },
            { "token", "tok-7" },
            { "idUtenteInLavorazione", "u7" },
        };
        for (const auto& [nome, atteso] : attesi)
            QCOMPARE(valore(q, QString::fromLatin1(nome)), atteso);
        QCOMPARE(righeInviate(valore(q, "item")).size(), 1);
        // From the answer for id 501: the PDF's id is 9501 and its name Fattura_501.
        QCOMPARE(e->idDocumento(), QStringLiteral("501"));
        QCOMPARE(e->idPDF(), QStringLiteral("9501"));
        QCOMPARE(e->nomePDF(), QStringLiteral("Fattura_501"));
        QCOMPARE(e->numero(), numeroSalvato);
        const QStringList cambiato { QStringLiteral("Attenzione: ") + kNumeroModificato };
        // Told only when the number answered differs from the one sent.
        QCOMPARE(b.messaggi(), numeroSalvato == QLatin1String("7") ? QStringList() : cambiato);

        // Saved again: the same document, its number as the service gave it, and no further message.
        b.rete.accoda(salvataggioRisposta(QStringLiteral("501"), numeroSalvato));
        e->salva();
        QVERIFY(b.attendi(Config::ACTION_FA_SAVE_GEN, 2));
        QVERIFY(b.inQuiete());
        q = b.inviate(Config::ACTION_FA_SAVE_GEN).constLast();
        QCOMPARE(valore(q, "idDocumento"), QStringLiteral("501"));
        QCOMPARE(valore(q, "numero"), numeroSalvato);
        // The number last given by the service is what the next answer is compared with. In the
        // second row the editor sends 8 and gets 8 back, so the list of messages still holds the
        // single one from the first save.
        QCOMPARE(e->oldNumDoc(), numeroSalvato);
        QCOMPARE(b.messaggi(), numeroSalvato == QLatin1String("7") ? QStringList() : cambiato);
    }

    // The service's own message is shown when it sends one, a general text when it sends none, and
    // the connection message when the request itself fails.
    void saveRefused_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("corpo");
        QTest::addColumn<QString>("messaggio");
        QTest::newRow("-1 with the service's message")
            << 200 << FixtureServer::envelope("-1", "Numero non valido") << "Attenzione: Numero non valido";
        QTest::newRow("-2") << 200 << FixtureServer::envelope("-2") << "Attenzione: Operazione fallita";
        QTest::newRow("HTTP failure") << 500 << QByteArray() << QStringLiteral("Info: ") + Config::MSG_000;
    }
    void saveRefused()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, corpo);
        QFETCH(QString, messaggio);
        Banco b;
        QVERIFY(b.pronto());
        // Starts from a stored document, so that its id, number and PDF have values a refused save
        // could wrongly clear or replace.
        DettaglioFattAttiva* e = b.esistente(false, documentoRisposta(false));
        QVERIFY(e);
        b.rete.accoda(ReteRegistrata::risposta(status, corpo));
        e->salva();
        QVERIFY(b.attendi(Config::ACTION_FA_SAVE_GEN, 1));
        QVERIFY(b.inQuiete());
        QCOMPARE(b.messaggi(), QStringList { messaggio });
        QCOMPARE(e->idDocumento(), QStringLiteral("301"));
        QCOMPARE(e->numero(), QStringLiteral("2024/3"));
        QCOMPARE(e->idPDF(), QStringLiteral("900"));
    }

    void loadShowsTheDocument()
    {
        Banco b;
        QVERIFY(b.pronto());
        DettaglioFattAttiva* e = b.esistente(true, documentoRisposta(false));
        QVERIFY(e);
        const QUrlQuery q = b.inviate(Config::ACTION_FA_LOAD).constLast();
        QCOMPARE(valore(q, "idDocumento"), QStringLiteral("301"));
        // The kind is sent with the load as well: 5, because the list row said this was a
        // proforma.
        QCOMPARE(valore(q, "tipodoc"), QStringLiteral("5"));
        QCOMPARE(e->state(), DettaglioFattAttiva::STATO_FATTURA);
        QCOMPARE(e->titolo(), QStringLiteral("Proforma"));
        QCOMPARE(e->labelLiquidato(), QStringLiteral("Fatt. emessa"));
        // A proforma is no fiscal document: it has no e-invoice.
        QVERIFY(!e->vociMenu().contains(DettaglioFattAttiva::B_FATTURA_ELETTRONICA));
        QCOMPARE(e->idDocumento(), QStringLiteral("301"));
        QCOMPARE(e->idCliente(), QStringLiteral("41"));
        QCOMPARE(e->ragSociale(), QStringLiteral("Rossi & Figli S.r.l."));
        QCOMPARE(e->numero(), QStringLiteral("2024/3"));
        QCOMPARE(e->dataFattura(), QStringLiteral("02/02/2024"));
        QCOMPARE(e->dataScadenza(), QStringLiteral("03/03/2024"));
        QCOMPARE(e->oggetto(), QStringLiteral("Progetto Alfa"));
        QVERIFY(e->liquidato());
        QCOMPARE(e->nota(), QStringLiteral("Nota salvata"));
        QCOMPARE(e->idPagamento(), QStringLiteral("3"));
        // The answer holds only the id 3; the label is looked up in the session's payment methods.
        QCOMPARE(e->desPagamento(), QStringLiteral("RiBa"));
        QCOMPARE(e->idPDF(), QStringLiteral("900"));
        QCOMPARE(e->nomePDF(), QStringLiteral("Proforma_2024_3"));
        QCOMPARE(totaliMostrati(e), kPrimiTotali);
        QCOMPARE(e->cassaPercentuale(), QStringLiteral("4"));
        // A single item is a table of one.
        QCOMPARE(e->tabella()->count(), 1);
        QCOMPARE(e->tabella()->get(0).value("nota").toString(), QStringLiteral("Sviluppo <app>"));
        QCOMPARE(e->allegati().size(), 1);
        // A stored document brings its own number and totals, so opening it must ask for neither.
        QVERIFY(b.inviate(Config::ACTION_FA_NUMERO).isEmpty());
        QVERIFY(b.inviate(Config::ACTION_FAP_CONTEGGI).isEmpty());
        QVERIFY(b.messaggi().isEmpty());
    }

    // Two refusal codes, and an answer with another code that holds no document; the editor treats
    // all three alike.
    void loadRefused_data()
    {
        QTest::addColumn<QByteArray>("corpo");
        QTest::newRow("-1") << FixtureServer::envelope("-1");
        QTest::newRow("-2") << FixtureServer::envelope("-2");
        QTest::newRow("no document") << FixtureServer::envelope("FA10");
    }
    // A refused load leaves the editor waiting: an empty form under the document's id would be
    // stored over the document at the next save.
    void loadRefused()
    {
        QFETCH(QByteArray, corpo);
        Banco b;
        QVERIFY(b.pronto());
        DettaglioFattAttiva* e = b.esistente(false, corpo);
        QVERIFY(e);
        // The waiting state marks a form that was never filled; the message tells the user, and
        // the fields stay empty.
        QCOMPARE(e->state(), DettaglioFattAttiva::STATO_ATTESA);
        QCOMPARE(b.messaggi(), QStringList { QStringLiteral("Attenzione: Operazione fallita") });
        QVERIFY(e->numero().isEmpty());
        // The back button still closes it.
        b.nav->popView();
        QVERIFY(b.nav->currentName() != QLatin1String("DettaglioFattAttiva"));
    }

    void loadFault()
    {
        Banco b;
        QVERIFY(b.pronto());
        // Queued by hand because esistente() takes an answer's body and this needs an HTTP status.
        b.rete.accoda(ReteRegistrata::http(404));
        b.nav->push(QStringLiteral("DettaglioFattAttiva"),
            { { QStringLiteral("id"), QStringLiteral("301") },
                { QStringLiteral("isProforma"), QStringLiteral("false") } });
        DettaglioFattAttiva* e = b.editor();
        QVERIFY(e);
        QVERIFY(b.attendi(Config::ACTION_FA_LOAD, 1));
        QVERIFY(b.inQuiete());
        QCOMPARE(e->state(), DettaglioFattAttiva::STATO_ATTESA);
        QCOMPARE(b.messaggi(), QStringList { QStringLiteral("Info: ") + Config::MSG_000 });
    }

    // One row for each way out: declined, accepted, refused by the service, and accepted under an
    // unexpected code. The editor closes in the second and the fourth.
    void deleteAsksFirst_data()
    {
        QTest::addColumn<QString>("risposta"); // the button pressed is YES unless this is null
        QTest::addColumn<bool>("chiuso");
        QTest::addColumn<QString>("messaggio");
        QTest::newRow("no sends nothing") << QString() << false << QString();
        QTest::newRow("yes, deleted") << "FA12" << true << QString();
        QTest::newRow("yes, refused") << "-1" << false << "Attenzione: Operazione fallita";
        // The answer belongs to the deletion it was sent for, whatever code it carries.
        QTest::newRow("yes, another code") << "FA11.1" << true << QString();
    }
    void deleteAsksFirst()
    {
        QFETCH(QString, risposta);
        QFETCH(bool, chiuso);
        QFETCH(QString, messaggio);
        Banco b;
        QVERIFY(b.pronto());
        // The list goes beneath the editor so that there is a known screen to return to: a
        // deletion takes the stack one level down and shows the list again, which then queries a
        // second time.
        b.rete.accoda(FixtureServer::envelope(Config::ACTION_FA_LIST, {}, "<pagina>1</pagina><pagine>1</pagine>"));
        QVERIFY(b.nav->push(
            QStringLiteral("ListaDocumenti"), { { QStringLiteral("tipoDoc"), QStringLiteral("fatturaAttiva") } }));
        QVERIFY(b.attendi(Config::ACTION_FA_LIST, 1));
        QVERIFY(QTest::qWaitFor([&] { return !qobject_cast<ListaDocumenti*>(b.nav->currentItem())->busy(); }, 10000));
        DettaglioFattAttiva* e = b.esistente(false, documentoRisposta(true));
        QVERIFY(e);
        // Taken with the editor on top, so profondita - 1 is the list's level.
        const int profondita = b.nav->depth();

        e->setAzioniAperte(true);
        e->cancella();
        // The actions panel has to close before the question appears over it.
        QVERIFY(!e->azioniAperte());
        QVERIFY(b.box());
        QCOMPARE(b.box()->type(), MessageBox::MB_YESNO);
        QCOMPARE(b.box()->title(), QStringLiteral("Attenzione"));
        QCOMPARE(b.box()->message(), QStringLiteral("Vuoi procedere con la cancellazione?"));
        // Nothing may leave before the user has answered.
        QVERIFY(b.inviate(Config::ACTION_FA_CANCEL).isEmpty());
        if (risposta.isNull()) {
            b.box()->press(QStringLiteral("noBtn"));
            QTest::qWait(100);
            QVERIFY(b.inviate(Config::ACTION_FA_CANCEL).isEmpty());
            QCOMPARE(b.editor(), e);
            QVERIFY(b.messaggi().isEmpty());
            return;
        }
        b.rete.accoda(FixtureServer::envelope(risposta));
        if (chiuso) // the list, built again, queries again
            b.rete.accoda(FixtureServer::envelope(Config::ACTION_FA_LIST, {}, "<pagina>1</pagina><pagine>1</pagine>"));
        b.box()->press(QStringLiteral("yesBtn"));
        QVERIFY(b.attendi(Config::ACTION_FA_CANCEL, 1));
        QCOMPARE(valore(b.inviate(Config::ACTION_FA_CANCEL).constLast(), "idDocumento"), QStringLiteral("301"));
        // Wait for the answer before looking at the stack: the editor closes on the service's
        // reply, not on the press of yes.
        QVERIFY(b.inQuiete());
        QCOMPARE(b.nav->depth(), chiuso ? profondita - 1 : profondita);
        QCOMPARE(
            b.nav->currentName(), chiuso ? QStringLiteral("ListaDocumenti") : QStringLiteral("DettaglioFattAttiva"));
        if (chiuso)
            QVERIFY(b.attendi(Config::ACTION_FA_LIST, 2));
        QCOMPARE(b.messaggi(), messaggio.isNull() ? QStringList() : QStringList { messaggio });
    }

    // A proforma becomes a new invoice: the next save creates it, with new lines, the profile's
    // percentages and a new number; the proforma on the service is left as it is.
    void proformaToInvoice()
    {
        Banco b;
        QVERIFY(b.pronto());
        // Two stored lines, with ids 71 and 72, so that the reset of the ids is checked on more
        // than one.
        DettaglioFattAttiva* e = b.esistente(true, documentoRisposta(true));
        QVERIFY(e);
        QCOMPARE(e->vociMenu().constFirst(), DettaglioFattAttiva::B_CREA_FATTURA);
        b.rete.accoda(conteggiRisposta(kSecondiTotali));
        // The document's own percentage is 4, the same as the profile's. Changing it to 2 first
        // makes the 4 found after the conversion proof that the profile was applied again.
        e->modificaPercentuale(QStringLiteral("cassaPercentuale"), QStringLiteral("2"));
        QVERIFY(b.attendi(Config::ACTION_FAP_CONTEGGI, 1));
        QVERIFY(b.inQuiete());

        // The answer brings a note, but the document already has one: after the conversion "Nota
        // salvata" must still be there. A new document, in contrast, takes the note of the answer.
        b.rete.accoda(numeroRisposta(QStringLiteral("2024/9"), QStringLiteral("Nota del numero")));
        e->proformaToFattura();
        QVERIFY(b.attendi(Config::ACTION_FA_NUMERO, 1));
        QVERIFY(b.inQuiete());
        QCOMPARE(valore(b.inviate(Config::ACTION_FA_NUMERO).constLast(), "tipoDoc"), QStringLiteral("1"));
        QVERIFY(!e->vociMenu().contains(DettaglioFattAttiva::B_CREA_FATTURA));
        QCOMPARE(e->titolo(), QStringLiteral("Fattura"));
        QCOMPARE(e->tipodoc(), QStringLiteral("1"));
        // With the id and the PDF cleared, the next save creates an invoice and cannot overwrite
        // the proforma.
        QVERIFY(e->idDocumento().isEmpty());
        QVERIFY(e->idPDF().isEmpty());
        QCOMPARE(e->numero(), QStringLiteral("2024/9"));
        QCOMPARE(e->dataFattura(), kOggi);
        QCOMPARE(e->nota(), QStringLiteral("Nota salvata"));
        // Back to the session's default from the 3 stored in the proforma.
        QCOMPARE(e->idPagamento(), QStringLiteral("2"));
        QCOMPARE(e->cassaPercentuale(), QStringLiteral("4"));
        // The data the screen was opened with follow the change, so they no longer describe a
        // proforma.
        QCOMPARE(e->dati().value("isProforma").toString(), QStringLiteral("false"));
        // What the conversion keeps.
        QCOMPARE(e->idCliente(), QStringLiteral("41"));
        QCOMPARE(e->oggetto(), QStringLiteral("Progetto Alfa"));
        QVERIFY(e->liquidato());
        // These totals come from the one recalculation made before the conversion, which keeps
        // them and asks for no new ones.
        QCOMPARE(totaliMostrati(e), kSecondiTotali);
        QCOMPARE(b.inviate(Config::ACTION_FAP_CONTEGGI).size(), 1);

        b.rete.accoda(salvataggioRisposta(QStringLiteral("640"), QStringLiteral("2024/9")));
        e->salva();
        QVERIFY(b.attendi(Config::ACTION_FA_SAVE_GEN, 1));
        QVERIFY(b.inQuiete());
        const QUrlQuery q = b.inviate(Config::ACTION_FA_SAVE_GEN).constLast();
        QCOMPARE(valore(q, "tipodoc"), QStringLiteral("1"));
        QVERIFY(!q.hasQueryItem(QStringLiteral("idDocumento")));
        // A proforma's invoice names no quote.
        QVERIFY(!q.hasQueryItem(QStringLiteral("idPreventivo")));
        QCOMPARE(valore(q, "cassaPercentuale"), QStringLiteral("4"));
        const QList<QVariantMap> righe = righeInviate(valore(q, "item"));
        QCOMPARE(righe.size(), 2);
        // Ids 71 and 72 have become 0, so the service stores new lines for the invoice and leaves
        // the proforma's lines alone.
        for (const QVariantMap& r : righe)
            QCOMPARE(r.value("id").toString(), QStringLiteral("0"));
        QCOMPARE(righe[1].value("desListino").toString(), QStringLiteral("Marca da bollo"));
        QCOMPARE(e->idDocumento(), QStringLiteral("640"));
        QVERIFY(b.messaggi().isEmpty());
    }

    // The preview, the print, the e-mail view and the views that do not exist yet: none of them
    // prepares the editor again when it is back on top, so what the user typed stays.
    void previewPrintAndReturn()
    {
        Banco b;
        QVERIFY(b.pronto());
        DettaglioFattAttiva* e = b.esistente(false, documentoRisposta(false));
        QVERIFY(e);
        // Two edits that are never saved. Preparing or loading the document again would replace
        // them with "Progetto Alfa" and "2024/3".
        e->setProperty("oggetto", QStringLiteral("Oggetto non salvato"));
        e->setProperty("numero", QStringLiteral("2024/33"));
        const int invii = int(b.inviate().size());

        e->setAzioniAperte(true);
        e->visualizzaAnteprima();
        QVERIFY(!e->azioniAperte());
        QCOMPARE(b.nav->currentName(), QStringLiteral("PreviewDocumento"));
        // The address names the PDF, 900, and carries the session's token and user. The preview
        // and the print below differ in their action, 83 and 87.
        const QString atteso = b.app->session()->ALLEGATI_URL
            + QStringLiteral("?action=83&token=tok-7&of=0&idUtenteInLavorazione=u7&idFile=900");
        QCOMPARE(b.nav->dataAt(b.nav->depth() - 1).value("baseUrl").toString(), atteso);
        QCOMPARE(e->indirizzoAnteprima(), atteso);
        b.nav->popView();
        QCOMPARE(b.editor(), e);

        Browser browser;
        // Openings of http addresses go to the recorder instead of a real browser. The handler is
        // removed right after the print, because the recorder is a local object and must not be
        // called once the test has ended.
        QDesktopServices::setUrlHandler(QStringLiteral("http"), &browser, "apri");
        e->stampa();
        QDesktopServices::unsetUrlHandler(QStringLiteral("http"));
        QCOMPARE(browser.aperti.size(), 1);
        QCOMPARE(browser.aperti[0].toString(QUrl::FullyEncoded),
            b.app->session()->ALLEGATI_URL
                + QStringLiteral("?action=87&token=tok-7&idUtenteInLavorazione=u7&idFile=900"));

        // The e-mail view opens with the PDF's id and name and the client's id and address.
        const int profondita = b.nav->depth();
        e->inviaEmail();
        QCOMPARE(b.nav->currentName(), QStringLiteral("EmailDettaglio"));
        const QVariantMap email = b.nav->dataAt(b.nav->depth() - 1);
        QCOMPARE(email.value("idPDF").toString(), e->idPDF());
        QCOMPARE(email.value("nomePDF").toString(), e->nomePDF());
        QCOMPARE(email.value("idContatto").toString(), e->idCliente());
        QCOMPARE(email.value("emailContatto").toString(), e->emailCliente());
        b.nav->popView();
        QCOMPARE(b.editor(), e);
        QCOMPARE(b.nav->depth(), profondita);
        // The attachments: the list of this document's files, handed its id, its PDF and the files
        // the load listed; it asks the service for them ("86") itself.
        b.rete.accoda(FixtureServer::envelope(QStringLiteral("86"), {}, QStringLiteral("<allegati></allegati>")));
        e->visualizzaAllegati();
        QCOMPARE(b.nav->currentName(), QStringLiteral("AllegatiLista"));
        const QVariantMap allegati = b.nav->dataAt(b.nav->depth() - 1);
        QCOMPARE(allegati.value("idDocumento").toString(), e->idDocumento());
        QCOMPARE(allegati.value("idPDF").toString(), QStringLiteral("900"));
        QVERIFY(allegati.contains("lista"));
        QTRY_COMPARE(b.BancoSchermi::inviate(QStringLiteral("/GestioneAllegati.do")).size(), 1);
        QCOMPARE(
            b.BancoSchermi::inviate(QStringLiteral("/GestioneAllegati.do")).constLast().azione(), QStringLiteral("86"));
        b.nav->popView();
        QCOMPARE(b.editor(), e);

        QTest::qWait(100);
        // The attachment list did send a request, but on another path, so the count of document
        // requests has to be unchanged.
        QCOMPARE(b.inviate().size(), invii);
        QCOMPARE(e->oggetto(), QStringLiteral("Oggetto non salvato"));
        QCOMPARE(e->numero(), QStringLiteral("2024/33"));
        QVERIFY(b.messaggi().isEmpty());
    }

    // A saved invoice's e-invoice: its entry only on an invoice, the service's file kept where the
    // device's share puts it (here the test's downloads) and its place told; a refusal's reason
    // shown; unsaved changes and a name that would lead elsewhere keep anything from being written.
    void fatturaElettronica_data()
    {
        // An empty answer means that nothing is queued and no request is expected. An empty file
        // name means that the downloads folder must stay empty.
        QTest::addColumn<QByteArray>("risposta");
        QTest::addColumn<bool>("modificata");
        QTest::addColumn<QString>("file"); // kept in the downloads; empty: none
        QTest::addColumn<QString>("messaggio");

        // The file travels as escaped text inside the answer, and reading the answer removes one
        // level: "&lt;" becomes "<" and "&amp;amp;" becomes "&amp;", which the saved file needs in
        // order to be XML itself.
        const QString contenuto = QStringLiteral(
            "&lt;?xml version=\"1.0\" encoding=\"UTF-8\"?&gt;&lt;p:FatturaElettronica versione=\"FPR12\"&gt;"
            "&lt;Numero&gt;2024/3 &amp;amp; C.&lt;/Numero&gt;&lt;/p:FatturaElettronica&gt;");
        const auto file = [&](const QString& nome) {
            return FixtureServer::envelope(Config::ACTION_FA_FATTURAPA, {},
                QStringLiteral("<fatturaElettronica><nomeFile>%1</nomeFile><progressivo>00007</progressivo>"
                               "<contenuto>%2</contenuto></fatturaElettronica>")
                    .arg(nome, contenuto));
        };
        // The %1 in the message stands for the full path, which is known only once the bench has
        // its downloads folder; the test fills it in.
        QTest::newRow("kept and told") << file("IT04718290374_00007.xml") << false << "IT04718290374_00007.xml"
                                       << "Fattura elettronica: La fattura elettronica IT04718290374_00007.xml è "
                                          "stata salvata in:\n%1";
        QTest::newRow("refused with its reason")
            << FixtureServer::envelope("-1", "Manca il codice destinatario o la PEC del cliente.") << false << QString()
            << "Attenzione: Manca il codice destinatario o la PEC del cliente.";
        QTest::newRow("unsaved changes") << QByteArray() << true << QString()
                                         << "Info: Salva la fattura prima di creare la fattura elettronica.";
        // The name has a path in it and would land one level above the downloads folder. The
        // request is sent and answered, but the name is refused and nothing is written.
        QTest::newRow("a name that leads elsewhere")
            << file("../IT04718290374_00007.xml") << false << QString() << "Attenzione: Il nome del file non è valido.";
    }
    void fatturaElettronica()
    {
        QFETCH(QByteArray, risposta);
        QFETCH(bool, modificata);
        QFETCH(QString, file);
        QFETCH(QString, messaggio);
        Banco b;
        QVERIFY(b.pronto());
        DettaglioFattAttiva* e = b.esistente(false, documentoRisposta(false));
        QVERIFY(e);
        QCOMPARE(e->vociMenu().constLast(), DettaglioFattAttiva::B_FATTURA_ELETTRONICA);
        // Edited after the load and not saved, which is what must hold the request back.
        if (modificata)
            e->setProperty("oggetto", QStringLiteral("Oggetto non salvato"));

        if (!risposta.isEmpty())
            b.rete.accoda(risposta);
        e->setAzioniAperte(true);
        // Goes through the menu entry's own text, the way the actions panel calls it.
        e->esegui(DettaglioFattAttiva::B_FATTURA_ELETTRONICA);
        QVERIFY(!e->azioniAperte());
        if (!risposta.isEmpty()) {
            QVERIFY(b.attendi(Config::ACTION_FA_FATTURAPA, 1));
            QVERIFY(b.inQuiete());
            QCOMPARE(valore(b.inviate(Config::ACTION_FA_FATTURAPA).constLast(), "idDocumento"), QStringLiteral("301"));
        } else {
            // No request is expected, so there is nothing to wait for; the pause gives a mistaken
            // one time to appear.
            QTest::qWait(50);
            QVERIFY(b.inviate(Config::ACTION_FA_FATTURAPA).isEmpty());
        }
        const QString percorso = QDir(b.scaricati.path()).filePath(file);
        // Only a message with a marker gets the path, because QString::arg prints a warning when
        // there is nothing to replace.
        QCOMPARE(b.messaggi(), QStringList { messaggio.contains(u'%') ? messaggio.arg(percorso) : messaggio });
        const QStringList kept = QDir(b.scaricati.path()).entryList(QDir::Files);
        QCOMPARE(kept, file.isEmpty() ? QStringList() : QStringList { file });
        // Counts folders too, so neither a stray directory nor a second file may be left beside
        // the one expected.
        QVERIFY(QDir(b.scaricati.path()).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot).size() <= 1);
        if (!file.isEmpty()) {
            QFile saved(percorso);
            QVERIFY(saved.open(QIODevice::ReadOnly));
            QCOMPARE(QString::fromUtf8(saved.readAll()),
                QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?><p:FatturaElettronica versione=\"FPR12\">"
                               "<Numero>2024/3 &amp; C.</Numero></p:FatturaElettronica>"));
        }
    }

    // The counterpart of previewPrintAndReturn for a document that began as new: after its first
    // save, coming back from another screen must not ask for a number or set the profile's values
    // again.
    void newDocumentNotPreparedAgain()
    {
        Banco b;
        QVERIFY(b.pronto());
        DettaglioFattAttiva* e = b.nuovo(QStringLiteral("fatturaAttiva"), numeroRisposta(QStringLiteral("7")));
        QVERIFY(e);
        QVERIFY(b.scegliCliente(e));
        QVERIFY(b.aggiungiRiga(
            e, QStringLiteral("Riga"), QStringLiteral("100"), QStringLiteral("1"), QStringLiteral("0"), kPrimiTotali));
        // 0 differs from the profile's 20, so a second preparation would show up in this field.
        // Its recalculation brings the second set of totals, which are checked at the end.
        b.rete.accoda(conteggiRisposta(kSecondiTotali));
        e->modificaPercentuale(QStringLiteral("raPercentuale"), QStringLiteral("0"));
        QVERIFY(b.attendi(Config::ACTION_FAP_CONTEGGI, 2));
        QVERIFY(b.inQuiete());
        b.rete.accoda(salvataggioRisposta(QStringLiteral("501"), QStringLiteral("7")));
        e->salva();
        QVERIFY(b.attendi(Config::ACTION_FA_SAVE_GEN, 1));
        QVERIFY(b.inQuiete());
        const int invii = int(b.inviate().size());

        // Possible because the save above gave the document a PDF.
        e->visualizzaAnteprima();
        QCOMPARE(b.nav->currentName(), QStringLiteral("PreviewDocumento"));
        b.nav->popView();
        // Without the line entry's answer, a cancelled line changes nothing either.
        e->tabella()->apriRiga(0);
        qobject_cast<ItemDetail*>(b.nav->currentItem())->annulla();
        QCOMPARE(b.editor(), e);

        QTest::qWait(100);
        QCOMPARE(b.inviate().size(), invii);
        QCOMPARE(e->raPercentuale(), QStringLiteral("0"));
        QCOMPARE(e->numero(), QStringLiteral("7"));
        QCOMPARE(e->idDocumento(), QStringLiteral("501"));
        QCOMPARE(e->tabella()->count(), 1);
        QCOMPARE(totaliMostrati(e), kSecondiTotali);
    }

    // The layout from the shell's registry: drawn, every control named for a screen reader, and a
    // percentage typed by the user recalculated while the one the editor set was not.
    void layoutThroughTheRegistry()
    {
        Banco b;
        QVERIFY(b.pronto());
        // QML reports binding errors and unknown properties as warnings, so from here on any
        // message of that kind fails the test.
        QTest::failOnWarning(QRegularExpression(QStringLiteral(".+")));
        // The style has to be chosen before the first QML file that uses the controls is loaded.
        QQuickStyle::setStyle(QStringLiteral("Material"));
        QQuickView view;
        view.engine()->addImportPath(QStringLiteral("qrc:/qt/qml"));
        view.setInitialProperties({ { QStringLiteral("app"), QVariant::fromValue(b.app.get()) } });
        view.setResizeMode(QQuickView::SizeRootObjectToView);
        view.setSource(QUrl(QStringLiteral("qrc:/qt/qml/Quillora/shell/Home.qml")));
        QCOMPARE(view.status(), QQuickView::Ready);
        view.resize(390, 1600);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        // With no factory set, the stack takes its screens from the shell's registry.
        // currentItem() is then a QML view that holds the editor in its "logica" property, so
        // editor() and the helpers built on it cannot be used in this test.
        b.nav->setFabbrica({});

        b.rete.accoda(numeroRisposta(QStringLiteral("2024/7"), QStringLiteral("Nota del numero")));
        QVERIFY(b.nav->push(
            QStringLiteral("DettaglioFattAttiva"), { { QStringLiteral("isProforma"), QStringLiteral("true") } }, true));
        auto* vista = qobject_cast<QQuickItem*>(b.nav->currentItem());
        QVERIFY(vista);
        QCOMPARE(vista->property("titolo").toString(), QStringLiteral("Proforma"));
        auto* e = vista->property("logica").value<DettaglioFattAttiva*>();
        QVERIFY(e);
        QVERIFY(b.attendi(Config::ACTION_FA_NUMERO, 1));
        QVERIFY(b.inQuiete());
        QTRY_VERIFY(vista->isVisible());
        QCOMPARE(vista->state(), QStringLiteral("fattura"));

        // Looks items up by objectName, so the object names in the layouts are part of what this
        // test depends on.
        auto figlio = [vista](const char* nome) { return vista->findChild<QQuickItem*>(QString::fromLatin1(nome)); };
        QTRY_COMPARE(figlio("numero")->property("text").toString(), QStringLiteral("2024/7"));
        QCOMPARE(figlio("dataFattura")->property("label").toString(), kOggi);
        QCOMPARE(figlio("pagamenti")->property("myID").toString(), QStringLiteral("2"));
        QCOMPARE(figlio("pagamenti")->property("label").toString(), QStringLiteral("Bonifico 30 gg"));
        QCOMPARE(figlio("nota")->property("text").toString(), QStringLiteral("Nota del numero"));
        QCOMPARE(figlio("cassaPercentuale")->property("text").toString(), QStringLiteral("4"));
        QVERIFY(figlio("nettoAPagare"));

        // A client and a line through the real layouts of the picker and of the line entry, whose
        // returned objects come back from QML.
        b.rete.accoda(paginaClienti());
        // Emits the button's signal directly, so the step does not depend on where the button lies
        // in the window.
        QMetaObject::invokeMethod(figlio("bCliente"), "clicked");
        QCOMPARE(b.nav->currentName(), QStringLiteral("RubricaClientiLista"));
        QObject* clienti = b.nav->currentItem()->property("logica").value<QObject*>();
        QTRY_COMPARE(clienti->property("busy").toBool(), false);
        QMetaObject::invokeMethod(clienti, "listChangeHandler", Q_ARG(int, 0));
        // The same view object is back on top, as with the plain editor in the other tests.
        QCOMPARE(b.nav->currentItem(), vista);
        QCOMPARE(e->idCliente(), QStringLiteral("41"));
        QTRY_COMPARE(figlio("bCliente")->property("text").toString(), QStringLiteral("Rossi & Figli S.r.l."));

        QMetaObject::invokeMethod(figlio("bAggiungiRiga"), "clicked");
        QCOMPARE(b.nav->currentName(), QStringLiteral("ItemDetail"));
        auto* riga = b.nav->currentItem()->property("logica").value<ItemDetail*>();
        QVERIFY(riga);
        riga->setTesto(QStringLiteral("Consulenza"));
        riga->setImportoUnitario(QStringLiteral("90"));
        riga->setQuantita(QStringLiteral("3"));
        b.rete.accoda(conteggiRisposta(kPrimiTotali));
        riga->conferma();
        QCOMPARE(b.nav->currentItem(), vista);
        QVERIFY(b.attendi(Config::ACTION_FAP_CONTEGGI, 1));
        QVERIFY(b.inQuiete());
        // The line returned through QML arrived as a real row in the request and was not lost on
        // the way.
        QCOMPARE(righeInviate(valore(b.inviate(Config::ACTION_FAP_CONTEGGI).constLast(), "item")).size(), 1);
        // The table's row, made by its Repeater.
        QObject* ripetitore = figlio("tabella")->property("ripetitore").value<QObject*>();
        // The Repeater makes its rows after the model changes, so the count is awaited before the
        // row is fetched.
        QTRY_COMPARE(ripetitore->property("count").toInt(), 1);
        QQuickItem* rigaTabella = nullptr;
        QMetaObject::invokeMethod(ripetitore, "itemAt", Q_RETURN_ARG(QQuickItem*, rigaTabella), Q_ARG(int, 0));
        QVERIFY(rigaTabella);
        // 90 x 3 = 270, shown with a decimal comma and the currency sign, whereas the request
        // writes the same amount with a point.
        QCOMPARE(rigaTabella->property("totale").toString(), QStringLiteral("270,00 €"));

        // Every control the user can reach carries a name.
        QStringList senzaNome;
        // Collects every nameless control before failing, so that one run names them all by class
        // and objectName. Hidden and disabled items are passed over, since the user cannot reach
        // them.
        for (QQuickItem* item : vista->findChildren<QQuickItem*>()) {
            if (!item->isVisible() || !item->isEnabled())
                continue;
            // Null for items without an accessible interface, such as purely decorative ones.
            QAccessibleInterface* i = QAccessible::queryAccessibleInterface(item);
            if (!i)
                continue;
            const QAccessible::Role ruolo = i->role();
            // Only the roles a user operates or picks need a name here; plain texts and containers
            // are left out.
            const bool controllo = ruolo == QAccessible::Button || ruolo == QAccessible::EditableText
                || ruolo == QAccessible::CheckBox || ruolo == QAccessible::ComboBox || ruolo == QAccessible::ListItem;
            if (controllo && i->text(QAccessible::Name).isEmpty())
                senzaNome.append(QString::fromLatin1(item->metaObject()->className()) + u' ' + item->objectName());
        }
        QVERIFY2(senzaNome.isEmpty(), qPrintable(senzaNome.join(u", ")));

        // The user types a percentage: recalculated; the editor's own settings were not.
        QCOMPARE(b.inviate(Config::ACTION_FAP_CONTEGGI).size(), 1);
        // The percentage control wraps the actual input, and the keys must go to that inner item.
        auto* campo = figlio("raPercentuale")->property("myText").value<QQuickItem*>();
        QVERIFY(campo);
        campo->forceActiveFocus();
        QTRY_VERIFY(campo->hasActiveFocus());
        // Selects the present 20, so that the 5 replaces it instead of being added to it.
        QTest::keyClick(&view, Qt::Key_A, Qt::ControlModifier);
        b.rete.accoda(conteggiRisposta(kPrimiTotali));
        QTest::keyClick(&view, Qt::Key_5);
        QVERIFY(b.attendi(Config::ACTION_FAP_CONTEGGI, 2));
        QCOMPARE(valore(b.inviate(Config::ACTION_FAP_CONTEGGI).constLast(), "raPercentuale"), QStringLiteral("5"));
        QVERIFY(b.inQuiete());
        QTRY_COMPARE(e->raPercentuale(), QStringLiteral("5"));
        // The waiter gives the focus back: the user goes on typing in the same field.
        QTRY_VERIFY(campo->hasActiveFocus());
        b.rete.accoda(conteggiRisposta(kSecondiTotali));
        // Typed after the 5 with no new click, which gives 50. It would go nowhere if the waiter
        // had kept the focus.
        QTest::keyClick(&view, Qt::Key_0);
        QVERIFY(b.attendi(Config::ACTION_FAP_CONTEGGI, 3));
        QCOMPARE(valore(b.inviate(Config::ACTION_FAP_CONTEGGI).constLast(), "raPercentuale"), QStringLiteral("50"));
        QVERIFY(b.inQuiete());
        // Positions 7 and 8 of the list are the total and the net amount, as in kTotali.
        QTRY_COMPARE(e->totale(), kSecondiTotali[7]);
        QCOMPARE(figlio("nettoAPagare")->property("text").toString(), kSecondiTotali[8]);

        // Typing into the note and into the subject reaches the logic as typed.
        auto* nota = figlio("nota");
        nota->forceActiveFocus();
        QTRY_VERIFY(nota->hasActiveFocus());
        QTest::keyClick(&view, Qt::Key_A, Qt::ControlModifier);
        for (const QChar c : QStringLiteral("Ciao mondo"))
            QTest::keyClick(&view, c.toLatin1());
        QCOMPARE(e->nota(), QStringLiteral("Ciao mondo"));
        QCOMPARE(nota->property("text").toString(), QStringLiteral("Ciao mondo"));
        auto* oggetto = figlio("oggetto");
        oggetto->forceActiveFocus();
        // Taking the focus switches the subject to its editing state; the keys are sent only once
        // that has happened.
        QTRY_COMPARE(oggetto->state(), QStringLiteral("edit"));
        for (const QChar c : QStringLiteral("Sito web"))
            QTest::keyClick(&view, c.toLatin1());
        QVERIFY(e->oggetto().isEmpty()); // confirmed when the field is left
        // Makes the view hand over what is still being typed, as it must before an action uses the
        // document.
        QMetaObject::invokeMethod(vista, "confermaCampi");
        QCOMPARE(e->oggetto(), QStringLiteral("Sito web"));

        // The actions drop-down: the conversion entry first, closed before it acts.
        auto* azioni = vista->findChild<QObject*>(QStringLiteral("azioni"));
        QVERIFY(azioni);
        e->setAzioniAperte(true);
        QTRY_VERIFY(azioni->property("opened").toBool());
        // The entries are the drop-down's visual children, made by a Repeater.
        auto voce = [azioni](const QString& nome) -> QQuickItem* {
            // The drop-down's entries have to be reached through its content item: findChild
            // follows QObject parents, which a Repeater's items do not have there. Without a
            // content item the loop simply runs over an empty list.
            const auto* colonna = azioni->property("contentItem").value<QQuickItem*>();
            for (QQuickItem* i : colonna ? colonna->childItems() : QList<QQuickItem*>()) {
                if (i->objectName() == nome)
                    return i;
            }
            return nullptr;
        };
        QCOMPARE(voce(QStringLiteral("bAnteprima"))->isEnabled(), false); // no PDF yet
        QCOMPARE(voce(QStringLiteral("bCancella"))->isEnabled(), false); // nothing stored yet
        auto* crea = voce(QStringLiteral("bCreaFattura"));
        QVERIFY(crea);
        b.rete.accoda(numeroRisposta(QStringLiteral("2024/12")));
        QMetaObject::invokeMethod(crea, "clicked");
        // The drop-down has to be closed by the entry itself; the test does nothing to close it.
        QTRY_VERIFY(!azioni->property("opened").toBool());
        QVERIFY(b.attendi(Config::ACTION_FA_NUMERO, 2));
        QVERIFY(b.inQuiete());
        QTRY_COMPARE(figlio("numero")->property("text").toString(), QStringLiteral("2024/12"));
        QCOMPARE(vista->property("titolo").toString(), QStringLiteral("Fattura"));
        // The entry belongs to proformas, so it disappears once the document is an invoice. The
        // wait allows the Repeater to rebuild its items.
        QTRY_VERIFY(!voce(QStringLiteral("bCreaFattura")));
        QVERIFY(voce(QStringLiteral("bStampa")));
    }
};

// Supplies main() with the application object the QML views need. The moc output is included after
// the classes because Browser and the test class declare Q_OBJECT in this source file and not in a
// header.
QTEST_MAIN(TestDettaglioFattAttiva)
#include "tst_dettagliofattattiva.moc"
