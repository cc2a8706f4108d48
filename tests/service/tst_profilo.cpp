// The profiles of GestioneUtente.do: the whole billing profile saved by "UT61" and answered as
// "UT64" is, its checks (tax numbers with their check characters, postcodes, percentages,
// amounts, lists), a refused save that changes nothing; the user profile "UT72" over HTTP with
// real sessions: a new user name or password needs the current one and ends the other sessions.

#include "HandlerFixture.h"
#include "InvoiceForm.h"
#include "ServiceFixture.h"
#include "actions/Allegati.h"
#include "actions/ProfiloFatturazione.h"
#include "actions/Utente.h"

#include <QTest>

using namespace quillora::service;
using namespace quillora::service::test;

namespace {

// A complete billing profile as the form sends it.
Parameters completeProfile()
{
    // The values are chosen so that the answer differs from the input where a figure is
    // normalised: the amounts "30057" and "2" come back as "30057.00" and "2.00", while
    // percentages such as "23" and "8.5" come back as written. The tax numbers carry correct check
    // characters. For 01234567897 the odd places sum to 20 and the doubled even places to 23, so
    // 43 needs a 7.
    return { { "ragSociale", "Studio Bianchi S.r.l." }, { "piva", "01234567897" }, { "codFiscale", "RSSMRA80A01H501U" },
        { "ufficioIndirizzo", "Via Roma 1" }, { "ufficioCap", "20121" }, { "ufficioCitta", "Milano" },
        { "ufficioPaese", "Italia" }, { "telefono", "+39 02 1234567" }, { "fax", "02 7654321" },
        { "email", "studio@example.com" }, { "web", "https://studio.example.com" }, { "idProfessione", "8" },
        { "ivaID", "1" }, { "raPercentuale", "23" }, { "raPercImponibile", "50" }, { "cassaPercentuale", "4" },
        { "cassaDescrizione", "Cassa" }, { "inpsPercentuale", "0" }, { "inpsDescrizione", "" },
        { "rpPercentuale", "8.5" }, { "rpDescrizione", "Enasarco" }, { "rpMassimale", "30057" },
        { "bolloImporto", "2" }, { "bolloSoglia", "77.47" }, { "nota", "Prima riga\nseconda riga" },
        { "regimeFiscale", "RF01" } };
}

// The complete profile with one parameter set to another value.
Parameters with(const QString& name, const QString& value)
{
    // Rebuilds the list instead of editing it, so the result holds each parameter once. For
    // example, with("ufficioCap", "2012") gives the complete profile with just the postcode
    // shortened, which leaves that value as the one possible reason for a refusal.
    Parameters p;
    const Parameters base = completeProfile();
    // This list has to stay in step with completeProfile(). A parameter missing here is left out
    // of the form, and a row that names it would send a profile without its value, so the row
    // would test nothing of it.
    for (const char* n : { "ragSociale", "piva", "codFiscale", "ufficioIndirizzo", "ufficioCap", "ufficioCitta",
             "ufficioPaese", "telefono", "fax", "email", "web", "idProfessione", "ivaID", "raPercentuale",
             "raPercImponibile", "cassaPercentuale", "cassaDescrizione", "inpsPercentuale", "inpsDescrizione",
             "rpPercentuale", "rpDescrizione", "rpMassimale", "bolloImporto", "bolloSoglia", "nota", "regimeFiscale" })
        p.append(QString::fromLatin1(n), QString::fromLatin1(n) == name ? value : base.value(QString::fromLatin1(n)));
    return p;
}

} // namespace

