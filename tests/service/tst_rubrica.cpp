// The address book (GestioneRubrica.do): a contact's whole form saved, loaded, changed and
// deleted; the list's search (case-insensitive, containing, the user's % and _ literal) and
// paging; another user's contacts refused and untouched; field limits; the tax fields and the
// e-invoice delivery checked; and one round trip over HTTP with a real session.

#include "HandlerFixture.h"
#include "ServiceFixture.h"
#include "actions/ProfiloMessages.h"
#include "actions/Rubrica.h"
#include "actions/RubricaMessages.h"
#include "contacts/ContactFields.h"
#include "contacts/ContactStore.h"

#include <QTest>

#include <algorithm>

using namespace quillora::service;
using namespace quillora::service::test;

namespace {

// Expected in three situations: an id that was deleted or never existed, an id that is no number,
// and another user's contact. Because the wording is the same, an answer does not tell Alice that
// Bob's contact exists.
const QString notFound = QStringLiteral("Contatto non trovato: potrebbe essere stato eliminato.");

// The fields whose form is checked, with a value of the right form.
const QHash<QString, QString> wellFormed { { "piva", "02983740586" }, { "codFiscale", "02983740586" },
    { "cap", "40121" }, { "email", "info@example.com" }, { "pec", "info@pec.example.com" },
    { "codiceDestinatario", "M5UXCR1" } };

// Every field of the form with a distinct value, accents and a second line in the note.
Parameters fullForm(const QString& tipoId)
{
    // A form from here must be accepted by save as it stands, since the round trip compares what
    // comes back with these very values.
    Parameters p;
    p.append(QStringLiteral("tipoId"), tipoId);
    for (const ContactField& f : ContactFields::all()) {
        const QString name = QString::fromLatin1(f.name);
        // A name missing from wellFormed gets its own name in the value, e.g. "ragSociale è così",
        // so text stored under the wrong field shows up. A field that gains a form check needs an
        // entry in wellFormed, or the whole form is refused.
        p.append(name, wellFormed.value(name, QStringLiteral("%1 è così").arg(name)));
    }
    // Appended after the loop, so that this is the later value given for the note; its line break
    // has to survive saving and loading.
    p.append(QStringLiteral("nota"), QStringLiteral("prima riga\nseconda riga"));
    return p;
}

} // namespace

// Each test starts from its own fixture with two users and no contacts, so tests and data rows can
// run alone or in any order. Alice is normally the one who acts; Bob owns what she must not reach.
class TestRubrica : public QObject {
    Q_OBJECT

private slots:
    void init();
    void wholeFormRoundTrips();
    void search_data();
    void search();
    void listsOneKindPagedByName();
    void badListRequests_data();
    void badListRequests();
    void otherUsersContactRefused_data();
    void otherUsersContactRefused();
    void fieldProblems_data();
    void fieldProblems();
    void taxFields_data();
    void taxFields();
    void refusedChangeLeavesContactAsItWas();
    void overHttpWithSession();

private:
    // Creates a contact through the save action itself, not by writing to the store, so the listed
    // data has passed the same checks as a user's.
    [[nodiscard]] qint64 addContact(qint64 user, const QString& ragSociale, const QString& email, int tipo = 1);
    // Keeps the order of the answer, so comparing with a list of names checks the sorting as well
    // as the matches.
    [[nodiscard]] QStringList names(const Answer& answer) const { return column(answer, "contatto", "ragSociale"); }

    std::unique_ptr<HandlerFixture> m_fixture;
    qint64 m_alice = 0;
    qint64 m_bob = 0;
};

// Qt Test calls this before every test function and again before every data row. When a check here
// fails, the test function it prepares is not run.
void TestRubrica::init()
{
    m_fixture = std::make_unique<HandlerFixture>();
    QVERIFY(m_fixture->open());
    m_alice = m_fixture->addUser(QStringLiteral("alice"));
    m_bob = m_fixture->addUser(QStringLiteral("bob"));
}

qint64 TestRubrica::addContact(qint64 user, const QString& ragSociale, const QString& email, int tipo)
{
    // No id is sent, and that is what makes save create a contact instead of changing one.
    const Answer a = m_fixture->call(&Rubrica::save, user,
        { { "tipoId", QString::number(tipo) }, { "ragSociale", ragSociale }, { "email", email } });
    // Only a warning: QCOMPARE and QVERIFY leave the function with a bare return, which one that
    // returns a value cannot use. The caller has to check the id.
    if (a.code() != u"CO51")
        qWarning("save refused: %s", qPrintable(a.message()));
    // Text that is no number converts to 0, so callers test for an id above 0 to learn whether the
    // save went through.
    return single(a, "contatto", "id").toLongLong();
}

