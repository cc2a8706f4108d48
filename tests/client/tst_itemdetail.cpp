#include "BancoSchermi.h"
#include "Config.h"
#include "FixtureServer.h"
#include "Home.h"
#include "MessageBox.h"
#include "MessageBoxLayer.h"
#include "Navigatore.h"
#include "QuilloraSmartphone.h"
#include "Registro.h"
#include "RigaDocumento.h"
#include "RigheDocumentoModel.h"
#include "Risposta.h"
#include "Settings.h"
#include "Utente.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickStyle>
#include <QQuickView>
#include <QRegularExpression>
#include <QTest>
#include <QtQml/QQmlExtensionPlugin>

#include <memory>

Q_IMPORT_QML_PLUGIN(QuilloraPlugin)

// The price list as a picker, which the line entry pushes: it hands back what the test puts in
// `ritorno` (an entry, or the empty object of its back button).
namespace {

// The VAT choices: rate "2" twice (the last entry counts), and no entry "99".
const QString kIvaXCombo = QStringLiteral("<ivaXCombo><data>1</data><label>22%</label></ivaXCombo>"
                                          "<ivaXCombo><data>2</data><label>10%</label></ivaXCombo>"
                                          "<ivaXCombo><data>4</data><label>4%</label></ivaXCombo>"
                                          "<ivaXCombo><data>2</data><label>10% agevolata</label></ivaXCombo>"
                                          "<ivaXCombo><data>10</data><label>0% N1 - Escluse</label></ivaXCombo>");

// A loaded document's lines, as the service sends them.
const QByteArray kRigheCaricate = R"(<root><items>
<item><id>30</id><nota>Analisi dei requisiti</nota><idIva>1</idIva><desIva>22%</desIva><imponibile>600.00</imponibile><nonImponibile>0</nonImponibile><tipoImporto>imponibile</tipoImporto><quantita>1</quantita><sconto>0</sconto><importoUnitario>600.00</importoUnitario><idListino>-1</idListino><desListino></desListino><tagId>-1</tagId><tagDes></tagDes></item>
<item><id>31</id><nota>Consulenza
secondo incontro</nota><idIva>2</idIva><desIva>10% agevolata</desIva><imponibile>0</imponibile><nonImponibile>175.00</nonImponibile><tipoImporto>nonImponibile</tipoImporto><quantita>2.5</quantita><sconto>12.5</sconto><importoUnitario>80.00</importoUnitario><idListino>7</idListino><desListino>Ora di consulenza</desListino><tagId>-1</tagId><tagDes></tagDes></item>
<item><id>32</id><nota>Trasferta</nota><idIva>1</idIva><desIva>22%</desIva><imponibile>45.00</imponibile><nonImponibile>0</nonImponibile><tipoImporto>imponibile</tipoImporto><quantita>1</quantita><sconto>0</sconto><importoUnitario>45.00</importoUnitario><idListino>-1</idListino><desListino></desListino><tagId>-1</tagId><tagDes></tagDes></item>
</items></root>)";

// A document editor as far as its lines go: its line table, drawn, and what it was handed back.
const QByteArray kEditore = R"(import QtQuick
import Quillora
Item {
    id: editor
    property QuilloraSmartphone app
    property var dati: ({})
    property var ultimoRitorno: null
    property int ritorni: 0
    property int ricalcoli: 0
    readonly property alias righe: righe
    objectName: "DettaglioFattAttiva"
    function gestioneRitornoVoceDettaglio(ritorno) {
        ultimoRitorno = ritorno;
        ++ritorni;
        righe.gestioneRitorno(ritorno);
    }
    RigheDocumentoModel {
        id: righe
        app: editor.app
        onRigheModificate: ++editor.ricalcoli
    }
    TabellaRighe {
        objectName: "tabella"
        width: editor.width
        righe: righe
    }
}
)";

const QStringList kCampiRitorno { "tipologiaDati", "myID", "nota", "importoUnitario", "quantita", "sconto", "importo",
    "idIva", "desIva", "imponibile", "nonImponibile", "tipoImporto", "tagId", "tagDes", "idListino", "desListino" };

} // namespace

class TestItemDetail : public QObject {
    Q_OBJECT

    // An item by its name, through the QObject tree and the tree of drawn items: a Repeater's rows
    // are reached only by the second.
    static QQuickItem* trova(QObject* radice, const QString& nome)
    {
        if (!radice)
            return nullptr;
        if (auto* trovato = radice->findChild<QQuickItem*>(nome))
            return trovato;
        auto* item = qobject_cast<QQuickItem*>(radice);
        if (!item)
            return nullptr;
        for (QQuickItem* figlio : item->childItems()) {
            if (figlio->objectName() == nome)
                return figlio;
            if (QQuickItem* trovato = trova(figlio, nome))
                return trovato;
        }
        return nullptr;
    }