// Two ways of reaching the service live side by side. The billing tests call handlers directly on
// m_fixture, which init() replaces before each test and data row. The user profile tests talk HTTP
// to m_service, which is started once and keeps its accounts from row to row, so those tests need
// a new user name each time.
class TestProfilo : public QObject {
    Q_OBJECT

private slots:
    // Qt Test runs this before each test function and again before each data row, so no row sees
    // what an earlier one saved through m_fixture.
    void init();
    void billingProfileSavedWhole();
    // Qt Test pairs a test with its rows by the _data suffix, so renaming one of the two without
    // the other detaches the rows.
    void billingProfileChecks_data();
    void billingProfileChecks();
    void invoicePrintsTheIssuer();
    void credentialChanges_data();
    void credentialChanges();
    void userProfileChecks_data();
    void userProfileChecks();

private:
    // Registers `user` (password "password-" + user) on the running service and signs in twice,
    // as from two devices; the two sign-in answers.
    std::pair<std::unique_ptr<ParsedAnswer>, std::unique_ptr<ParsedAnswer>> twoSessions(const std::string& user);
    // Sends "UT72" for the session's user. Fields that `form` does not name go out with the values
    // the sign-in answer gave, as an unchanged form would send them.
    std::unique_ptr<ParsedAnswer> saveUser(const ParsedAnswer& session, const Form& form);

    // Empty until twoSessions() first needs it. init() does not reset it, so accounts registered
    // by one row still exist in the next.
    std::unique_ptr<RunningService> m_service;
    std::unique_ptr<HandlerFixture> m_fixture;
    // The account's id inside the current m_fixture. It changes its meaning whenever init()
    // replaces the fixture, so it must not be used against m_service, whose ids come from the
    // sign-in answers.
    qint64 m_user = 0;
};

void TestProfilo::init()
{
    m_fixture = std::make_unique<HandlerFixture>();
    // A failure here ends init(), and Qt Test then skips the test body, which would otherwise work
    // on a fixture without its account.
    QVERIFY(m_fixture->open());
    m_user = m_fixture->addUser(QStringLiteral("mario"));
}

void TestProfilo::billingProfileSavedWhole()
{
    // The handler is called as a member function with the account's id, so neither HTTP nor a
    // session token takes part in this test.
    const Answer saved = m_fixture->call(&ProfiloFatturazione::save, m_user, completeProfile());
    QCOMPARE(saved.code(), QStringLiteral("UT61"));
    // As "UT64" answers: the session's elements, the profile and the payment methods.
    QCOMPARE(saved.elements("jsessionid").size(), size_t(1));
    // The test adds no payment methods itself: the two expected here are those the account already
    // has.
    QCOMPARE(saved.elements("modalitaPagamento").size(), size_t(2));
    // Paired by position with `names` below, so both lists must keep the same order and length.
    // The loop runs over names and indexes expected, and a name added without its value would read
    // past the end.
    const QStringList expected { "Studio Bianchi S.r.l.", "01234567897", "RSSMRA80A01H501U", "Via Roma 1", "20121",
        "Milano", "Italia", "+39 02 1234567", "02 7654321", "studio@example.com", "https://studio.example.com", "8",
        "1", "23", "50", "4", "Cassa", "0", "", "8.5", "Enasarco", "30057.00", "2.00", "77.47",
        "Prima riga\nseconda riga", "RF01" };
    const QStringList names { "ragSociale", "piva", "codFiscale", "ufficioIndirizzo", "ufficioCap", "ufficioCitta",
        "ufficioPaese", "telefono", "fax", "email", "web", "idProfessione", "ivaID", "raPercentuale",
        "raPercImponibile", "cassaPercentuale", "cassaDescrizione", "inpsPercentuale", "inpsDescrizione",
        "rpPercentuale", "rpDescrizione", "rpMassimale", "bolloImporto", "bolloSoglia", "nota", "regimeFiscale" };
    // Loading again separates what was stored from what the save merely echoed: both answers have
    // to show the same values.
    const Answer loaded = m_fixture->call(&Utente::load, m_user, {});
    for (qsizetype i = 0; i < names.size(); ++i) {
        QCOMPARE(single(saved, "profilo", names[i]), expected[i]);
        QCOMPARE(single(loaded, "profilo", names[i]), expected[i]);
    }
    // The answer has a password element, but it must be empty: the stored password is not sent
    // back to the form.
    QCOMPARE(single(loaded, "profilo", "password"), QString());

    // The whole profile is replaced: what a later save leaves out is emptied, figures become none.
    const Answer smaller = m_fixture->call(&ProfiloFatturazione::save, m_user,
        { { "ragSociale", "  Mario Rossi  " }, { "codFiscale", "rssmra80a01h501u" } });
    QCOMPARE(smaller.code(), QStringLiteral("UT61"));
    // Surrounding spaces are trimmed before storing, which is also why a name of spaces alone
    // counts as missing in billingProfileChecks().
    QCOMPARE(single(smaller, "profilo", "ragSociale"), QStringLiteral("Mario Rossi"));
    // The tax code was sent in lower case and is stored in capitals.
    QCOMPARE(single(smaller, "profilo", "codFiscale"), QStringLiteral("RSSMRA80A01H501U"));
    // These parameters were absent from the second save. The first one had filled each of them, so
    // an empty value here shows a replacement and not a merge with the old profile.
    for (const char* emptied : { "piva", "idProfessione", "ivaID", "raPercImponibile", "rpMassimale", "bolloImporto",
             "bolloSoglia", "nota", "regimeFiscale" })
        QCOMPARE(single(smaller, "profilo", emptied), QString());
    // The withholding percentage is the exception among the omitted figures checked here: it
    // becomes "0", while its taxable share, raPercImponibile, becomes empty.
    QCOMPARE(single(smaller, "profilo", "raPercentuale"), QStringLiteral("0"));
}