// One contact goes through its whole life under the same id, so the steps depend on each other:
// create, load, change, reload, delete, then three requests showing that it is gone.
void TestRubrica::wholeFormRoundTrips()
{
    // Kind 2, not the 1 that addContact uses by default, so a kind that was ignored on saving
    // would be noticed.
    const Parameters form = fullForm(QStringLiteral("2"));
    const Answer saved = m_fixture->call(&Rubrica::save, m_alice, form);
    QCOMPARE(saved.code(), QStringLiteral("CO51"));
    const QString id = single(saved, "contatto", "id");
    QVERIFY(id.toLongLong() > 0);
    QCOMPARE(single(saved, "contatto", "tipoId"), QStringLiteral("2"));
    // The form sends no group; the answer still carries one, and 0 stands for none.
    QCOMPARE(single(saved, "contatto", "idGruppo"), QStringLiteral("0"));

    const Answer loaded = m_fixture->call(&Rubrica::load, m_alice, { { "id", id } });
    QCOMPARE(loaded.code(), QStringLiteral("CO54"));
    for (const ContactField& f : ContactFields::all()) {
        const QString name = QString::fromLatin1(f.name);
        // Both answers are held against the form: the one to the save, which the client gets at
        // once, and the one read back afterwards.
        QCOMPARE(single(loaded, "contatto", name), form.value(name));
        QCOMPARE(single(saved, "contatto", name), form.value(name));
    }
    // The editor would wait forever for a record whose owner is the working user.
    QVERIFY(!loaded.elements("contatto").front()->child(QStringLiteral("owner")));

    // A change: fields the request leaves out are emptied (the client sends no empty parameter),
    // one-line fields are trimmed, the note is kept as typed.
    const Answer changed = m_fixture->call(&Rubrica::save, m_alice,
        { { "id", id }, { "tipoId", "2" }, { "idGruppo", "0" }, { "ragSociale", "  Nuovo Nome S.r.l.  " },
            { "nota", "  rientro  " } });
    QCOMPARE(changed.code(), QStringLiteral("CO51"));
    // The same id shows that the contact was changed in place and not added a second time.
    QCOMPARE(single(changed, "contatto", "id"), id);
    const Answer reloaded = m_fixture->call(&Rubrica::load, m_alice, { { "id", id } });
    QCOMPARE(single(reloaded, "contatto", "ragSociale"), QStringLiteral("Nuovo Nome S.r.l."));
    QCOMPARE(single(reloaded, "contatto", "nota"), QStringLiteral("  rientro  "));
    // The first save had filled these two, so finding them empty proves that leaving a field out
    // clears it. A client that changes one field must therefore send all the others again.
    QCOMPARE(single(reloaded, "contatto", "email"), QString());
    QCOMPARE(single(reloaded, "contatto", "piva"), QString());

    const Answer deleted = m_fixture->call(&Rubrica::remove, m_alice, { { "id", id } });
    QCOMPARE(deleted.code(), QStringLiteral("CO52"));
    const Answer gone = m_fixture->call(&Rubrica::load, m_alice, { { "id", id } });
    QCOMPARE(gone.code(), QStringLiteral("-1"));
    QCOMPARE(gone.message(), notFound);
    // Deleting twice is refused like any unknown id, not passed over as already done.
    QCOMPARE(m_fixture->call(&Rubrica::remove, m_alice, { { "id", id } }).code(), QStringLiteral("-1"));
    // Asks for kind 2 because the contact was saved as a supplier; a search among clients would be
    // empty in any case.
    QVERIFY(names(m_fixture->call(&Rubrica::list, m_alice, { { "idTipo", "2" } })).isEmpty());
}