    // A signed-in application whose shell is drawn: the line entry comes from the shell's own
    // registry, beside a kept editor holding the line table and the price list as a picker.
    struct Banco : BancoSchermi {
        std::unique_ptr<QQuickView> view;
        Navigatore* nav = nullptr;

        static Profilo profilo()
        {
            Profilo p { QStringLiteral("5"), QStringLiteral("Studio Bianchi"), QStringLiteral("marta") };
            p.liste = kIvaXCombo;
            p.profiloExtra = QStringLiteral("<ivaID>4</ivaID>");
            return p;
        }

        Banco()
            : BancoSchermi(profilo())
        {
            if (!accesso())
                return;
            view = std::make_unique<QQuickView>();
            view->engine()->addImportPath(QStringLiteral("qrc:/qt/qml"));
            view->setInitialProperties({ { QStringLiteral("app"), QVariant::fromValue(app.get()) } });
            view->setResizeMode(QQuickView::SizeRootObjectToView);
            view->setSource(QUrl(QStringLiteral("qrc:/qt/qml/Quillora/shell/Home.qml")));
            if (view->status() != QQuickView::Ready)
                return;
            view->resize(390, 900);
            view->show();
            if (!QTest::qWaitForWindowExposed(view.get()))
                return;
            nav = app->nav()->rightNav();
        }

        // The drawn shell goes before the application it shows.
        ~Banco() { view.reset(); }
        Banco(const Banco&) = delete;
        Banco& operator=(const Banco&) = delete;

        [[nodiscard]] bool pronto() const { return nav && nav->currentName() == QLatin1String("Empty"); }

        // A stand-in editor holding the line table; the other views are the registry's own.
        void conEditore()
        {
            QQuickItem* contenitore = trova(view->rootObject(), QStringLiteral("contenitore"));
            QQmlEngine* engine = view->engine();
            QuilloraSmartphone* a = app.get();
            nav->setFabbrica([=](const QString& nome, const QVariantMap& dati) -> QObject* {
                if (nome == QLatin1String("DettaglioFattAttiva")) {
                    QQmlComponent componente(engine);
                    componente.setData(kEditore, QUrl(QStringLiteral("qrc:/tst_itemdetail/Editore.qml")));
                    auto* editore = qobject_cast<QQuickItem*>(componente.createWithInitialProperties(
                        { { QStringLiteral("app"), QVariant::fromValue(a) }, { QStringLiteral("dati"), dati } }));
                    if (!editore)
                        qWarning() << componente.errorString();
                    else {
                        editore->setParent(contenitore);
                        editore->setParentItem(contenitore);
                    }
                    return editore;
                }
                return nullptr;
            });
        }

        // Pushes the editor; its table holds the given lines.
        QObject* apriEditore(const QList<Elemento>& righe = {})
        {
            conEditore();
            if (!nav->push(QStringLiteral("DettaglioFattAttiva")))
                return nullptr;
            QObject* editore = nav->currentItem();
            if (!righe.isEmpty())
                tabella(editore)->carica(righe);
            return disposta(editore) ? editore : nullptr;
        }

        // The table's layout places its rows one frame later; a tap before that hits the wrong one.
        [[nodiscard]] bool disposta(QObject* editore) const
        {
            return QTest::qWaitFor([&] {
                const int n = tabella(editore)->count();
                for (int i = 0; i < n; ++i) {
                    QQuickItem* r = riga(editore, i);
                    if (!r || r->y() != i * 40.0)
                        return false;
                }
                QQuickItem* aggiungi = trova(editore, QStringLiteral("bAggiungiRiga"));
                return aggiungi && aggiungi->y() == n * 40.0;
            });
        }

        static RigheDocumentoModel* tabella(QObject* editore)
        {
            return editore->property("righe").value<RigheDocumentoModel*>();
        }

        [[nodiscard]] QQuickItem* cima() const { return qobject_cast<QQuickItem*>(nav->currentItem()); }
        [[nodiscard]] QObject* logica() const { return cima()->property("logica").value<QObject*>(); }
        [[nodiscard]] QString campo(const char* nome) const { return logica()->property(nome).toString(); }

