/*
 * Plays a user's steps in the document editors over the recorded network of the base class, so
 * that tests can read what was sent. A step queues the answers it needs in `rete`, then acts on
 * the screen on top of `nav`. Where requests must settle, inQuiete() waits for the wait box to go
 * and the queue to empty. A step that does not succeed returns null or false and leaves it to the
 * test to fail.
 */
#include "BancoEditori.h"

#include "Config.h"
#include "DettaglioDocumento.h"
#include "Elemento.h"
#include "FixtureServer.h"
#include "ItemDetail.h"
#include "ListaDocumenti.h"
#include "Navigatore.h"
#include "QuilloraSmartphone.h"
#include "RigheModel.h"
#include "Risposta.h"
#include "RubricaLista.h"

#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QTest>

namespace {
// A free function, because the base class needs the profile before this object exists. The base
// places each string elsewhere: `liste` in the answer to "160", `profiloExtra` inside the profile
// of "UT62", `accessoExtra` beside that profile.
BancoSchermi::Profilo profilo()
{
    BancoSchermi::Profilo p;
    p.liste = QStringLiteral("<ivaXCombo><data>22</data><label>IVA 22%</label></ivaXCombo>");
    p.profiloExtra = QStringLiteral("<ivaID>22</ivaID><cassaPercentuale>4.00</cassaPercentuale>"
                                    "<inpsPercentuale>0</inpsPercentuale><raPercentuale>20</raPercentuale>"
                                    "<rpPercentuale>0</rpPercentuale>");
    p.accessoExtra
        = QStringLiteral("<modalitaPagamento><data>1</data><label>Contanti</label><isDefault>false</isDefault>"
                         "</modalitaPagamento><modalitaPagamento><data>2</data><label>Bonifico 30 gg</label>"
                         "<isDefault>true</isDefault></modalitaPagamento><modalitaPagamento><data>3</data>"
                         "<label>RiBa</label><isDefault>false</isDefault></modalitaPagamento>");
    // Fixes the application's clock on the day that OGGI spells out, so that expected dates do not
    // depend on when the tests run.
    p.adesso = QDateTime(QDate(2024, 3, 15), QTime(9, 30));
    return p;
}
} // namespace

BancoEditori::BancoEditori()
    : BancoSchermi(profilo())
{
    // Needs the signed-in application of the base constructor; without a sign-in it does nothing.
    conSchermi();
}

// Only a null `azione` selects all requests; an empty but non-null one is compared like any other.
QList<QUrlQuery> BancoEditori::documenti(const QString& azione) const
{
    QList<QUrlQuery> out;
    for (const ReteRegistrata::Inviata& i : inviate(QStringLiteral("/GestioneDocumenti.do"))) {
        if (azione.isNull() || i.azione() == azione)
            out.append(i.parametri);
    }
    return out;
}

// `n` is a total since the sign-in, not a number of new requests: with two already sent, waiting
// for one more means passing 3. The second wait is needed because a request counts once it is
// sent, before its answer has been dealt with.
bool BancoEditori::attendi(const QString& azione, int n) const
{
    return QTest::qWaitFor([&] { return documenti(azione).size() >= n; }, 5000) && inQuiete();
}

DettaglioDocumento* BancoEditori::editor() const
{
    return nav ? qobject_cast<DettaglioDocumento*>(nav->currentItem()) : nullptr;
}

DettaglioDocumento* BancoEditori::nuovo(const QString& tipoDoc, const QList<QByteArray>& risposte)
{
    // Answers the list's own request with a single page without documents. `risposte` are queued
    // only once the list is quiet, so that the list cannot take an answer meant for the editor.
    rete.accoda(
        FixtureServer::envelope(QStringLiteral("0"), {}, QStringLiteral("<pagina>1</pagina><pagine>1</pagine>")));
    if (!nav || !nav->push(QStringLiteral("ListaDocumenti"), { { QStringLiteral("tipoDoc"), tipoDoc } }, true))
        return nullptr;
    auto* lista = qobject_cast<ListaDocumenti*>(nav->currentItem());
    if (!lista || !inQuiete())
        return nullptr;
    for (const QByteArray& r : risposte)
        rete.accoda(r);
    lista->nuovoDocumento();
    DettaglioDocumento* e = editor();
    if (!e || !inQuiete() || e->state() != DettaglioDocumento::STATO_FATTURA)
        return nullptr;
    return e;
}