void TestProfilo::billingProfileChecks_data()
{
    // Each row replaces one parameter of completeProfile() through with(), and the expected
    // message is compared in full, so a change in the service's wording has to be repeated here.
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("message"); // empty: accepted

    // One text covers a wrong length, a wrong character and a wrong check digit. The exception is
    // input of more than 11 characters, which the length limit refuses first with its own message.
    const QString vat = QStringLiteral("Il campo 'Partita IVA' non è valido: servono 11 cifre con la cifra di "
                                       "controllo corretta.");
    const QString fiscal = QStringLiteral("Il campo 'Codice fiscale' non è valido: servono 16 caratteri con il "
                                          "carattere di controllo corretto, oppure 11 cifre per una società.");
    // The rule depends on the country. It applies to the postcode rows because completeProfile()
    // sends "Italia" as ufficioPaese.
    const QString cap = QStringLiteral("Il campo 'CAP' non è valido: per l'Italia servono 5 cifre.");
    // Takes the caption the user sees, not the parameter name: raPercentuale, for instance, is
    // reported as "Ritenuta d'acconto".
    const auto percent = [](const char* caption) {
        return QStringLiteral("Il campo '%1' non è valido: indicare una percentuale da 0 a 100, al più con due "
                              "decimali e il punto per i decimali.")
            .arg(QString::fromUtf8(caption));
    };
    const auto amount = [](const char* caption) {
        return QStringLiteral("Il campo '%1' non è valido: indicare un importo non negativo, al più con due decimali "
                              "e il punto per i decimali.")
            .arg(QString::fromUtf8(caption));
    };

    // The check digit worked out: the odd places 1+3+5+7+9 give 25, the doubled even places
    // 4+8+3+7+0 give 22 (nine is taken off a double above 9). The total 47 needs 3 to reach the
    // next ten.
    QTest::newRow("vat: good") << "piva"
                               << "12345678903"
                               << "";
    // Here the sum is 29+11 = 40, already a multiple of ten, so the check digit is 0. A
    // calculation of ten minus the last digit without a final modulo would ask for 10 and refuse
    // this number.
    QTest::newRow("vat: another good") << "piva"
                                       << "07759140960"
                                       << "";
    // The VAT number is optional: the empty value is accepted and replaces the saved one.
    QTest::newRow("vat: empty") << "piva"
                                << ""
                                << "";
    QTest::newRow("vat: check digit wrong") << "piva"
                                            << "12345678904" << vat;
    // Swapping the first two digits turns the total from 47 into 46, which would need a 4, so the
    // unchanged 3 at the end gives the mistake away.
    QTest::newRow("vat: two digits swapped") << "piva"
                                             << "21345678903" << vat;
    QTest::newRow("vat: ten digits") << "piva"
                                     << "1234567890" << vat;
    // Eleven characters on purpose: the length is right, so the refusal has to come from the
    // letter.
    QTest::newRow("vat: a letter") << "piva"
                                   << "1234567890A" << vat;
    // With its prefix the number has 13 characters, so the length limit answers before the check
    // digit is looked at.
    QTest::newRow("vat: country prefix") << "piva"
                                         << "IT12345678903"
                                         << "Il campo 'Partita IVA' è troppo lungo: al massimo 11 caratteri.";
    // A woman's code: the day of birth has 40 added, so 44 is the 4th, and T stands for December.
    // The character values sum to 111, and 111 modulo 26 is 7, which is H.
    QTest::newRow("tax code: person") << "codFiscale"
                                      << "BNCLRA85T44F205H"
                                      << "";
    // When two people would share a code, digits are replaced by letters from the right, here the
    // final 1 by M. The control character is calculated over the replaced text: the sum rises from
    // 98 to 116, and 116 modulo 26 is 12, so U becomes M.
    QTest::newRow("tax code: homocode") << "codFiscale"
                                        << "RSSMRA80A01H50MM"
                                        << "";
    // The check has to work on the capitalised text, because the pattern and the control character
    // are defined for capitals.
    QTest::newRow("tax code: lower case") << "codFiscale"
                                          << "vrdgpp70m10l219d"
                                          << "";
    // A company's tax code is 11 digits with the same check digit as a VAT number, so this field
    // accepts two formats.
    QTest::newRow("tax code: company") << "codFiscale"
                                       << "07759140960"
                                       << "";
    // The first 15 characters sum to 98, and 98 modulo 26 is 20, which is U. V is one letter off.
    QTest::newRow("tax code: control wrong") << "codFiscale"
                                             << "RSSMRA80A01H501V" << fiscal;
    // Months are written with the letters A, B, C, D, E, H, L, M, P, R, S and T, so F in the ninth
    // place names none.
    QTest::newRow("tax code: no such month") << "codFiscale"
                                             << "RSSMRA80F01H501U" << fiscal;
    // The sixth place belongs to the first name's three letters. Digits are expected in the places
    // for year, day and municipality.
    QTest::newRow("tax code: digit where a letter goes") << "codFiscale"
                                                         << "RSSMR180A01H501U" << fiscal;
    // Fifteen characters fit neither the 16 of a person's code nor the 11 of a company's.
    QTest::newRow("tax code: fifteen") << "codFiscale"
                                       << "RSSMRA80A01H501" << fiscal;
    QTest::newRow("tax code: company's check wrong") << "codFiscale"
                                                     << "07759140961" << fiscal;
    // Leading zeros are part of the postcode, so it has to be handled as text: as a number, 00184
    // would shrink to three digits.
    QTest::newRow("postcode: Italy") << "ufficioCap"
                                     << "00184"
                                     << "";
    QTest::newRow("postcode: four digits") << "ufficioCap"
                                           << "2012" << cap;
    QTest::newRow("postcode: letters") << "ufficioCap"
                                       << "2012A" << cap;
    // A digit too many gets the postcode message too, unlike the VAT number with its prefix, which
    // gets the one about length.
    QTest::newRow("postcode: six digits") << "ufficioCap"
                                          << "201210" << cap;
    // The upper limit itself is allowed, and the "above 100" row is the smallest step of two
    // decimals beyond it.
    QTest::newRow("percent: 100") << "raPercentuale"
                                  << "100"
                                  << "";
    QTest::newRow("percent: two decimals") << "cassaPercentuale"
                                           << "4.25"
                                           << "";
    QTest::newRow("percent: above 100") << "raPercentuale"
                                        << "100.01" << percent("Ritenuta d'acconto");
    QTest::newRow("percent: negative") << "inpsPercentuale"
                                       << "-1" << percent("Rivalsa INPS");
    // A decimal comma is refused instead of being converted, although it is the usual Italian
    // notation. The message therefore asks for the point.
    QTest::newRow("percent: comma") << "rpPercentuale"
                                    << "8,5" << percent("Ritenuta previdenziale");
    // A third decimal is refused, not rounded: 4.125 must not quietly become 4.13 or 4.12.
    QTest::newRow("percent: three decimals") << "cassaPercentuale"
                                             << "4.125" << percent("Cassa previdenziale");
    QTest::newRow("percent: share above 100") << "raPercImponibile"
                                              << "150" << percent("Imponibile ritenuta d'acconto");
    // Zero is a valid amount and differs from the empty value, which means that no amount is set.
    QTest::newRow("amount: zero") << "bolloImporto"
                                  << "0"
                                  << "";
    QTest::newRow("amount: negative") << "bolloSoglia"
                                      << "-77.47" << amount("Soglia bollo");
    QTest::newRow("amount: text") << "rpMassimale"
                                  << "molto" << amount("Massimale ritenuta previdenziale");
    QTest::newRow("amount: cents of cents") << "bolloImporto"
                                            << "2.001" << amount("Importo bollo");
    // Three spaces are trimmed to nothing, so the mandatory field counts as missing.
    QTest::newRow("company name missing") << "ragSociale"
                                          << "   "
                                          << "Il campo 'Ragione sociale' è obbligatorio";
    QTest::newRow("e-mail malformed") << "email"
                                      << "studio@"
                                      << "Il campo 'Email' non contiene un indirizzo email valido.";
    QTest::newRow("profession unknown") << "idProfessione"
                                        << "99"
                                        << "Il campo 'Professione' non è valido: sceglierne una dall'elenco.";
    // "-1" is the form's choice for no profession and must be accepted, while an unknown id such
    // as 99 is refused. In the percentage fields the same text is a negative number and an error.
    QTest::newRow("profession none") << "idProfessione"
                                     << "-1"
                                     << "";
    QTest::newRow("VAT code unknown") << "ivaID"
                                      << "9"
                                      << "Il campo 'Aliquota IVA' non è valido: sceglierne una dall'elenco.";
    QTest::newRow("regime: flat rate") << "regimeFiscale"
                                       << "RF19"
                                       << "";
    // RF03 lies inside the range from RF01 to RF19, so comparing with the two ends is not enough:
    // this code has to be excluded by itself.
    QTest::newRow("regime: withdrawn") << "regimeFiscale"
                                       << "RF03"
                                       << "Il campo 'Regime fiscale' non è valido: indicare un codice da RF01 a RF19 "
                                          "(RF03 non è più in uso).";
    QTest::newRow("regime: beyond") << "regimeFiscale"
                                    << "RF20"
                                    << "Il campo 'Regime fiscale' non è valido: indicare un codice da RF01 a RF19 "
                                       "(RF03 non è più in uso).";
    // One character over the limit of 4000.
    QTest::newRow("note too long") << "nota" << QString(4001, u'x')
                                   << "Il campo 'Note' è troppo lungo: al massimo 4000 caratteri.";
}

