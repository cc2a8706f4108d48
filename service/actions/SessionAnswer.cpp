#include "SessionAnswer.h"

#include "Clock.h"
#include "ServiceEnvironment.h"
#include "Utente.h"
#include "accounts/AccountStore.h"
#include "accounts/SessionStore.h"
#include "accounts/SignInThrottle.h"
#include "http/DecimalText.h"
#include "http/RequestReplay.h"

namespace quillora::service {

namespace {

// Booleans travel as the words true and false, not as 1 and 0.
QString flag(bool value)
{
    return value ? QStringLiteral("true") : QStringLiteral("false");
}

} // namespace

Answer SessionAnswer::open(const QSqlDatabase& db, const ServiceEnvironment& env, const Account& account,
    const QString& device, const QString& appType)
{
    const qint64 now = env.clock.now();
    SignInThrottle::reset(db, AccountStore::key(account.userName));
    SessionStore::purgeExpired(db, env.accounts, now);
    RequestReplay::purgeExpired(db, now);
    const SessionStore::Issued issued = SessionStore::create(db, account.idUtente, device, appType, now);
    return answer(Utente::actionLogin, account, AccountStore::paymentMethods(db, account.idUtente), issued.token,
        issued.jsessionid);
}

// Reads nothing from the database: the caller supplies account, methods and tokens, and `code`
// tells a sign-in from a reload. Payment methods come last, one element each in the order given;
// an empty vector adds none.
Answer SessionAnswer::answer(const QString& code, const Account& account, const std::vector<PaymentMethod>& methods,
    const QString& token, const QString& jsessionid)
{
    Answer answer = Answer::success(code);
    answer.add(Element(QStringLiteral("token"), token));
    answer.add(Element(QStringLiteral("jsessionid"), jsessionid));
    answer.add(profile(account));
    for (const PaymentMethod& m : methods)
        answer.add(paymentMethod(m));
    return answer;
}

// Flattens the account's own fields and those of its nested billing profile into one element.
// `email` here is the billing profile's address, whereas the reminder mail goes to the account's
// own.
Element SessionAnswer::profile(const Account& a)
{
    const BillingProfile& b = a.profilo;
    // A missing amount gives empty text, while a stored 0 still goes through DecimalText::amount.
    // raPercImponibile and idLogo below treat a missing value the same way.
    const auto amount
        = [](const std::optional<qint64>& cents) { return cents ? DecimalText::amount(*cents) : QString(); };
    return Element(QStringLiteral("profilo"))
        .add(QStringLiteral("id"), QString::number(a.idProfilo))
        .add(QStringLiteral("idUtente"), QString::number(a.idUtente))
        .add(QStringLiteral("idTipoProfilo"), a.idTipoProfilo)
        .add(QStringLiteral("idTipoUtente"), a.idTipoUtente)
        .add(QStringLiteral("desTipoProfilo"), a.desTipoProfilo)
        .add(QStringLiteral("nome"), a.nome)
        .add(QStringLiteral("cognome"), a.cognome)
        .add(QStringLiteral("ragSociale"), b.ragSociale)
        .add(QStringLiteral("idProfessione"), b.idProfessione)
        .add(QStringLiteral("ivaID"), b.ivaID)
        .add(QStringLiteral("cassaPercentuale"), DecimalText::percent(b.cassaPercentuale))
        .add(QStringLiteral("inpsPercentuale"), DecimalText::percent(b.inpsPercentuale))
        .add(QStringLiteral("raPercentuale"), DecimalText::percent(b.raPercentuale))
        .add(QStringLiteral("rpPercentuale"), DecimalText::percent(b.rpPercentuale))
        .add(QStringLiteral("idFoto"), a.idFoto)
        .add(QStringLiteral("email"), b.email)
        .add(QStringLiteral("password"), QString())
        .add(QStringLiteral("tagOwner"), a.tagOwner)
        .add(QStringLiteral("pecUsa"), flag(a.pecUsa))
        .add(QStringLiteral("pecEmail"), a.pecEmail)
        .add(QStringLiteral("payPalUsa"), flag(a.payPalUsa))
        .add(QStringLiteral("payPalAccount"), a.payPalAccount)
        .add(QStringLiteral("idPeriodicitaIva"), a.idPeriodicitaIva)
        .add(QStringLiteral("user"), a.userName)
        // The billing profile's other fields, under the names its save takes them.
        .add(QStringLiteral("piva"), b.piva)
        .add(QStringLiteral("codFiscale"), b.codFiscale)
        .add(QStringLiteral("ufficioIndirizzo"), b.ufficioIndirizzo)
        .add(QStringLiteral("ufficioCap"), b.ufficioCap)
        .add(QStringLiteral("ufficioCitta"), b.ufficioCitta)
        .add(QStringLiteral("ufficioPaese"), b.ufficioPaese)
        .add(QStringLiteral("telefono"), b.telefono)
        .add(QStringLiteral("fax"), b.fax)
        .add(QStringLiteral("web"), b.web)
        .add(QStringLiteral("raPercImponibile"),
            b.raPercImponibile ? DecimalText::percent(*b.raPercImponibile) : QString())
        .add(QStringLiteral("cassaDescrizione"), b.cassaDescrizione)
        .add(QStringLiteral("inpsDescrizione"), b.inpsDescrizione)
        .add(QStringLiteral("rpDescrizione"), b.rpDescrizione)
        .add(QStringLiteral("rpMassimale"), amount(b.rpMassimale))
        .add(QStringLiteral("bolloImporto"), amount(b.bolloImporto))
        .add(QStringLiteral("bolloSoglia"), amount(b.bolloSoglia))
        .add(QStringLiteral("nota"), b.nota)
        .add(QStringLiteral("regimeFiscale"), b.regimeFiscale)
        .add(QStringLiteral("idLogo"), a.idLogo ? QString::number(*a.idLogo) : QString());
}

// Uses the same data and label pair as the choices in Tipologica, with `data` holding the id as
// decimal text.
Element SessionAnswer::paymentMethod(const PaymentMethod& m)
{
    return Element(QStringLiteral("modalitaPagamento"))
        .add(QStringLiteral("data"), QString::number(m.id))
        .add(QStringLiteral("label"), m.label)
        .add(QStringLiteral("testo"), m.testo)
        .add(QStringLiteral("isDefault"), flag(m.isDefault))
        .add(QStringLiteral("owner"), QString::number(m.ownerProfilo));
}

} // namespace quillora::service