        void clic(QQuickItem* item) const
        {
            QVERIFY(item);
            QVERIFY(item->isVisible());
            const QPointF centro = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
            QTest::mouseClick(view.get(), Qt::LeftButton, {}, centro.toPoint());
        }
        void clic(const QString& nome) const { clic(trova(cima(), nome)); }
        void batti(const QString& testo) const
        {
            for (const QChar c : testo) {
                if (c == u'\n')
                    QTest::keyClick(view.get(), Qt::Key_Return);
                else
                    QTest::keyClick(view.get(), c.toLatin1());
            }
        }
        // Replaces what a numeric input holds with what the user types.
        void scrivi(const QString& nome, const QString& testo) const
        {
            clic(nome);
            QTest::keyClick(view.get(), Qt::Key_A, Qt::ControlModifier);
            batti(testo);
        }
        // What an input shows: the text of its own text field.
        [[nodiscard]] QString mostrato(const QString& nome) const
        {
            QQuickItem* input = trova(cima(), nome);
            if (!input)
                return QStringLiteral("<none>");
            QObject* campoTesto = input->property("myText").value<QObject*>();
            return (campoTesto ? campoTesto : input)->property("text").toString();
        }
        // Picks an entry of the VAT choice as the user does: opens the drop-down and taps the row.
        void scegliIva(int riga) const
        {
            QQuickItem* iva = trova(cima(), QStringLiteral("iva"));
            clic(iva);
            auto* lista = iva->property("lista").value<QQuickItem*>();
            QVERIFY(lista);
            QTRY_VERIFY(lista->isVisible());
            QQuickItem* voce = nullptr;
            QTRY_VERIFY(
                QMetaObject::invokeMethod(lista, "itemAtIndex", Q_RETURN_ARG(QQuickItem*, voce), Q_ARG(int, riga))
                && voce);
            clic(voce);
            // The drop-down fades out; until it has gone it still takes the taps.
            QObject* dropDown = iva->property("dropDown").value<QObject*>();
            QTRY_VERIFY(!dropDown->property("visible").toBool());
        }
        [[nodiscard]] QQuickItem* riga(QObject* editore, int i) const
        {
            return trova(editore, QStringLiteral("riga%1").arg(i));
        }
    };

private slots:
    void initTestCase() { QQuickStyle::setStyle(QStringLiteral("Material")); }

    void init() { QTest::failOnWarning(QRegularExpression(QStringLiteral(".+"))); }

    // The shell's own registry builds the line entry. Its price-list row pushes the price list
    // as a picker when the registry has one, and nothing otherwise.
    void theShellBuildsTheLineEntry()
    {
        Banco b;
        QVERIFY(b.pronto());
        QVERIFY(b.nav->push(QStringLiteral("ItemDetail")));
        QCOMPARE(b.cima()->objectName(), QStringLiteral("ItemDetail"));
        QCOMPARE(b.cima()->property("titolo").toString(), QStringLiteral("Nuova riga"));
        QVERIFY(b.cima()->isVisible());
        bool spinto = false;
        // The picker queries at once: its first page.
        b.rete.accoda(FixtureServer::envelope(
            Config::ACTION_LS_LIST, {}, QStringLiteral("<pagina>1</pagina><pagine>1</pagine>")));
        QVERIFY(QMetaObject::invokeMethod(b.logica(), "apriListino", Q_RETURN_ARG(bool, spinto)));
        QCOMPARE(spinto, Registro::trova(QStringLiteral("ListinoLista")) != nullptr);
        QCOMPARE(b.nav->depth(), spinto ? 3 : 2);
        if (spinto) {
            QCOMPARE(b.nav->currentName(), QStringLiteral("ListinoLista"));
            QCOMPARE(b.nav->dataAt(2).value(QStringLiteral("isSelectedEvent")).toBool(), true);
            b.nav->popView();
        }
        // Going back hands back an empty object.
        const QVariant ritorno = b.nav->popView();
        QVERIFY(ritorno.isValid());
        QVERIFY(ritorno.toMap().isEmpty());
        QCOMPARE(b.nav->depth(), 1);
    }