void TestProfilo::billingProfileChecks()
{
    QFETCH(QString, name);
    QFETCH(QString, value);
    QFETCH(QString, message);
    // A known profile is saved first. Without it a refused row would have nothing to preserve, and
    // an accepted row nothing to differ from.
    QCOMPARE(m_fixture->call(&ProfiloFatturazione::save, m_user, completeProfile()).code(), QStringLiteral("UT61"));
    // Read from the store and not from an answer, so the comparison below covers the stored
    // profile itself.
    const std::optional<Account> before = AccountStore::byId(m_fixture->db(), m_user);

    const Answer answer = m_fixture->call(&ProfiloFatturazione::save, m_user, with(name, value));
    QCOMPARE(answer.message(), message);
    QCOMPARE(answer.code(), message.isEmpty() ? QStringLiteral("UT61") : QStringLiteral("-1"));
    const std::optional<Account> after = AccountStore::byId(m_fixture->db(), m_user);
    if (message.isEmpty()) {
        // An accepted value has to reach the store, so the profile must differ from the one
        // before. The second condition allows for a row that sends the value completeProfile()
        // already has, where no difference can be expected.
        QVERIFY(after->profilo != before->profilo || value == completeProfile().value(name));
    } else {
        // A refused save changes nothing.
        QVERIFY(after->profilo == before->profilo);
    }
}

