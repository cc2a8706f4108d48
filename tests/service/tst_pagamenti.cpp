// Payment methods (GestioneUtente.do "UT60.01", "UT60.02", "UT60.03"): saved, changed and
// deleted by their owner only, exactly one default while there are any, and a document that keeps
// the text it was issued with when its method changes or goes.

#include "HandlerFixture.h"
#include "InvoiceForm.h"
#include "actions/Allegati.h"
#include "actions/ModalitaPagamento.h"
#include "actions/Utente.h"
#include "store/Sql.h"
#include "store/StoreError.h"

#include <QTest>

using namespace quillora::service;
using namespace quillora::service::test;

namespace {

// Shared by an id that does not exist and one that belongs to somebody else, so the answer does
// not give away which it was.
const QString notFound = QStringLiteral("Modalità di pagamento non trovata: potrebbe essere stata eliminata.");

// The id of the method of that name in the answer's list; 0 when none.
qint64 idOf(const Answer& answer, const QString& label)
{
    // Compares the whole name and returns the first match, so a test should not give two methods
    // of one user the same name.
    for (const Element* m : answer.elements("modalitaPagamento")) {
        if (m->childText("label") == label)
            return m->childText("data").toLongLong();
    }
    return 0;
}

// The names of the default methods of the answer's list.
QStringList defaults(const Answer& answer)
{
    // A list instead of a single name: comparing it with a list of one checks which method is the
    // default and, at once, that there is no second.
    QStringList names;
    for (const Element* m : answer.elements("modalitaPagamento")) {
        if (m->childText("isDefault") == u"true")
            names.append(m->childText("label"));
    }
    return names;
}

} // namespace

class TestPagamenti : public QObject {
    Q_OBJECT

private slots:
    void init();
    void savedChangedDeleted();
    void oneDefault();
    void otherOwnersMethodUntouchable_data();
    void otherOwnersMethodUntouchable();
    void badSaves_data();
    void badSaves();
    void documentKeepsTheTextItWasIssuedWith();

private:
    // Creates a method when the parameters hold no idModPagamento, and changes the one with that
    // id when they do. The answer carries the user's list after the save.
    [[nodiscard]] Answer save(qint64 user, const Parameters& p) const
    {
        return m_fixture->call(&ModalitaPagamento::save, user, p);
    }
    // Asks the service again, to check what was stored apart from what a save or a removal
    // answered.
    [[nodiscard]] Answer list(qint64 user) const { return m_fixture->call(&ModalitaPagamento::list, user, {}); }

    std::unique_ptr<HandlerFixture> m_fixture;
    qint64 m_alice = 0;
    // Bob saves nothing in these tests and so keeps the methods he started with. The direct UPDATE
    // at the end of oneDefault() relies on that: it needs more than one row to make default at the
    // same time.
    qint64 m_bob = 0;
};

// Runs before each test function and data row. A new user already has two methods, "Bonifico
// bancario", which is the default, and "Contanti"; the counts and the order expected further down
// start from these.
void TestPagamenti::init()
{
    m_fixture = std::make_unique<HandlerFixture>();
    QVERIFY(m_fixture->open());
    m_alice = m_fixture->addUser(QStringLiteral("alice"));
    m_bob = m_fixture->addUser(QStringLiteral("bob"));
}

void TestPagamenti::savedChangedDeleted()
{
    const QString text = QStringLiteral(
        "Pagamento da bonificare su:\nIntesto a: Alice\nIndirizzo:\nIBAN: IT60X0542811101000000123456");
    const Answer created = save(m_alice, { { "descrizione", "Bonifico Banca Uno" }, { "testo", text } });
    QCOMPARE(created.code(), QStringLiteral("UT60.03"));
    const qint64 id = single(created, "idSaved").toLongLong();
    QCOMPARE(idOf(created, "Bonifico Banca Uno"), id);
    // The two methods from the start and the new one.
    QCOMPARE(created.elements("modalitaPagamento").size(), size_t(3));
    // A new method goes to the end of the list.
    const Element* method = created.elements("modalitaPagamento").back();
    QCOMPARE(method->childText("testo"), text);
    // It was saved without isDefault, and the user already had a default, so it does not take
    // over.
    QCOMPARE(method->childText("isDefault"), QStringLiteral("false"));
    // The owner is the id found in the user's profile, so it is read from there and not compared
    // with m_alice.
    QCOMPARE(method->childText("owner"), single(m_fixture->call(&Utente::load, m_alice, {}), "profilo", "id"));

    // A second save with the id changes the same method.
    const Answer changed = save(m_alice,
        { { "idModPagamento", QString::number(id) }, { "descrizione", "Bonifico Banca Due" }, { "testo", "IBAN: 2" } });
    QCOMPARE(single(changed, "idSaved"), QString::number(id));
    // Still three: a change must not add a method.
    QCOMPARE(changed.elements("modalitaPagamento").size(), size_t(3));
    QCOMPARE(idOf(changed, "Bonifico Banca Due"), id);
    // Looks the old name up in a fresh list, so the change is known to be stored.
    QCOMPARE(idOf(list(m_alice), "Bonifico Banca Uno"), 0);

    const Answer deleted
        = m_fixture->call(&ModalitaPagamento::remove, m_alice, { { "idModPagamento", QString::number(id) } });
    QCOMPARE(deleted.code(), QStringLiteral("UT60.03"));
    // A removal also answers with idSaved, here the id of the method that has just gone.
    QCOMPARE(single(deleted, "idSaved"), QString::number(id));
    QCOMPARE(deleted.elements("modalitaPagamento").size(), size_t(2));
    QCOMPARE(idOf(deleted, "Bonifico Banca Due"), 0);
    const Answer again
        = m_fixture->call(&ModalitaPagamento::remove, m_alice, { { "idModPagamento", QString::number(id) } });
    // Deleting twice is reported and not passed over as if it had worked.
    QCOMPARE(again.message(), notFound);
}