    // A new line from the add control: its starting values, the total as the user types, and the
    // line handed back with every field.
    void aNewLine()
    {
        Banco b;
        QVERIFY(b.pronto());
        QObject* editore = b.apriEditore();
        QVERIFY(editore);
        RigheDocumentoModel* tabella = Banco::tabella(editore);
        QVERIFY(!tabella->haTabella());

        b.clic(trova(editore, QStringLiteral("bAggiungiRiga")));
        QCOMPARE(b.nav->currentName(), QStringLiteral("ItemDetail"));
        QVERIFY(b.nav->dataAt(2).isEmpty());
        QCOMPARE(tabella->indiceSelezionato(), -1);

        // quantity 1, price 0, discount 0, total 0, the profile's VAT rate, no price-list link.
        QCOMPARE(b.campo("myID"), QStringLiteral("0"));
        QCOMPARE(b.campo("quantita"), QStringLiteral("1"));
        QCOMPARE(b.campo("importoUnitario"), QStringLiteral("0"));
        QCOMPARE(b.campo("sconto"), QStringLiteral("0"));
        QCOMPARE(b.campo("importo"), QStringLiteral("0"));
        QCOMPARE(b.campo("idListino"), QStringLiteral("-1"));
        QCOMPARE(b.mostrato("quantita"), QStringLiteral("1,00"));
        QCOMPARE(b.mostrato("importoUnitario"), QStringLiteral("0,00 €"));
        QCOMPARE(b.mostrato("sconto"), QStringLiteral("0 %"));
        QCOMPARE(b.mostrato("importo"), QStringLiteral("0,00 €"));
        QQuickItem* iva = trova(b.cima(), QStringLiteral("iva"));
        QCOMPARE(iva->property("myID").toString(), QStringLiteral("4"));
        QCOMPARE(iva->property("label").toString(), QStringLiteral("4%"));
        QCOMPARE(iva->property("myDataProvider").toList().size(), 5);
        QCOMPARE(
            trova(b.cima(), QStringLiteral("desListino"))->property("text").toString(), QStringLiteral("Nessuna voce"));
        QVERIFY(trova(b.cima(), QStringLiteral("imponibile"))->property("checked").toBool());

        // Every edit of quantity, price or discount computes the total again.
        b.clic(QStringLiteral("testo"));
        b.batti(QStringLiteral("Sviluppo sito\nvetrina"));
        b.scrivi(QStringLiteral("quantita"), QStringLiteral("3"));
        QCOMPARE(b.mostrato("importo"), QStringLiteral("0,00 €"));
        b.scrivi(QStringLiteral("importoUnitario"), QStringLiteral("100"));
        QCOMPARE(b.mostrato("importo"), QStringLiteral("300,00 €"));
        b.scrivi(QStringLiteral("sconto"), QStringLiteral("10"));
        QCOMPARE(b.mostrato("importo"), QStringLiteral("270,00 €"));
        b.scrivi(QStringLiteral("sconto"), QStringLiteral("12,5"));
        QCOMPARE(b.mostrato("importo"), QStringLiteral("262,50 €"));
        b.scegliIva(0);
        QCOMPARE(iva->property("label").toString(), QStringLiteral("22%"));
        b.clic(QStringLiteral("bConferma"));
        QCOMPARE(b.nav->currentItem(), editore);
        QCOMPARE(editore->property("ritorni").toInt(), 1);
        const QVariantMap ritorno = editore->property("ultimoRitorno").toMap();
        QStringList campi = kCampiRitorno;
        campi.sort();
        QCOMPARE(ritorno.keys(), campi);
        const QVariantMap atteso { { "tipologiaDati", "itemFattura" }, { "myID", "0" },
            { "nota", "Sviluppo sito\nvetrina" }, { "importoUnitario", "100.00" }, { "quantita", "3.00" },
            { "sconto", "12.50" }, { "importo", "262.50" }, { "idIva", "1" }, { "desIva", "22%" },
            { "imponibile", "262.50" }, { "nonImponibile", "0" }, { "tipoImporto", "imponibile" }, { "tagId", "-1" },
            { "tagDes", "" }, { "idListino", "-1" }, { "desListino", "" } };
        for (auto it = atteso.cbegin(); it != atteso.cend(); ++it)
            QCOMPARE(ritorno.value(it.key()).toString() + u'|' + it.key(), it.value().toString() + u'|' + it.key());

        // The first line creates the table; the editor recalculates.
        QVERIFY(tabella->haTabella());
        QCOMPARE(tabella->count(), 1);
        QCOMPARE(editore->property("ricalcoli").toInt(), 1);
        const RigaDocumento riga = tabella->righe().first();
        QCOMPARE(riga.id, QStringLiteral("0"));
        QCOMPARE(riga.quantita, QStringLiteral("3.00"));
        QCOMPARE(riga.imponibile, QStringLiteral("262.50"));
        QCOMPARE(riga.tagId, QStringLiteral("-1"));
        QQuickItem* row = b.riga(editore, 0);
        QVERIFY(row);
        QCOMPARE(row->height(), 40.0);
        QCOMPARE(
            trova(row, QStringLiteral("descrizione"))->property("text").toString(), QStringLiteral("Sviluppo sito"));
        QCOMPARE(trova(row, QStringLiteral("totale"))->property("text").toString(), QStringLiteral("262,50 €"));

        // A second line goes after the first; a line off the taxable switch carries its total as
        // not taxable.
        QVERIFY(b.disposta(editore));
        b.clic(trova(editore, QStringLiteral("bAggiungiRiga")));
        b.scrivi(QStringLiteral("importoUnitario"), QStringLiteral("16"));
        b.clic(QStringLiteral("imponibile"));
        QVERIFY(!b.logica()->property("imponibile").toBool());
        b.clic(QStringLiteral("bConferma"));
        QCOMPARE(tabella->count(), 2);
        const QVariantMap secondo = editore->property("ultimoRitorno").toMap();
        QCOMPARE(secondo.value("tipoImporto").toString(), QStringLiteral("nonImponibile"));
        QCOMPARE(secondo.value("nonImponibile").toString(), QStringLiteral("16.00"));
        QCOMPARE(secondo.value("imponibile").toString(), QStringLiteral("0"));
        QCOMPARE(secondo.value("idIva").toString(), QStringLiteral("4"));
        QCOMPARE(tabella->righe().at(1).importoUnitario, QStringLiteral("16.00"));
        QCOMPARE(trova(b.riga(editore, 1), QStringLiteral("totale"))->property("text").toString(),
            QStringLiteral("16,00 €"));
    }