DettaglioDocumento* BancoEditori::esistente(
    const QString& schermo, const QVariantMap& record, const QByteArray& risposta)
{
    rete.accoda(risposta);
    if (!nav || !nav->push(schermo, record, true))
        return nullptr;
    DettaglioDocumento* e = editor();
    // Null also when the screen on top is not a document editor or its loading does not settle in
    // time.
    return e && inQuiete() ? e : nullptr;
}

bool BancoEditori::scegliControparte(DettaglioDocumento* e, const QString& id, const QString& ragSociale)
{
    // Exactly one contact is answered, which gives the wait below a definite end and makes row 0
    // the one to pick.
    rete.accoda(FixtureServer::envelope(Config::ACTION_CO_SHOW, {},
        QStringLiteral("<pagina>1</pagina><pagine>1</pagine><contatto><id>%1</id><ragSociale>%2</ragSociale>"
                       "<email>amm@example.it</email></contatto>")
            .arg(id, ragSociale)));
    e->scegliControparte();
    auto* lista = qobject_cast<RubricaLista*>(nav->currentItem());
    if (!lista || !lista->isSelectedEvent() || !QTest::qWaitFor([&] { return lista->lista()->count() == 1; }, 5000)
        || !inQuiete())
        return false;
    lista->listChangeHandler(0);
    // The same editor on top again shows that the picker has closed and that no second editor was
    // opened.
    return editor() == e;
}

bool BancoEditori::aggiungiRiga(
    DettaglioDocumento* e, const QString& nota, const QString& prezzo, const QString& sconto, const QString& totale)
{
    e->tabella()->aggiungiRiga();
    auto* riga = qobject_cast<ItemDetail*>(nav->currentItem());
    if (!riga)
        return false;
    riga->setTesto(nota);
    riga->setImportoUnitario(prezzo);
    riga->setSconto(sconto);
    rete.accoda(conteggi(totale));
    // Counted before conferma(), which triggers the recalculation. With two recalculations already
    // sent, attendi() waits for the third and cannot be satisfied by the earlier ones.
    const int prima = int(documenti(Config::ACTION_FAP_CONTEGGI).size());
    riga->conferma();
    return editor() == e && attendi(Config::ACTION_FAP_CONTEGGI, prima + 1);
}

// The one figure fills all three fields: "100.00" is the fees, the taxable amount and the total
// alike, with no tax added.
QByteArray BancoEditori::conteggi(const QString& totale)
{
    return FixtureServer::envelope(Config::ACTION_FAP_CONTEGGI, {},
        QStringLiteral("<competenzeTotale>%1</competenzeTotale><imponibile>%1</imponibile><totale>%1</totale>")
            .arg(totale));
}

// The rows come as siblings, while an XML document needs a single root, hence the wrapping
// element.
QList<QVariantMap> BancoEditori::righe(const QString& item)
{
    QList<QVariantMap> out;
    const Risposta r = Risposta::parse(QStringLiteral("<root>%1</root>").arg(item).toUtf8());
    for (const Elemento& row : r.lista("row"))
        out.append(row.toVariantMap());
    return out;
}

// Full decoding gives the text as typed: "15%2F03%2F2024" is read as "15/03/2024".
QString BancoEditori::valore(const QUrlQuery& q, const QString& nome)
{
    return q.queryItemValue(nome, QUrl::FullyDecoded);
}

// Requires a completed sign-in, since `nav` is used unchecked. The import path and the initial
// properties must be in place before setSource(), which loads the shell and creates its root
// object.
bool BancoEditori::disegna(QQuickView& view)
{
    view.engine()->addImportPath(QStringLiteral("qrc:/qt/qml"));
    view.setInitialProperties({ { QStringLiteral("app"), QVariant::fromValue(app.get()) } });
    view.setResizeMode(QQuickView::SizeRootObjectToView);
    view.setSource(QUrl(QStringLiteral("qrc:/qt/qml/Quillora/shell/Home.qml")));
    if (view.status() != QQuickView::Ready)
        return false;
    view.resize(390, 1400);
    view.show();
    if (!QTest::qWaitForWindowExposed(&view))
        return false;
    // Drops the factory that conSchermi() installed, which would otherwise go on building the
    // screens from the C++ classes alone.
    nav->setFabbrica({});
    return true;
}

// A null `azioni`, a missing content item and an unknown name all give null.
QQuickItem* BancoEditori::voce(QObject* azioni, const QString& nome)
{
    // The entries are the drop-down's visual children, made by a Repeater.
    const auto* colonna = azioni ? azioni->property("contentItem").value<QQuickItem*>() : nullptr;
    for (QQuickItem* i : colonna ? colonna->childItems() : QList<QQuickItem*>()) {
        if (i->objectName() == nome)
            return i;
    }
    return nullptr;
}