// The rows are written against the eight clients that search() inserts. A client added or renamed
// there changes the expected lists here, the "nothing" and blank rows first.
void TestRubrica::search_data()
{
    QTest::addColumn<QString>("ragSociale"); // empty: not sent
    QTest::addColumn<QString>("email");
    QTest::addColumn<QStringList>("expected"); // in the list's order

    // The order ignores case, so BIANCHI does not come first for its capitals but for its B.
    // "Sconto 50%" precedes "Sconto 500" because after the common "Sconto 50" the percent sign
    // sorts before the zero.
    QTest::newRow("nothing: every client")
        << QString() << QString()
        << QStringList { "BIANCHI & Figli", "Città Nuova", "Rossi Costruzioni", "Sconto 50% S.r.l.", "Sconto 500 euro",
               "Ufficio Tecnico", "Under_score S.p.A.", "Wow! S.n.c." };
    QTest::newRow("both, by name or by e-mail") << "rossi"
                                                << "rossi" << QStringList { "Rossi Costruzioni", "Ufficio Tecnico" };
    // Without the e-mail parameter the addresses are not searched, so Ufficio Tecnico drops out
    // compared with the row above.
    QTest::newRow("name only, other case") << "ROSSI" << QString() << QStringList { "Rossi Costruzioni" };
    QTest::newRow("e-mail only, inside") << QString() << "ufficio.tecnico@" << QStringList { "Ufficio Tecnico" };
    // Case has to be ignored beyond ASCII too: À must match à. The address has a plain "citta", so
    // only the name can match.
    QTest::newRow("accented capital") << "CITTÀ"
                                      << "CITTÀ" << QStringList { "Città Nuova" };
    // Taken as a wildcard, the percent sign would also let in "Sconto 500 euro", which contains
    // "50".
    QTest::newRow("a literal %") << "50%"
                                 << "50%" << QStringList { "Sconto 50% S.r.l." };
    // As a wildcard the underscore would stand for any one character and find all eight clients.
    QTest::newRow("a literal _") << "_"
                                 << "_" << QStringList { "Under_score S.p.A." };
    QTest::newRow("the escape character") << "!"
                                          << "!" << QStringList { "Wow! S.n.c." };
    QTest::newRow("markup and ampersand") << "& f" << QString() << QStringList { "BIANCHI & Figli" };
    // Each of the eight names contains a space, so a search for one finds them all.
    QTest::newRow("a blank counts") << " " << QString()
                                    << QStringList { "BIANCHI & Figli", "Città Nuova", "Rossi Costruzioni",
                                           "Sconto 50% S.r.l.", "Sconto 500 euro", "Ufficio Tecnico",
                                           "Under_score S.p.A.", "Wow! S.n.c." };
    QTest::newRow("no match") << "zzz"
                              << "zzz" << QStringList {};
}

void TestRubrica::search()
{
    QFETCH(QString, ragSociale);
    QFETCH(QString, email);
    QFETCH(QStringList, expected);
    // Inserted in an order that differs from the sorted one, so the expected lists cannot come out
    // right by order of insertion.
    const struct {
        const char* name;
        const char* email;
    } clients[] = { { "Rossi Costruzioni", "info@edilrossi.example" }, { "BIANCHI & Figli", "info@bianchi.example" },
        { "Città Nuova", "contatti@cittanuova.example" }, { "Sconto 50% S.r.l.", "sconti@promo.example" },
        { "Sconto 500 euro", "offerte@promo.example" }, { "Under_score S.p.A.", "underscore@prova.example" },
        { "Wow! S.n.c.", "wow@prova.example" }, { "Ufficio Tecnico", "Ufficio.Tecnico@ROSSI.example" } };
    for (const auto& c : clients)
        QVERIFY(addContact(m_alice, QString::fromUtf8(c.name), QString::fromUtf8(c.email)) > 0);
    // A supplier that matches every search, and another user's client: neither is listed.
    QVERIFY(addContact(m_alice, QStringLiteral("Rossi_Fornitore 50% ! Città"), QStringLiteral("rossi@f.example"), 2));
    // Of the right kind and with matching text, so only its owner keeps it out of Alice's list.
    QVERIFY(addContact(m_bob, QStringLiteral("Rossi_Bob 50% ! Città"), QStringLiteral("rossi@bob.example")));

    Parameters p { { "idTipo", "1" } };
    // An empty column means the parameter is absent, as the client sends no empty ones.
    if (!ragSociale.isEmpty())
        p.append(QStringLiteral("ragSociale"), ragSociale);
    if (!email.isEmpty())
        p.append(QStringLiteral("email"), email);
    const Answer a = m_fixture->call(&Rubrica::list, m_alice, p);
    QCOMPARE(a.code(), QStringLiteral("CO53"));
    QCOMPARE(names(a), expected);
    // No page was asked for, so the first is given. The eight clients fit on one page, and a
    // search without matches still counts one page.
    QCOMPARE(single(a, "pagina"), QStringLiteral("1"));
    QCOMPARE(single(a, "pagine"), QStringLiteral("1"));
}