    // The VAT choice starts on the rate whose id the profile (or the line) gives, the last entry
    // when several share it; with none it stays empty and confirming asks for a rate.
    void vatPreset_data()
    {
        QTest::addColumn<QString>("ivaID");
        QTest::addColumn<QString>("myID");
        QTest::addColumn<QString>("label");
        QTest::newRow("one entry") << "4"
                                   << "4"
                                   << "4%";
        QTest::newRow("the last of two entries") << "2"
                                                 << "2"
                                                 << "10% agevolata";
        QTest::newRow("no entry") << "99"
                                  << "-1"
                                  << "";
        QTest::newRow("no default rate") << ""
                                         << "-1"
                                         << "";
    }
    void vatPreset()
    {
        QFETCH(QString, ivaID);
        QFETCH(QString, myID);
        QFETCH(QString, label);
        Banco b;
        QVERIFY(b.pronto());
        b.app->utente()->setIvaId(ivaID);
        QObject* editore = b.apriEditore();
        b.clic(trova(editore, QStringLiteral("bAggiungiRiga")));
        QQuickItem* iva = trova(b.cima(), QStringLiteral("iva"));
        QCOMPARE(iva->property("myID").toString(), myID);
        QCOMPARE(iva->property("label").toString(), label);

        b.clic(QStringLiteral("bConferma"));
        if (myID == QLatin1String("-1")) {
            // Nothing goes back until a rate is chosen.
            QCOMPARE(b.nav->currentName(), QStringLiteral("ItemDetail"));
            MessageBox* box = b.app->messageBoxes()->top();
            QVERIFY(box);
            QCOMPARE(box->type(), MessageBox::MB_OK);
            QCOMPARE(box->title(), QStringLiteral("Info"));
            QCOMPARE(box->message(), QStringLiteral("Il campo IVA è obbligatorio"));
            box->press(QStringLiteral("okayBtn"));
            QCOMPARE(editore->property("ritorni").toInt(), 0);
            b.scegliIva(4);
            QCOMPARE(iva->property("label").toString(), QStringLiteral("0% N1 - Escluse"));
            b.clic(QStringLiteral("bConferma"));
        }
        QCOMPARE(b.nav->currentItem(), editore);
        QCOMPARE(b.app->messageBoxes()->count(), 0);
        const QVariantMap ritorno = editore->property("ultimoRitorno").toMap();
        QCOMPARE(ritorno.value("idIva").toString(), myID == QLatin1String("-1") ? QStringLiteral("10") : myID);
        QCOMPARE(ritorno.value("desIva").toString(),
            myID == QLatin1String("-1") ? QStringLiteral("0% N1 - Escluse") : label);
    }