void TestPagamenti::oneDefault()
{
    // The starting point: a user who has saved nothing already has one default.
    QCOMPARE(defaults(list(m_alice)), QStringList { "Bonifico bancario" });
    // Saved as the default, a method takes it from the one before.
    const Answer rid = save(m_alice, { { "descrizione", "RID" }, { "isDefault", "true" } });
    QCOMPARE(defaults(rid), QStringList { "RID" });
    // Kept for the next save, which has to change this method and not create a second "RID".
    const qint64 idRid = idOf(rid, "RID");
    // "false" on the default does not leave the user without one.
    QCOMPARE(defaults(save(m_alice,
                 { { "idModPagamento", QString::number(idRid) }, { "descrizione", "RID" }, { "isDefault", "false" } })),
        QStringList { "RID" });
    // The default can also move to a method that exists already. Its id comes from the earlier
    // answer, since a method keeps its id.
    QCOMPARE(defaults(save(m_alice,
                 { { "idModPagamento", QString::number(idOf(rid, "Contanti")) }, { "descrizione", "Contanti" },
                     { "isDefault", "true" } })),
        QStringList { "Contanti" });
    // Deleting the default passes it to the first remaining method.
    const Answer deleted = m_fixture->call(
        &ModalitaPagamento::remove, m_alice, { { "idModPagamento", QString::number(idOf(rid, "Contanti")) } });
    // "Bonifico bancario" and "RID" are left; the older one comes first in the list and takes
    // over.
    QCOMPARE(defaults(deleted), QStringList { "Bonifico bancario" });
    // The last ones deleted, a new first method is the default by itself.
    for (const Element* m : deleted.elements("modalitaPagamento"))
        QCOMPARE(
            m_fixture->call(&ModalitaPagamento::remove, m_alice, { { "idModPagamento", m->childText("data") } }).code(),
            QStringLiteral("UT60.03"));
    // No isDefault is sent here. In savedChangedDeleted() the same save leaves the new method
    // without the mark, because there another method has it.
    QCOMPARE(defaults(save(m_alice, { { "descrizione", "Assegno" } })), QStringList { "Assegno" });
    // The database itself holds one default per user.
    QVERIFY_THROWS_EXCEPTION(StoreError,
        sql::exec(m_fixture->db(), QStringLiteral("UPDATE modalita_pagamento SET predefinito = 1 WHERE id_utente = ?"),
            { m_bob }));
}

// Each row tries a save or a removal as Alice with an id she may not use. Ids that are well formed
// but not hers give one message, malformed ones another.
void TestPagamenti::otherOwnersMethodUntouchable_data()
{
    QTest::addColumn<bool>("remove");
    QTest::addColumn<QString>("id"); // "bob": a method of Bob's
    QTest::addColumn<QString>("message");
    const QString invalid = QStringLiteral("Identificativo della modalità di pagamento non valido.");
    QTest::newRow("save another owner's") << false << "bob" << notFound;
    QTest::newRow("delete another owner's") << true << "bob" << notFound;
    QTest::newRow("save an unknown id") << false << "999999" << notFound;
    QTest::newRow("delete an unknown id") << true << "999999" << notFound;
    // Begins with a digit, so a reader that stopped at the first wrong character would take it for
    // method 1.
    QTest::newRow("save a malformed id") << false << "1 OR 1=1" << invalid;
    // A number, but no possible id, and so malformed instead of unknown.
    QTest::newRow("delete a malformed id") << true << "-5" << invalid;
    // There is no such row for a save, because a save without an id is how a method is created.
    QTest::newRow("delete without id") << true << "" << notFound;
}

