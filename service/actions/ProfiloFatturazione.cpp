/*
 * Turns the billing form into a BillingProfile and stores it as a whole. read() checks texts, list
 * ids, percentages, amounts and the tax regime in turn and stops at the first problem, so the
 * order of the checks decides which message the user sees. save() runs read() and the write in one
 * transaction, then loads the account again to answer with what was stored. Percentages and
 * amounts are kept as whole hundredths, which avoids floating-point rounding.
 */
#include "ProfiloFatturazione.h"

#include "HandlerContext.h"
#include "ProfiloMessages.h"
#include "SessionAnswer.h"
#include "UtenteMessages.h"
#include "accounts/AccountStore.h"
#include "accounts/ItalianTaxCodes.h"
#include "fiscal/Decimal.h"
#include "http/Endpoints.h"
#include "http/ErrorAnswers.h"
#include "http/Messages.h"
#include "http/TextLength.h"
#include "mail/MailAddress.h"
#include "store/Store.h"

#include <QRegularExpression>

#include <limits>

namespace quillora::service {

namespace {

// A plain decimal text with at most two decimals as a whole number of hundredths (percent x 100,
// cents); nullopt for anything else.
std::optional<qint64> hundredths(const QString& text)
{
    // The parsed value is units / 10^scale; the two loops bring the scale to exactly 2.
    const std::optional<Decimal> value = Decimal::parse(text);
    if (!value)
        return std::nullopt;
    qint64 units = value->units();
    int scale = value->scale();
    // Surplus decimals may go only while they are zeros: 1500 at scale 3 becomes 150 (1.50), but
    // 1505 at scale 3 would lose its 5 and is refused.
    for (; scale > 2; --scale) {
        if (units % 10 != 0)
            return std::nullopt;
        units /= 10;
    }
    // Missing decimals are filled up: 125 at scale 1 (12.5) becomes 1250, and 22 at scale 0
    // becomes 2200.
    for (; scale < 2; ++scale)
        units *= 10;
    return units;
}

// Whether the office is in Italy, where a postcode is five digits: no country given counts as Italy.
bool isItaly(const QString& paese)
{
    // Compared after case folding, so "ITALIA" and "It" match. Any other spelling counts as abroad
    // and leaves the postcode's form unchecked.
    static const QStringList names { QString(), QStringLiteral("italia"), QStringLiteral("italy"), QStringLiteral("it"),
        QStringLiteral("ita") };
    return names.contains(paese.toCaseFolded());
}

// The regimes of the e-invoicing rules; RF03 was withdrawn from them and is not accepted.
bool isTaxRegime(const QString& code)
{
    // Matches RF01 to RF09 and RF10 to RF19, but not RF00 or RF20. RF03 fits the pattern and so
    // needs its own test. Capitals are expected: the caller converts first.
    static const QRegularExpression pattern(QStringLiteral("^RF(0[1-9]|1[0-9])$"));
    return code != u"RF03" && pattern.match(code).hasMatch();
}

// An id of a reference list: empty or "-1" (the combos' "nothing chosen") is none.
std::optional<std::optional<int>> listId(const Parameters& p, const QString& name)
{
    // The outer optional tells valid from invalid, the inner one chosen from none: "7" gives 7, an
    // empty text a present but empty inner value, "0" or "abc" nullopt. Callers must test the
    // outer one before looking inside.
    const QString text = p.text(name);
    if (text.isEmpty() || text == u"-1")
        return std::optional<std::optional<int>>(std::in_place); // present, and none
    const std::optional<qint64> id = p.id(name);
    // The upper bound keeps the narrowing to int below from turning a large id into a different
    // one.
    if (!id || *id <= 0 || *id > std::numeric_limits<int>::max())
        return std::nullopt;
    return std::optional<int>(int(*id));
}

} // namespace

void ProfiloFatturazione::registerActions(ActionRegistry& registry)
{
    registry.add(
        { endpoints::utente, actionSave, QStringLiteral("ACTION_UT_SAVE_PF"), SessionPolicy::Required, &save });
}

// Fills `b` field by field and returns a message at the first problem, so a half-checked profile
// never reaches the caller. `db` serves the lookups of profession and VAT code; pass the
// transaction's connection when the result is to be written in it.
std::variant<BillingProfile, QString> ProfiloFatturazione::read(const Parameters& p, const QSqlDatabase& db)
{
    BillingProfile b;
    // One-line texts, trimmed, in the form's order, each with its caption and longest length.
    const struct {
        const char* name;
        // Shown to the user and read as UTF-8, since "Città" goes beyond ASCII; the parameter
        // names are plain ASCII and go through fromLatin1.
        const char* caption;
        qsizetype max;
        // Ties the row to the field it fills, so another one-line text needs just one more row.
        // Row order is also the order in which too-long fields are reported.
        QString BillingProfile::*member;
    } texts[] = {
        { "ragSociale", "Ragione sociale", 200, &BillingProfile::ragSociale },
        { "piva", "Partita IVA", 11, &BillingProfile::piva },
        { "codFiscale", "Codice fiscale", 16, &BillingProfile::codFiscale },
        { "ufficioIndirizzo", "Indirizzo", 200, &BillingProfile::ufficioIndirizzo },
        { "ufficioCap", "CAP", 10, &BillingProfile::ufficioCap },
        { "ufficioCitta", "Città", 100, &BillingProfile::ufficioCitta },
        { "ufficioPaese", "Paese", 100, &BillingProfile::ufficioPaese },
        { "telefono", "Telefono", 30, &BillingProfile::telefono },
        { "fax", "Fax", 30, &BillingProfile::fax },
        { "email", "Email", 254, &BillingProfile::email },
        { "web", "Sito web", 254, &BillingProfile::web },
        { "cassaDescrizione", "Descrizione cassa previdenziale", 200, &BillingProfile::cassaDescrizione },
        { "inpsDescrizione", "Descrizione rivalsa INPS", 200, &BillingProfile::inpsDescrizione },
        { "rpDescrizione", "Descrizione ritenuta previdenziale", 200, &BillingProfile::rpDescrizione },
        { "regimeFiscale", "Regime fiscale", 4, &BillingProfile::regimeFiscale },
    };
    for (const auto& t : texts) {
        const QString value = p.text(QString::fromLatin1(t.name));
        if (TextLength::of(value) > t.max)
            return messages::fieldTooLong.arg(QString::fromUtf8(t.caption)).arg(t.max);
        b.*t.member = value;
    }
    // Read with value() instead of the trimming text(): blanks around the note stay and count
    // towards its 4000.
    b.nota = p.value(QStringLiteral("nota"));
    if (TextLength::of(b.nota) > 4000)
        return messages::fieldTooLong.arg(QStringLiteral("Note")).arg(4000);

    // The one field that has to be filled; the checks after it let an empty value pass.
    if (b.ragSociale.isEmpty())
        return messages::fieldRequired.arg(QStringLiteral("Ragione sociale"));
    if (!b.piva.isEmpty() && !ItalianTaxCodes::isValidVatNumber(b.piva))
        return messages::vatNumberInvalid;
    // Put in capitals before the check, so a code typed in small letters is accepted and stored in
    // one form.
    b.codFiscale = b.codFiscale.toUpper();
    if (!b.codFiscale.isEmpty() && !ItalianTaxCodes::isValidFiscalCode(b.codFiscale))
        return messages::fiscalCodeInvalid;
    static const QRegularExpression fiveDigits(QStringLiteral("^[0-9]{5}$"));
    // The form of the postcode depends on the country: "00100" passes for Italy and "100" does
    // not, while abroad just the length limit above applies.
    if (!b.ufficioCap.isEmpty() && isItaly(b.ufficioPaese) && !fiveDigits.match(b.ufficioCap).hasMatch())
        return messages::postcodeInvalid;
    if (!b.email.isEmpty() && !MailAddress::isPlausible(b.email))
        return messages::emailFieldInvalid.arg(QStringLiteral("Email"));

    const auto profession = listId(p, QStringLiteral("idProfessione"));
    // The order matters: first whether the id is valid, then whether one was chosen, and only then
    // its value, which must exist in the reference list. Choosing nothing is accepted.
    if (!profession || (*profession && !AccountStore::professionExists(db, **profession)))
        return messages::professionFieldInvalid;
    b.idProfessione = *profession ? QString::number(**profession) : QString();
    const auto vat = listId(p, QStringLiteral("ivaID"));
    if (!vat || (*vat && !AccountStore::vatCodeExists(db, **vat)))
        return messages::vatCodeInvalid;
    b.ivaID = *vat ? QString::number(**vat) : QString();

    // Percentages from 0 to 100; empty is 0, except the withholding's share, which is then none.
    const struct {
        const char* name;
        const char* caption;
        qint64 BillingProfile::*member;
        // Each row sets exactly one of the two pointers, and the loop writes through the one that
        // is not null. This field type keeps "not given" apart from a percentage of 0.
        std::optional<qint64> BillingProfile::*optional;
    } percentages[] = {
        { "raPercentuale", "Ritenuta d'acconto", &BillingProfile::raPercentuale, nullptr },
        { "raPercImponibile", "Imponibile ritenuta d'acconto", nullptr, &BillingProfile::raPercImponibile },
        { "cassaPercentuale", "Cassa previdenziale", &BillingProfile::cassaPercentuale, nullptr },
        { "inpsPercentuale", "Rivalsa INPS", &BillingProfile::inpsPercentuale, nullptr },
        { "rpPercentuale", "Ritenuta previdenziale", &BillingProfile::rpPercentuale, nullptr },
    };
    for (const auto& f : percentages) {
        const QString text = p.text(QString::fromLatin1(f.name));
        if (text.isEmpty())
            continue;
        const std::optional<qint64> value = hundredths(text);
        // In hundredths 10000 is 100%: "100" passes, "100.01" gives 10001 and is refused.
        if (!value || *value < 0 || *value > 10000)
            return messages::percentageFieldInvalid.arg(QString::fromUtf8(f.caption));
        if (f.member)
            b.*f.member = *value;
        else
            b.*f.optional = *value;
    }
    // Amounts of at least 0; empty is none.
    const struct {
        const char* name;
        const char* caption;
        std::optional<qint64> BillingProfile::*member;
    } amounts[] = {
        { "rpMassimale", "Massimale ritenuta previdenziale", &BillingProfile::rpMassimale },
        { "bolloImporto", "Importo bollo", &BillingProfile::bolloImporto },
        { "bolloSoglia", "Soglia bollo", &BillingProfile::bolloSoglia },
    };
    for (const auto& f : amounts) {
        const QString text = p.text(QString::fromLatin1(f.name));
        if (text.isEmpty())
            continue;
        const std::optional<qint64> value = hundredths(text);
        // Amounts have no upper limit here. A typed 0 is stored as an amount of 0, which differs
        // from leaving the field empty.
        if (!value || *value < 0)
            return messages::amountFieldInvalid.arg(QString::fromUtf8(f.caption));
        b.*f.member = *value;
    }
    // Checked and then stored in capitals, so "rf01" is accepted as RF01; empty means that no
    // regime is given.
    if (!b.regimeFiscale.isEmpty() && !isTaxRegime(b.regimeFiscale.toUpper()))
        return messages::taxRegimeInvalid;
    b.regimeFiscale = b.regimeFiscale.toUpper();
    return b;
}

Answer ProfiloFatturazione::save(const Parameters& parameters, ActionContext& context)
{
    const HandlerContext handler(context);
    return handler.store().transaction([&](const QSqlDatabase& tx) {
        // Read inside the transaction, so that the profession and VAT code are looked up in the
        // same state the profile is written to. A refusal returns before the write.
        const std::variant<BillingProfile, QString> read = ProfiloFatturazione::read(parameters, tx);
        if (const QString* message = std::get_if<QString>(&read))
            return Answer::failure(messages::codeRefused, *message);
        AccountStore::saveBillingProfile(tx, handler.userId(), std::get<BillingProfile>(read), handler.now());
        // Loaded after the write, so the answer carries the stored values; without an account the
        // client is told that a session is required.
        const std::optional<Account> account = AccountStore::byId(tx, handler.userId());
        if (!account)
            return errors::sessionRequired();
        // The session goes on unchanged, so its present token and jsessionid are sent back.
        return SessionAnswer::answer(actionSave, *account, AccountStore::paymentMethods(tx, account->idUtente),
            context.session->token, context.session->jsessionid);
    });
}

} // namespace quillora::service