    // A tapped line opens with its own values and comes back in its place with its id.
    void editingALine()
    {
        Banco b;
        QVERIFY(b.pronto());
        const Risposta caricate = Risposta::parse(kRigheCaricate);
        const QList<Elemento> items = caricate.elemento("items").figli("item");
        QObject* editore = b.apriEditore(items);
        RigheDocumentoModel* tabella = Banco::tabella(editore);
        QCOMPARE(tabella->count(), 3);
        const QList<RigaDocumento> prima = tabella->righe();
        QCOMPARE(trova(b.riga(editore, 1), QStringLiteral("descrizione"))->property("text").toString(),
            QStringLiteral("Consulenza"));
        QCOMPARE(trova(b.riga(editore, 1), QStringLiteral("totale"))->property("text").toString(),
            QStringLiteral("175,00 €"));
        b.clic(trova(b.riga(editore, 1), QStringLiteral("toccoTotale")));
        QCOMPARE(b.nav->currentName(), QStringLiteral("ItemDetail"));
        QCOMPARE(tabella->indiceSelezionato(), 1);
        QCOMPARE(b.cima()->property("titolo").toString(), QStringLiteral("Modifica riga"));
        QCOMPARE(b.campo("myID"), QStringLiteral("31"));
        QCOMPARE(trova(b.cima(), QStringLiteral("testo"))->property("text").toString(),
            QStringLiteral("Consulenza\nsecondo incontro"));
        QCOMPARE(b.mostrato("quantita"), QStringLiteral("2,50"));
        QCOMPARE(b.mostrato("importoUnitario"), QStringLiteral("80,00 €"));
        QCOMPARE(b.mostrato("sconto"), QStringLiteral("12,50 %"));
        // 2.5 x (80 - 10) computed again, not taken from the record.
        QCOMPARE(b.mostrato("importo"), QStringLiteral("175,00 €"));
        QCOMPARE(trova(b.cima(), QStringLiteral("iva"))->property("label").toString(), QStringLiteral("10% agevolata"));
        QVERIFY(!trova(b.cima(), QStringLiteral("imponibile"))->property("checked").toBool());
        QCOMPARE(trova(b.cima(), QStringLiteral("desListino"))->property("text").toString(),
            QStringLiteral("Ora di consulenza"));

        // Confirmed unchanged: the same line, in the inputs' plain texts, at the same place.
        b.clic(QStringLiteral("bConferma"));
        QCOMPARE(b.nav->currentItem(), editore);
        QCOMPARE(tabella->count(), 3);
        QCOMPARE(tabella->indiceSelezionato(), -1);
        QCOMPARE(tabella->righe().at(0), prima.at(0));
        QCOMPARE(tabella->righe().at(2), prima.at(2));
        const RigaDocumento dopo = tabella->righe().at(1);
        QCOMPARE(dopo.id, QStringLiteral("31"));
        QCOMPARE(dopo.nota, prima.at(1).nota);
        QCOMPARE(dopo.idIva, QStringLiteral("2"));
        QCOMPARE(dopo.desIva, QStringLiteral("10% agevolata"));
        QCOMPARE(dopo.quantita, QStringLiteral("2.50"));
        QCOMPARE(dopo.importoUnitario, QStringLiteral("80.00"));
        QCOMPARE(dopo.sconto, QStringLiteral("12.50"));
        QCOMPARE(dopo.tipoImporto, QStringLiteral("nonImponibile"));
        QCOMPARE(dopo.nonImponibile, QStringLiteral("175.00"));
        QCOMPARE(dopo.imponibile, QStringLiteral("0"));
        QCOMPARE(dopo.idListino, QStringLiteral("7"));
        QCOMPARE(dopo.desListino, QStringLiteral("Ora di consulenza"));
        QCOMPARE(editore->property("ricalcoli").toInt(), 1);

        // A line whose rate the VAT list does not hold opens without a rate.
        RigaDocumento senzaAliquota = prima.at(2);
        senzaAliquota.idIva = QStringLiteral("99");
        tabella->setRighe({ prima.at(0), senzaAliquota });
        QVERIFY(b.disposta(editore));
        b.clic(trova(b.riga(editore, 1), QStringLiteral("toccoDescrizione")));
        QCOMPARE(trova(b.cima(), QStringLiteral("iva"))->property("myID").toString(), QStringLiteral("-1"));
        b.clic(QStringLiteral("bConferma"));
        QCOMPARE(b.nav->currentName(), QStringLiteral("ItemDetail"));
        QCOMPARE(b.app->messageBoxes()->top()->message(), QStringLiteral("Il campo IVA è obbligatorio"));
    }

    // Going back, by the shell's button or the view's own, hands back an empty object: the
    // table stays as it was. The shell's button first asks about the line's unsaved change (the
    // view's own cancel is that choice already). A second tap on confirm does not pop the editor too.
    void cancelling_data()
    {
        QTest::addColumn<QString>("come");
        QTest::newRow("shell's back button") << "bIndietro";
        QTest::newRow("cancel control") << "bAnnulla";
    }
    void cancelling()
    {
        QFETCH(QString, come);
        Banco b;
        QVERIFY(b.pronto());
        QObject* editore = b.apriEditore(Risposta::parse(kRigheCaricate).elemento("items").figli("item"));
        RigheDocumentoModel* tabella = Banco::tabella(editore);
        const QList<RigaDocumento> prima = tabella->righe();
        b.clic(trova(b.riga(editore, 0), QStringLiteral("toccoDescrizione")));
        b.scrivi(QStringLiteral("quantita"), QStringLiteral("9"));
        QCOMPARE(b.mostrato("importo"), QStringLiteral("5.400,00 €"));
        QQuickItem* bottone
            = come == QLatin1String("bIndietro") ? trova(b.view->rootObject(), come) : trova(b.cima(), come);
        b.clic(bottone);
        if (come == QLatin1String("bIndietro")) {
            MessageBox* domanda = b.app->messageBoxes()->top();
            QVERIFY(domanda);
            QCOMPARE(domanda->type(), MessageBox::MB_YESNO);
            QCOMPARE(domanda->message(), QStringLiteral("Ci sono modifiche non salvate. Vuoi uscire senza salvarle?"));
            QCOMPARE(b.nav->currentName(), QStringLiteral("ItemDetail"));
            domanda->press(QStringLiteral("yesBtn"));
        }
        QCOMPARE(b.app->messageBoxes()->count(), 0);
        QCOMPARE(b.nav->currentItem(), editore);
        QCOMPARE(editore->property("ritorni").toInt(), 1);
        QVERIFY(editore->property("ultimoRitorno").toMap().isEmpty());
        QCOMPARE(tabella->righe(), prima);
        QCOMPARE(editore->property("ricalcoli").toInt(), 0);

        b.clic(trova(b.riga(editore, 2), QStringLiteral("toccoDescrizione")));
        QMetaObject::invokeMethod(b.logica(), "conferma");
        QMetaObject::invokeMethod(b.logica(), "conferma");
        QMetaObject::invokeMethod(b.logica(), "annulla");
        QCOMPARE(b.nav->currentItem(), editore);
        QCOMPARE(b.nav->depth(), 2);
        QCOMPARE(editore->property("ritorni").toInt(), 2);
    }