// Forty-five clients make pages of 20, 20 and 5. The pages are joined and compared with the whole
// sorted list, so a row repeated or lost at a page boundary would show.
void TestRubrica::listsOneKindPagedByName()
{
    QStringList expected;
    for (int i = 0; i < 45; ++i) {
        // Names inserted out of order, with mixed case, so that the order is the list's own.
        const QString name
            = QStringLiteral("%1 Cliente %2").arg(i % 2 ? "alfa" : "ALFA").arg((i * 17) % 45, 2, 10, QLatin1Char('0'));
        QVERIFY(addContact(m_alice, name, QString()) > 0);
        expected.append(name);
    }
    // "AAA" sorts before every client, so if kinds were mixed it would head the first page and
    // shift all the others.
    QVERIFY(addContact(m_alice, QStringLiteral("AAA Fornitore"), QString(), 2) > 0);
    // The numbers make the names differ even with case ignored, so there are no ties whose order
    // could vary.
    std::sort(expected.begin(), expected.end(),
        [](const QString& a, const QString& b) { return a.toCaseFolded() < b.toCaseFolded(); });

    QStringList seen;
    // Page 4 lies past the end on purpose: it is answered as a success with no rows, its own
    // number and the true count of 3 pages.
    for (int page = 1; page <= 4; ++page) {
        const Answer a
            = m_fixture->call(&Rubrica::list, m_alice, { { "idTipo", "1" }, { "pagina", QString::number(page) } });
        QCOMPARE(a.code(), QStringLiteral("CO53"));
        QCOMPARE(single(a, "pagina"), QString::number(page));
        QCOMPARE(single(a, "pagine"), QStringLiteral("3"));
        const QStringList rows = names(a);
        QCOMPARE(rows.size(), page < 3 ? 20 : page == 3 ? 5 : 0);
        for (const Element* e : a.elements("contatto"))
            QCOMPARE(e->childText(QStringLiteral("tipoId")), QStringLiteral("1"));
        seen += rows;
    }
    QCOMPARE(seen, expected);

    const Answer suppliers = m_fixture->call(&Rubrica::list, m_alice, { { "idTipo", "2" } });
    QCOMPARE(names(suppliers), QStringList { "AAA Fornitore" });
    const Answer none = m_fixture->call(&Rubrica::list, m_bob, { { "idTipo", "1" } });
    QCOMPARE(names(none), QStringList {});
    // An empty list has one page, not zero.
    QCOMPARE(single(none, "pagine"), QStringLiteral("1"));
}

void TestRubrica::badListRequests_data()
{
    QTest::addColumn<QString>("idTipo");
    QTest::addColumn<QString>("pagina");
    QTest::addColumn<QString>("message");
    const QString type = QStringLiteral("Tipo di contatto non valido: indicare 1 per i clienti o 2 per i fornitori.");
    const QString page = QStringLiteral("Numero di pagina non valido.");
    // Each row has a single wrong parameter, so the message can only be about that one.
    QTest::newRow("no kind") << QString() << "1" << type;
    QTest::newRow("kind 3") << "3"
                            << "1" << type;
    QTest::newRow("page 0") << "1"
                            << "0" << page;
    QTest::newRow("page -1") << "1"
                             << "-1" << page;
    QTest::newRow("page not a number") << "1"
                                       << "uno" << page;
}

void TestRubrica::badListRequests()
{
    QFETCH(QString, idTipo);
    QFETCH(QString, pagina);
    QFETCH(QString, message);
    // The page is always sent, even in the row without a kind, which alone leaves idTipo out.
    Parameters p { { "pagina", pagina } };
    if (!idTipo.isEmpty())
        p.append(QStringLiteral("idTipo"), idTipo);
    const Answer a = m_fixture->call(&Rubrica::list, m_alice, p);
    QCOMPARE(a.code(), QStringLiteral("-1"));
    QCOMPARE(a.message(), message);
    QVERIFY(a.payload().empty());
}

void TestRubrica::otherUsersContactRefused_data()
{
    QTest::addColumn<QString>("action");
    QTest::newRow("load") << "CO54";
    QTest::newRow("save") << "CO51";
    QTest::newRow("delete") << "CO52";
}