std::pair<std::unique_ptr<ParsedAnswer>, std::unique_ptr<ParsedAnswer>> TestProfilo::twoSessions(
    const std::string& user)
{
    // Started on first use, so a run of the billing tests alone needs no HTTP service.
    if (!m_service)
        m_service = std::make_unique<RunningService>();
    // A helper that returns a value cannot use QVERIFY, which returns without one. A refused
    // registration is therefore logged here, and the caller notices it from the code of the
    // sign-in answers.
    const auto registered = m_service->utente(RunningService::registration(user));
    if (registered->code() != u"1")
        qWarning("registration of %s refused: %s", user.c_str(), qPrintable(registered->message()));
    // A braced list is evaluated from left to right, so `first` is the earlier session and
    // `second` the later one.
    return { m_service->signIn(user, "password-" + user), m_service->signIn(user, "password-" + user) };
}

std::unique_ptr<ParsedAnswer> TestProfilo::saveUser(const ParsedAnswer& session, const Form& changes)
{
    // Neither password nor passwordAttuale is among the defaults: a caller that adds none sends a
    // form without any credential change.
    Form form { { "action", "UT72" }, { "token", session.text("token").toStdString() },
        { "idUtenteInLavorazione", session.text("profilo", "idUtente").toStdString() },
        { "nome", session.text("profilo", "nome").toStdString() },
        { "cognome", session.text("profilo", "cognome").toStdString() },
        { "user", session.text("profilo", "user").toStdString() },
        { "email", session.text("profilo", "email").toStdString() } };
    // emplace() does not overwrite an existing key, so the default is erased first. Otherwise a
    // changed name could be ignored or be sent beside the old one.
    for (const auto& [name, value] : changes) {
        form.erase(name);
        form.emplace(name, value);
    }
    return m_service->utente(form);
}