    // The shell's Back asks only when the line differs from the one handed: an untouched line, or
    // a quantity typed and typed back ("1,00" for "1"), leaves at once; "No" keeps what was typed.
    void backAsksOnlyAboutChanges()
    {
        Banco b;
        QVERIFY(b.pronto());
        QObject* editore = b.apriEditore(Risposta::parse(kRigheCaricate).elemento("items").figli("item"));
        QQuickItem* indietro = trova(b.view->rootObject(), QStringLiteral("bIndietro"));
        b.clic(trova(b.riga(editore, 0), QStringLiteral("toccoDescrizione")));
        b.clic(indietro);
        QCOMPARE(b.app->messageBoxes()->count(), 0);
        QCOMPARE(b.nav->currentItem(), editore);

        b.clic(trova(b.riga(editore, 0), QStringLiteral("toccoDescrizione")));
        b.scrivi(QStringLiteral("quantita"), QStringLiteral("9"));
        b.clic(indietro);
        MessageBox* domanda = b.app->messageBoxes()->top();
        QVERIFY(domanda && domanda->type() == MessageBox::MB_YESNO);
        domanda->press(QStringLiteral("noBtn"));
        QCOMPARE(b.nav->currentName(), QStringLiteral("ItemDetail"));
        QCOMPARE(b.campo("quantita"), QStringLiteral("9.00"));
        QCOMPARE(b.mostrato("importo"), QStringLiteral("5.400,00 €"));

        b.scrivi(QStringLiteral("quantita"), QStringLiteral("1,00"));
        b.clic(indietro);
        QCOMPARE(b.app->messageBoxes()->count(), 0);
        QCOMPARE(b.nav->currentItem(), editore);
        QCOMPARE(editore->property("ritorni").toInt(), 2);
        QVERIFY(editore->property("ultimoRitorno").toMap().isEmpty());
    }

    void removingALine()
    {
        Banco b;
        QVERIFY(b.pronto());
        QObject* editore = b.apriEditore(Risposta::parse(kRigheCaricate).elemento("items").figli("item"));
        RigheDocumentoModel* tabella = Banco::tabella(editore);

        // No keeps the line.
        b.clic(trova(b.riga(editore, 1), QStringLiteral("rimuovi")));
        MessageBox* box = b.app->messageBoxes()->top();
        QVERIFY(box);
        QCOMPARE(box->type(), MessageBox::MB_YESNO);
        QCOMPARE(box->title(), QStringLiteral("Attenzione"));
        QCOMPARE(box->message(), QStringLiteral("Confermi la cancellazione?"));
        box->press(QStringLiteral("noBtn"));
        QCOMPARE(tabella->count(), 3);
        QCOMPARE(editore->property("ricalcoli").toInt(), 0);

        // Yes removes that line and recalculates; a row being edited is forgotten.
        tabella->apriRiga(2);
        b.nav->popView();
        QCOMPARE(tabella->indiceSelezionato(), 2);
        QVERIFY(b.disposta(editore));
        b.clic(trova(b.riga(editore, 1), QStringLiteral("rimuovi")));
        b.app->messageBoxes()->top()->press(QStringLiteral("yesBtn"));
        QCOMPARE(tabella->count(), 2);
        QCOMPARE(tabella->indiceSelezionato(), -1);
        QCOMPARE(tabella->righe().at(0).id, QStringLiteral("30"));
        QCOMPARE(tabella->righe().at(1).id, QStringLiteral("32"));
        QCOMPARE(editore->property("ricalcoli").toInt(), 1);

        // Removing every line leaves an empty table: an empty `item`.
        for (int i = 0; i < 2; ++i) {
            QVERIFY(b.disposta(editore));
            b.clic(trova(b.riga(editore, 0), QStringLiteral("rimuovi")));
            b.app->messageBoxes()->top()->press(QStringLiteral("yesBtn"));
        }
        QCOMPARE(tabella->count(), 0);
        QVERIFY(tabella->haTabella());
        QCOMPARE(tabella->item(), QString());
        QCOMPARE(editore->property("ricalcoli").toInt(), 3);
    }