void TestRubrica::otherUsersContactRefused()
{
    QFETCH(QString, action);
    const qint64 bobs = addContact(m_bob, QStringLiteral("Cliente di Bob"), QStringLiteral("bob@cliente.example"));
    QVERIFY(bobs > 0);
    // Read straight from the store under Bob's id, so the comparison does not depend on the
    // actions being tested.
    const auto before = ContactStore::find(m_fixture->db(), m_bob, bobs);
    QVERIFY(before);

    const QString id = QString::number(bobs);
    Answer a = Answer::success(QString());
    if (action == u"CO54")
        a = m_fixture->call(&Rubrica::load, m_alice, { { "id", id } });
    else if (action == u"CO51")
        a = m_fixture->call(&Rubrica::save, m_alice, { { "id", id }, { "tipoId", "1" }, { "ragSociale", "Preso" } });
    else
        a = m_fixture->call(&Rubrica::remove, m_alice, { { "id", id } });
    // The refusal must match that for an id that does not exist, with no contact data attached.
    QCOMPARE(a.code(), QStringLiteral("-1"));
    QCOMPARE(a.message(), notFound);
    QVERIFY(a.payload().empty());

    // Finding the contact still there covers the delete row; the unchanged name and e-mail cover
    // the save row, which tried to write "Preso".
    const auto after = ContactStore::find(m_fixture->db(), m_bob, bobs);
    QVERIFY(after);
    QCOMPARE(after->ragSociale, before->ragSociale);
    QCOMPARE(after->email, before->email);
    // Alice never sees it, not even searching its very name.
    QVERIFY(names(m_fixture->call(&Rubrica::list, m_alice, { { "idTipo", "1" }, { "ragSociale", "Bob" } })).isEmpty());
    QCOMPARE(names(m_fixture->call(&Rubrica::list, m_bob, { { "idTipo", "1" } })), QStringList { "Cliente di Bob" });
}

void TestRubrica::fieldProblems_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("message"); // empty: accepted

    // At its limit a field passes the length check; those whose form is checked are then refused
    // for their form, naming the field.
    const QHash<QString, QString> formMessage { { "piva", messages::vatNumberInvalid },
        { "codFiscale", messages::fiscalCodeInvalid }, { "cap", messages::postcodeInvalid },
        { "email", messages::emailFieldInvalid.arg("Email") }, { "pec", messages::emailFieldInvalid.arg("PEC") },
        { "codiceDestinatario", messages::recipientCodeInvalid } };
    for (const ContactField& f : ContactFields::all()) {
        const QString name = QString::fromLatin1(f.name);
        // "è" is one character but two bytes in UTF-8, so a limit that counted bytes would refuse
        // this row. Fields without an entry in formMessage get an empty message, which means
        // accepted.
        QTest::addRow("%s at its limit", f.name) << name << QString(f.maxLength, u'è') << formMessage.value(name);
        // Even the fields with a form check must answer with the length message here, so length
        // has to be checked before form.
        QTest::addRow("%s one over", f.name) << name << QString(f.maxLength + 1, u'x')
                                             << QStringLiteral("Il campo '%1' è troppo lungo: al massimo %2 caratteri.")
                                                    .arg(QString::fromUtf8(f.caption))
                                                    .arg(f.maxLength);
    }
    // Limits count characters: an emoji is one, though it takes two UTF-16 units.
    for (const ContactField& f : ContactFields::all()) {
        // Only these two are tried with emoji and expected to be accepted. With a limit of n, the
        // value takes 2n UTF-16 units, so comparing QString::size() with the limit would refuse
        // it.
        if (qstrcmp(f.name, "ragSociale") == 0 || qstrcmp(f.name, "nota") == 0)
            QTest::addRow("%s at its limit in emoji", f.name)
                << QString::fromLatin1(f.name) << QString::fromUtf8("\U0001F3E2").repeated(f.maxLength) << QString();
    }
    QTest::newRow("blank name") << "ragSociale"
                                << "   "
                                << "Il campo 'Ragione sociale' è obbligatorio";
    QTest::newRow("kind 3") << "tipoId"
                            << "3"
                            << "Tipo di contatto non valido: indicare 1 per i clienti o 2 per i fornitori.";
    QTest::newRow("a group") << "idGruppo"
                             << "7"
                             << "Gruppo non valido: la rubrica non ha gruppi.";
    // Both -1 and 0 mean no group; any real number, like the 7 above, is refused.
    QTest::newRow("no group, as -1") << "idGruppo"
                                     << "-1" << QString();
    // A bad id must not be taken for a missing one, or the save would create a new contact instead
    // of being refused.
    QTest::newRow("an id that is no number") << "id"
                                             << "abc" << notFound;
    QTest::newRow("an id of no contact") << "id"
                                         << "999999" << notFound;
}