// The PDF's issuer block, as a reader extracts it: the profile's name, address, tax numbers and
// contacts; and the payment block with the method's text.
void TestProfilo::invoicePrintsTheIssuer()
{
    // The profile has to be stored before the invoice is saved, because the PDF takes its issuer
    // from it.
    QCOMPARE(m_fixture->call(&ProfiloFatturazione::save, m_user, completeProfile()).code(), QStringLiteral("UT61"));
    const qint64 client = addClient(*m_fixture, m_user, QStringLiteral("Cliente Uno S.p.A."));
    // The account's first payment method is used. The last two expected texts, its name and its
    // description, belong to that method.
    const QString method = QString::number(AccountStore::paymentMethods(m_fixture->db(), m_user).front().id);
    const Answer invoice = saveInvoice(*m_fixture, m_user, client, method);
    QCOMPARE(invoice.code(), QStringLiteral("FA11.1"));
    // The saved invoice's answer names its PDF by id, and that id is what the print action below
    // takes.
    const QString idPdf = invoice.elements("fattura").front()->child("pdf")->childText("id");
    const QString text = pdfText(m_fixture->call(&Allegati::print, m_user, { { "idFile", idPdf } }).fileContent());
    // Some texts join several parameters: "20121 Milano" is the postcode and the city, and the
    // telephone and fax share one line. An assertion on single values would miss a change in that
    // layout.
    for (const char* printed :
        { "Studio Bianchi S.r.l.", "Via Roma 1", "20121 Milano", "P.IVA 01234567897", "C.F. RSSMRA80A01H501U",
            "Tel. +39 02 1234567 · Fax 02 7654321", "E-mail studio@example.com", "https://studio.example.com",
            "Bonifico bancario", "Pagamento a mezzo bonifico bancario entro 30 giorni data fattura" })
        QVERIFY2(text.contains(QString::fromUtf8(printed)), qPrintable(QString::fromUtf8(printed) + u'\n' + text));
}