    // The price-list row: the picked entry fills description, price and rate and resets the
    // discount; quantity and the taxable switch stay; the picker's back button changes nothing.
    // Until the price list is a screen of the registry its "Scegli" is hidden and the entry is
    // handed to the kept view as the content stack hands a picker's answer.
    void pickingFromThePriceList()
    {
        Banco b;
        QVERIFY(b.pronto());
        QObject* editore = b.apriEditore();
        b.clic(trova(editore, QStringLiteral("bAggiungiRiga")));
        QPointer<QQuickItem> vista = b.cima();
        b.scrivi(QStringLiteral("quantita"), QStringLiteral("2"));
        b.scrivi(QStringLiteral("sconto"), QStringLiteral("10"));
        b.clic(QStringLiteral("imponibile"));

        const bool listino = Registro::trova(QStringLiteral("ListinoLista")) != nullptr;
        QCOMPARE(trova(b.cima(), QStringLiteral("bListino"))->isVisible(), listino);
        if (!listino)
            QVERIFY(!b.nav->push(QStringLiteral("ListinoLista"), { { QStringLiteral("isSelectedEvent"), true } }));
        auto scelta = [&b](const QVariantMap& ritorno) {
            QMetaObject::invokeMethod(b.cima(), "gestioneRitornoDettaglio", Q_ARG(QVariant, QVariant(ritorno)));
            QMetaObject::invokeMethod(b.cima(), "init");
        };
        scelta({ { "tipologiaDati", "listino" }, { "idListino", "12" }, { "descrizione", "Sviluppo software" },
            { "testo", "Modulo fatture <v2>" }, { "importo", "450.50" }, { "idIva", "1" }, { "codice", "SW-01" } });
        QCOMPARE(b.cima(), vista.data());

        QCOMPARE(b.campo("idListino"), QStringLiteral("12"));
        QCOMPARE(trova(b.cima(), QStringLiteral("desListino"))->property("text").toString(),
            QStringLiteral("Sviluppo software"));
        QCOMPARE(trova(b.cima(), QStringLiteral("testo"))->property("text").toString(),
            QStringLiteral("Modulo fatture <v2>"));
        QCOMPARE(b.mostrato("importoUnitario"), QStringLiteral("450,50 €"));
        QCOMPARE(b.mostrato("sconto"), QStringLiteral("0 %"));
        QCOMPARE(b.mostrato("quantita"), QStringLiteral("2,00"));
        QCOMPARE(b.mostrato("importo"), QStringLiteral("901,00 €"));
        QQuickItem* iva = trova(b.cima(), QStringLiteral("iva"));
        QCOMPARE(iva->property("myID").toString(), QStringLiteral("1"));
        QCOMPARE(iva->property("label").toString(), QStringLiteral("22%"));
        QVERIFY(!trova(b.cima(), QStringLiteral("imponibile"))->property("checked").toBool());

        // The picker left by its back button: nothing changes.
        scelta({});
        QCOMPARE(b.campo("idListino"), QStringLiteral("12"));
        QCOMPARE(b.mostrato("importo"), QStringLiteral("901,00 €"));

        // An entry whose rate the VAT list does not hold: the rate is taken, no other rate's name.
        scelta({ { "tipologiaDati", "listino" }, { "idListino", "13" }, { "descrizione", "Libro" },
            { "testo", "Manuale" }, { "importo", "30" }, { "idIva", "77" } });
        QCOMPARE(iva->property("myID").toString(), QStringLiteral("77"));
        QCOMPARE(iva->property("label").toString(), QString());
        QCOMPARE(b.mostrato("importo"), QStringLiteral("60,00 €"));

        // Clearing the link leaves the rest.
        b.clic(QStringLiteral("bCancellaListino"));
        QCOMPARE(b.campo("idListino"), QStringLiteral("-1"));
        QCOMPARE(
            trova(b.cima(), QStringLiteral("desListino"))->property("text").toString(), QStringLiteral("Nessuna voce"));
        QCOMPARE(trova(b.cima(), QStringLiteral("testo"))->property("text").toString(), QStringLiteral("Manuale"));

        b.clic(QStringLiteral("bConferma"));
        QCOMPARE(b.nav->currentItem(), editore);
        const QVariantMap ritorno = editore->property("ultimoRitorno").toMap();
        QCOMPARE(ritorno.value("idListino").toString(), QStringLiteral("-1"));
        QCOMPARE(ritorno.value("desListino").toString(), QString());
        QCOMPARE(ritorno.value("nota").toString(), QStringLiteral("Manuale"));
        QCOMPARE(ritorno.value("importoUnitario").toString(), QStringLiteral("30.00"));
        QCOMPARE(ritorno.value("sconto").toString(), QStringLiteral("0"));
        QCOMPARE(ritorno.value("quantita").toString(), QStringLiteral("2.00"));
        QCOMPARE(ritorno.value("nonImponibile").toString(), QStringLiteral("60.00"));
        QCOMPARE(ritorno.value("idIva").toString(), QStringLiteral("77"));
        QCOMPARE(ritorno.value("desIva").toString(), QString());
    }
};

QTEST_MAIN(TestItemDetail)
#include "tst_itemdetail.moc"