void TestPagamenti::otherOwnersMethodUntouchable()
{
    QFETCH(bool, remove);
    QFETCH(QString, id);
    QFETCH(QString, message);
    // Both lists are taken before the attempt, to be compared with fresh ones after it.
    const Answer bobBefore = list(m_bob);
    const Answer aliceBefore = list(m_alice);
    // Bob's id is not known until the fixture has run, so the table holds a marker that is
    // replaced here by his first method.
    const QString target = id == u"bob" ? bobBefore.elements("modalitaPagamento").front()->childText("data") : id;
    const Answer answer = remove
        ? m_fixture->call(&ModalitaPagamento::remove, m_alice, { { "idModPagamento", target } })
        : save(m_alice, { { "idModPagamento", target }, { "descrizione", "Presa" }, { "testo", "IBAN di Alice" } });
    QCOMPARE(answer.code(), QStringLiteral("-1"));
    QCOMPARE(answer.message(), message);
    // Texts and names are both compared, as the attempted save tries to overwrite the two of them.
    QCOMPARE(column(list(m_bob), "modalitaPagamento", "testo"), column(bobBefore, "modalitaPagamento", "testo"));
    QCOMPARE(column(list(m_bob), "modalitaPagamento", "label"), column(bobBefore, "modalitaPagamento", "label"));
    // The ids of Alice's methods show that a refused save did not quietly create a new one for
    // her, and that a refused removal took none away.
    QCOMPARE(column(list(m_alice), "modalitaPagamento", "data"), column(aliceBefore, "modalitaPagamento", "data"));
}

void TestPagamenti::badSaves_data()
{
    QTest::addColumn<QString>("descrizione");
    QTest::addColumn<QString>("testo");
    QTest::addColumn<QString>("message");
    // Two blanks count as no name, so a name needs more than a length above 0.
    QTest::newRow("no name") << "  "
                             << "testo"
                             << "Il campo 'Descrizione' è obbligatorio";
    // One character over the limit of 200. The text is empty, which is allowed, so the name must
    // be the cause.
    QTest::newRow("name too long") << QString(201, u'n') << ""
                                   << "Il campo 'Descrizione' è troppo lungo: al massimo 200 caratteri.";
    // Again one over, 4001 against 4000, with a good name so that the text is what gets refused.
    QTest::newRow("text too long") << "Bonifico" << QString(4001, u't')
                                   << "Il campo 'Testo' è troppo lungo: al massimo 4000 caratteri.";
}

void TestPagamenti::badSaves()
{
    QFETCH(QString, descrizione);
    QFETCH(QString, testo);
    QFETCH(QString, message);
    const Answer answer = save(m_alice, { { "descrizione", descrizione }, { "testo", testo } });
    QCOMPARE(answer.code(), QStringLiteral("-1"));
    QCOMPARE(answer.message(), message);
    // The two methods from the start and no more: nothing of the refused save was kept.
    QCOMPARE(list(m_alice).elements("modalitaPagamento").size(), size_t(2));
}

void TestPagamenti::documentKeepsTheTextItWasIssuedWith()
{
    const Answer created
        = save(m_alice, { { "descrizione", "Bonifico Banca Uno" }, { "testo", "IBAN: IT60X0542811101000000123456" } });
    const QString idMethod = single(created, "idSaved");
    const qint64 client = addClient(*m_fixture, m_alice, QStringLiteral("Cliente Uno"));
    // The invoice is issued with the method as it stands now; this is the state that the PDF at
    // the end has to show.
    const Answer invoice = saveInvoice(*m_fixture, m_alice, client, idMethod);
    QCOMPARE(invoice.code(), QStringLiteral("FA11.1"));
    const QString idDocumento = single(invoice, "fattura", "id");

    // The method changes, then goes; the document's data change too, so its PDF is rendered again.
    QCOMPARE(
        save(m_alice, { { "idModPagamento", idMethod }, { "descrizione", "Altro" }, { "testo", "IBAN: cambiato" } })
            .code(),
        QStringLiteral("UT60.03"));
    QCOMPARE(m_fixture->call(&ModalitaPagamento::remove, m_alice, { { "idModPagamento", idMethod } }).code(),
        QStringLiteral("UT60.03"));
    // Moves the document's time of change on, which makes its stored PDF out of date. Otherwise
    // the PDF printed before the method changed could be served, and finding the old text in it
    // would prove nothing.
    sql::exec(m_fixture->db(), QStringLiteral("UPDATE documenti SET aggiornatoIl = aggiornatoIl + 1000 WHERE id = ?"),
        { idDocumento.toLongLong() });

    const Answer loaded
        = m_fixture->call(&DocumentiSalvataggio::load, m_alice, { { "tipodoc", "1" }, { "idDocumento", idDocumento } });
    // The link to the method is empty once the method is gone, so the text on the new PDF must
    // come from what the document itself keeps.
    QCOMPARE(single(loaded, "fattura", "idPagamento"), QString());
    const QString idPdf = loaded.elements("fattura").front()->child("pdf")->childText("id");
    // A different id shows that this is a newly rendered PDF and not the first one again.
    QVERIFY(idPdf != invoice.elements("fattura").front()->child("pdf")->childText("id"));
    const Answer pdf = m_fixture->call(&Allegati::print, m_alice, { { "idFile", idPdf } });
    const QString text = pdfText(pdf.fileContent());
    QVERIFY2(text.contains(QStringLiteral("IBAN: IT60X0542811101000000123456")), qPrintable(text));
    QVERIFY2(text.contains(QStringLiteral("Bonifico Banca Uno")), qPrintable(text));
    // The text given to the method after the invoice was issued must not have reached the
    // document.
    QVERIFY(!text.contains(QStringLiteral("cambiato")));
}

QTEST_MAIN(TestPagamenti)
#include "tst_pagamenti.moc"