void TestProfilo::credentialChanges_data()
{
    QTest::addColumn<QString>("newUser"); // empty: unchanged
    QTest::addColumn<QString>("newPassword"); // empty: unchanged
    QTest::addColumn<QString>("current"); // the current password sent; "-" none
    QTest::addColumn<QString>("message"); // empty: accepted

    const QString needed = QStringLiteral("Per cambiare il nome utente o la password indicare la password attuale.");
    const QString wrong = QStringLiteral("La password attuale non è corretta.");
    // "right" is a marker, not a password: credentialChanges() replaces it with the password the
    // row's account was registered with. Other values are sent as they stand.
    QTest::newRow("new password") << ""
                                  << "una-nuova-password"
                                  << "right"
                                  << "";
    QTest::newRow("new user name") << "nuovo.nome"
                                   << ""
                                   << "right"
                                   << "";
    QTest::newRow("both") << "altro.nome"
                          << "ancora-una-password"
                          << "right"
                          << "";
    QTest::newRow("new password, no current") << ""
                                              << "una-nuova-password"
                                              << "-" << needed;
    QTest::newRow("new user name, wrong current") << "nome.rubato"
                                                  << ""
                                                  << "sbagliata" << wrong;
    QTest::newRow("new password, wrong current") << ""
                                                 << "una-nuova-password"
                                                 << "sbagliata" << wrong;
    // The test registers "occupato" in lower case, so this row is refused only if names are
    // compared without regard to case.
    QTest::newRow("user name taken, whatever the case") << "OCCUPATO"
                                                        << ""
                                                        << "right"
                                                        << "Nome utente già in uso: sceglierne un altro.";
    // The name only in other capitals, and the names: no credential changes, nothing asked.
    QTest::newRow("capitals of the same name") << "UPPER"
                                               << ""
                                               << "-"
                                               << "";
}

void TestProfilo::credentialChanges()
{
    QFETCH(QString, newUser);
    QFETCH(QString, newPassword);
    QFETCH(QString, current);
    QFETCH(QString, message);
    // The service outlives the rows, so each row takes a new account: utente1, utente2 and so on.
    // A repeated name would fail at registration.
    static int n = 0;
    const std::string user = "utente" + std::to_string(++n);
    // The name must be taken by somebody else before the change is tried. The two sessions are of
    // no use here.
    if (newUser == u"OCCUPATO")
        std::ignore = twoSessions("occupato");
    // The "capitals" row needs an account whose name differs from "UPPER" in case alone, so it
    // registers "upper" in place of the numbered name.
    const auto [mine, other] = twoSessions(newUser == u"UPPER" ? "upper" : user);
    QCOMPARE(mine->code(), QStringLiteral("UT62"));
    const std::string password = "password-" + (newUser == u"UPPER" ? std::string("upper") : user);

    // These three change in each row. In a refused row they must be dropped together with the
    // credential, and in the "capitals" row they are saved without a current password.
    Form change { { "nome", "Giulia" }, { "cognome", "Verdi" }, { "email", "giulia@example.com" } };
    if (!newUser.isEmpty())
        change.emplace("user", newUser.toStdString());
    if (!newPassword.isEmpty())
        change.emplace("password", newPassword.toStdString());
    // With "-" the parameter is left out altogether, which is a different case from sending a
    // wrong one and has its own message.
    if (current != u"-")
        change.emplace("passwordAttuale", current == u"right" ? password : current.toStdString());
    const auto answer = saveUser(*mine, change);
    QCOMPARE(answer->message(), message);

    const QString id = mine->text("profilo", "idUtente");
    const bool accepted = message.isEmpty();
    QCOMPARE(answer->code(), accepted ? QStringLiteral("UT72") : QStringLiteral("-1"));
    // The session making the change stays; the others end when a credential changed.
    const bool credentialsChanged = accepted && (newUser != u"UPPER" || !newPassword.isEmpty());
    QCOMPARE(m_service->reload(mine->text("token"), id)->code(), QStringLiteral("UT64"));
    QCOMPARE(m_service->reload(other->text("token"), id)->code(),
        credentialsChanged ? QStringLiteral("-1") : QStringLiteral("UT64"));

    const auto reloaded = m_service->reload(mine->text("token"), id);
    QCOMPARE(reloaded->text("profilo", "password"), QString());
    // A refused change is dropped as a whole: the first name is still "Mario" from the
    // registration.
    QCOMPARE(reloaded->text("profilo", "nome"), accepted ? QStringLiteral("Giulia") : QStringLiteral("Mario"));
    if (!accepted)
        return;
    QCOMPARE(answer->text("profilo", "password"), QString());
    QCOMPARE(answer->text("profilo", "nome"), QStringLiteral("Giulia"));
    // The address is the account's (reminders go there) and the profile's (documents' sender).
    QCOMPARE(reloaded->text("profilo", "email"), QStringLiteral("giulia@example.com"));
    // Reads the account's own address from the service's database, since the profile in the answer
    // could be right while the account keeps the old address.
    QCOMPARE(AccountStore::byId(m_service->service().store().connection(), id.toLongLong())->email,
        QStringLiteral("giulia@example.com"));
    const std::string signInName = newUser.isEmpty() ? user : newUser.toStdString();
    const std::string signInPassword = newPassword.isEmpty() ? password : newPassword.toStdString();
    // Signing in proves that the new credentials work, beyond their being accepted. In the
    // "capitals" row the name is given in its new capitals.
    QCOMPARE(m_service->signIn(signInName, signInPassword)->code(), QStringLiteral("UT62"));
    if (!newPassword.isEmpty())
        QCOMPARE(m_service->signIn(signInName, password)->code(), QStringLiteral("-1"));
    // The old name is tried with the password now in force, so the name is the one reason left for
    // the refusal.
    if (credentialsChanged && !newUser.isEmpty())
        QCOMPARE(m_service->signIn(user, signInPassword)->code(), QStringLiteral("-1"));
}