void TestRubrica::fieldProblems()
{
    QFETCH(QString, field);
    QFETCH(QString, value);
    QFETCH(QString, message);
    Parameters p;
    p.append(QStringLiteral("tipoId"), QStringLiteral("1"));
    p.append(QStringLiteral("ragSociale"), QStringLiteral("Nome"));
    // Goes last because the tested field may be one of the two defaults above: for ragSociale and
    // tipoId the row's value has to win over the earlier one.
    p.append(field, value);
    const Answer a = m_fixture->call(&Rubrica::save, m_alice, p);
    // Counted after the save and before any check, so each row also proves whether something was
    // written: one contact if accepted, none if refused.
    const int stored = int(names(m_fixture->call(&Rubrica::list, m_alice, { { "idTipo", "1" } })).size());
    if (message.isEmpty()) {
        QCOMPARE(a.code(), QStringLiteral("CO51"));
        // The one accepted idGruppo row sends -1, just another way to say no group, so the answer
        // is not expected to repeat it.
        if (field != u"idGruppo")
            QCOMPARE(single(a, "contatto", field), value);
        QCOMPARE(stored, 1);
    } else {
        QCOMPARE(a.code(), QStringLiteral("-1"));
        QCOMPARE(a.message(), message);
        QCOMPARE(stored, 0);
    }
}

// Where a row gives no country, the Italian rules apply unless the VAT number's own prefix says
// otherwise.
void TestRubrica::taxFields_data()
{
    using Form = QList<std::pair<QString, QString>>;
    QTest::addColumn<Form>("form");
    QTest::addColumn<QString>("message"); // empty: accepted
    QTest::addColumn<QString>("codiceDestinatario"); // as stored

    // For 0298374058 the odd places add up to 21 and the doubled even places, less 9 when above 9,
    // to 23. The total of 44 needs a check digit of 6, so the final 7 is wrong.
    QTest::newRow("Italian VAT number, its check digit")
        << Form { { "piva", "02983740587" } } << messages::vatNumberInvalid << QString();
    QTest::newRow("Italian VAT number with its prefix")
        << Form { { "piva", "IT 02983740586" } } << QString() << QString();
    // The country is given by its Italian name here and as the code CH further down; both must be
    // understood.
    QTest::newRow("foreign VAT number") << Form { { "piva", "DE123456789" }, { "paese", "Germania" } } << QString()
                                        << QString();
    // No country is sent: the FR prefix alone must be enough to keep the Italian check away.
    QTest::newRow("foreign VAT number, abroad by its prefix")
        << Form { { "piva", "FRXX999999999" } } << QString() << QString();
    // The first fifteen characters add up to 124 by the official tables; divided by 26 that leaves
    // 20, the letter U, so the final A is wrong.
    QTest::newRow("fiscal code, its control letter")
        << Form { { "codFiscale", "RSSMRA80E17H501A" } } << messages::fiscalCodeInvalid << QString();
    QTest::newRow("a fiscal code abroad is the country's")
        << Form { { "codFiscale", "X-123" }, { "paese", "CH" } } << QString() << QString();
    QTest::newRow("postcode abroad") << Form { { "cap", "SW1A 1AA" }, { "paese", "Regno Unito" } } << QString()
                                     << QString();
    // The code is put in upper case before it is stored, so typing it in lower case is no error.
    QTest::newRow("recipient code, lower case kept upper")
        << Form { { "codiceDestinatario", "m5uxcr1" } } << QString() << "M5UXCR1";
    QTest::newRow("recipient code of six (public offices)")
        << Form { { "codiceDestinatario", "UFY9MH" } } << messages::recipientCodeInvalid << QString();
    QTest::newRow("PEC") << Form { { "pec", "non una pec" } } << messages::emailFieldInvalid.arg("PEC") << QString();
}

void TestRubrica::taxFields()
{
    using Form = QList<std::pair<QString, QString>>;
    QFETCH(Form, form);
    QFETCH(QString, message);
    QFETCH(QString, codiceDestinatario);
    Parameters p { { "tipoId", "1" }, { "ragSociale", "Cliente" } };
    for (const auto& [name, value] : form)
        p.append(name, value);
    const Answer a = m_fixture->call(&Rubrica::save, m_alice, p);
    if (message.isEmpty()) {
        // Prints the refusal's own message on failure, which a plain comparison of codes would
        // hide.
        QVERIFY2(a.code() == u"CO51", qPrintable(a.message()));
        // Rows that send no recipient code expect an empty one back, so this also checks that none
        // is made up.
        QCOMPARE(single(a, "contatto", "codiceDestinatario"), codiceDestinatario);
    } else {
        QCOMPARE(a.code(), QStringLiteral("-1"));
        QCOMPARE(a.message(), message);
    }
}

// A change is all or nothing: the new name is valid on its own, but the bad postcode sent with it
// must keep it from being stored.
void TestRubrica::refusedChangeLeavesContactAsItWas()
{
    const qint64 id = addContact(m_alice, QStringLiteral("Prima S.r.l."), QStringLiteral("prima@example.com"));
    const Answer a = m_fixture->call(&Rubrica::save, m_alice,
        { { "id", QString::number(id) }, { "tipoId", "1" }, { "ragSociale", "Dopo S.r.l." },
            { "cap", QStringLiteral("12345678901") } });
    QCOMPARE(a.code(), QStringLiteral("-1"));
    const auto c = ContactStore::find(m_fixture->db(), m_alice, id);
    QVERIFY(c);
    QCOMPARE(c->ragSociale, QStringLiteral("Prima S.r.l."));
    // The request leaves the e-mail out, and an accepted change would have emptied it; its old
    // value shows that nothing at all was written.
    QCOMPARE(c->email, QStringLiteral("prima@example.com"));
}

// The other tests hand the user's id straight to the action. Here the request has to find its way
// by URL and action code, and the user comes from a signed-in session.
void TestRubrica::overHttpWithSession()
{
    RunningService service;
    QVERIFY(service.started());
    QCOMPARE(service.utente(RunningService::registration("carla"))->code(), QStringLiteral("1"));
    const auto signedIn = service.signIn("carla", "password-carla");
    // Every later request needs both the token and the id of the user being worked on, so an empty
    // one stops the test here.
    const std::string token = signedIn->text("token").toStdString();
    const std::string id = signedIn->text("profilo", "idUtente").toStdString();
    QVERIFY(!token.empty() && !id.empty());

    const auto post = [&](const Form& form) {
        return parse(service.client()->Post("/GestioneRubrica.do", httplib::Params(form.begin(), form.end())));
    };
    const auto saved = post({ { "action", "CO51" }, { "token", token }, { "idUtenteInLavorazione", id },
        { "tipoId", "1" }, { "ragSociale", "Ditta Ünica & C." }, { "email", "info@unica.example" } });
    QCOMPARE(saved->code(), QStringLiteral("CO51"));
    // The lower-case "ünica" finds the name with its capital Ü. The address has a plain "unica"
    // and does not match, so accents count and the name alone brings the contact up.
    const auto listed = post({ { "action", "CO53" }, { "token", token }, { "idUtenteInLavorazione", id },
        { "idTipo", "1" }, { "ragSociale", "ünica" }, { "email", "ünica" }, { "pagina", "1" } });
    QCOMPARE(listed->code(), QStringLiteral("CO53"));
    QCOMPARE(listed->text("pagina"), QStringLiteral("1"));
    QCOMPARE(listed->text("pagine"), QStringLiteral("1"));
    // The accent and the ampersand must survive the form encoding on the way in and the markup of
    // the answer on the way out.
    QCOMPARE(listed->text("contatto", "ragSociale"), QStringLiteral("Ditta Ünica & C."));
    QCOMPARE(listed->text("contatto", "id"), saved->text("contatto", "id"));

    // The same listing without token or user is refused, and the answer must not carry any contact
    // along with the error.
    const auto noSession = post({ { "action", "CO53" }, { "idTipo", "1" } });
    QCOMPARE(noSession->code(), QStringLiteral("-1"));
    QVERIFY(!noSession->root().child("contatto"));
}

// Runs the tests with an event loop but no GUI, so no display is needed. The moc file is included
// below because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(TestRubrica)
#include "tst_rubrica.moc"