void TestProfilo::userProfileChecks_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("message");
    // A single space, which has to count as empty.
    QTest::newRow("first name missing") << "nome"
                                        << " "
                                        << "Il campo 'Nome' è obbligatorio";
    QTest::newRow("surname too long") << "cognome" << QString(101, u'x')
                                      << "Il campo 'Cognome' è troppo lungo: al massimo 100 caratteri.";
    // The domain has no dot. This form words the error differently from the billing profile's
    // e-mail check.
    QTest::newRow("e-mail malformed") << "email"
                                      << "mario@example"
                                      << "Indirizzo email non valido: controllarlo e riprovare.";
    QTest::newRow("user name short") << "user"
                                     << "ab"
                                     << "Il nome utente deve contenere almeno 3 caratteri.";
    QTest::newRow("password short") << "password"
                                    << "corta"
                                    << "La password deve contenere almeno 8 caratteri.";
}

void TestProfilo::userProfileChecks()
{
    QFETCH(QString, name);
    QFETCH(QString, value);
    QFETCH(QString, message);
    // The prefix differs from that of credentialChanges(), since both tests register their
    // accounts on the same service.
    static int n = 0;
    const std::string user = "controllo" + std::to_string(++n);
    const auto sessions = twoSessions(user);
    // The right current password goes along in each row. Without it the user name and password
    // rows could be refused for the missing password before their own length check.
    const auto answer = saveUser(
        *sessions.first, { { name.toStdString(), value.toStdString() }, { "passwordAttuale", "password-" + user } });
    QCOMPARE(answer->code(), QStringLiteral("-1"));
    QCOMPARE(answer->message(), message);
    // The reload uses the other session: a refused change must not end it, and it must show the
    // value from before.
    const auto reloaded
        = m_service->reload(sessions.second->text("token"), sessions.first->text("profilo", "idUtente"));
    QCOMPARE(reloaded->code(), QStringLiteral("UT64"));
    QCOMPARE(reloaded->text("profilo", name.toUtf8().constData()),
        sessions.first->text("profilo", name.toUtf8().constData()));
}

// The class is declared in a .cpp file, so its moc output has to be included after it. Without
// that the Q_OBJECT code is not linked.
QTEST_MAIN(TestProfilo)
#include "tst_profilo.moc"
