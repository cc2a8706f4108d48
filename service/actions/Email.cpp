/*
 * Turns a request to mail a document's PDF into a message in the mail queue. send checks the typed
 * fields, then loads the account, the PDF and its document for the session's user, and last builds
 * a MailMessage and queues it in a transaction that also applies the hourly limit. Success
 * therefore means queued, not delivered: the sender is woken afterwards and works on its own. The
 * helpers above send reduce typed text to a single line and compose the names shown to the
 * recipient.
 */
#include "Email.h"

#include "DocumentPdf.h"
#include "EmailMessages.h"
#include "HandlerContext.h"
#include "ServiceEnvironment.h"
#include "accounts/AccountStore.h"
#include "contacts/ContactStore.h"
#include "documents/DocumentStore.h"
#include "http/Endpoints.h"
#include "http/Messages.h"
#include "mail/MailAddress.h"
#include "mail/MailQueue.h"
#include "store/Store.h"

namespace quillora::service {

namespace {

Answer refused(const QString& message)
{
    return Answer::failure(messages::codeRefused, message);
}

bool isYes(const QString& value)
{
    // Other text, the empty string included, counts as no.
    return value == u"1" || value.compare(u"true", Qt::CaseInsensitive) == 0
        || value.compare(u"si", Qt::CaseInsensitive) == 0;
}

// A text the user typed, for a header: line breaks and other control characters become blanks.
QString oneLine(const QString& text)
{
    QString out;
    out.reserve(text.size());
    for (const QChar c : text)
        out += MailAddress::headerValue(QString(c)).isEmpty() ? u' ' : c;
    // Collapses the blanks left by the loop and trims the ends, so "Fattura\r\n 12" becomes
    // "Fattura 12" and a text of blanks alone becomes empty, which callers test for.
    return out.simplified();
}

} // namespace

void Email::registerActions(ActionRegistry& registry)
{
    // send builds a HandlerContext, which throws when there is no session user, so the policy must
    // stay Required.
    registry.add({ endpoints::email, actionSend, QStringLiteral("ACTION_EM_SEND_FA"), SessionPolicy::Required, &send });
}

QString Email::userName(const Account& account)
{
    const QString business = oneLine(account.profilo.ragSociale);
    return business.isEmpty() ? oneLine(account.nome + u' ' + account.cognome) : business;
}

QString Email::displayName(const Account& account, const QString& serviceName)
{
    const QString user = userName(account);
    const QString service = serviceName.trimmed().isEmpty() ? QStringLiteral("Quillora") : serviceName.trimmed();
    // Both names go into one arg call, which fills the places in a single pass: a "%2" inside the
    // user's name stays as typed instead of being replaced by the service name.
    return user.isEmpty() ? service : QStringLiteral("%1 via %2").arg(user, service);
}

Answer Email::send(const Parameters& parameters, ActionContext& context)
{
    const HandlerContext handler(context);
    const ServiceEnvironment& env = context.env();
    const qint64 owner = handler.userId();

    // Every field is judged before anything is stored; the first problem is the answer.
    const QString destinatario = parameters.value(QStringLiteral("destinatario")).trimmed();
    if (destinatario.isEmpty())
        return refused(messages::emailRecipientMissing);
    if (!MailAddress::isPlausible(destinatario))
        return refused(messages::emailRecipientInvalid);
    const QString cc = parameters.value(QStringLiteral("cc")).trimmed();
    if (!cc.isEmpty() && !MailAddress::isPlausible(cc))
        return refused(messages::emailCcInvalid);
    const QString oggetto = oneLine(parameters.value(QStringLiteral("oggetto")));
    // Measured after oneLine, so collapsed blanks do not count; a subject of exactly maxSubject
    // passes.
    if (oggetto.size() > maxSubject)
        return refused(messages::emailSubjectTooLong.arg(maxSubject));
    const QString testo = parameters.value(QStringLiteral("testo"));
    if (testo.size() > maxText)
        return refused(messages::emailTextTooLong.arg(maxText));

    const QSqlDatabase db = handler.store().connection();
    const std::optional<Account> account = AccountStore::byId(db, owner);
    if (!account)
        return refused(messages::sessionRequired);
    // Replies go to the address the form shows as the sender, by default the profile's.
    QString mittente = parameters.value(QStringLiteral("mittente")).trimmed();
    if (mittente.isEmpty())
        mittente = account->profilo.email.isEmpty() ? account->email : account->profilo.email;
    if (mittente.isEmpty())
        return refused(messages::emailSenderMissing);
    if (!MailAddress::isPlausible(mittente))
        return refused(messages::emailSenderInvalid);
    // The contact is optional and adds nothing to the message. Once the parameter is present,
    // though, it must name a contact of this user, so an unreadable id is refused rather than
    // ignored.
    if (parameters.has(QStringLiteral("idContatto"))) {
        const std::optional<qint64> idContatto = parameters.id(QStringLiteral("idContatto"));
        if (!idContatto || !ContactStore::find(db, owner, *idContatto))
            return refused(messages::emailContactNotFound);
    }
    const std::optional<qint64> idPdf = parameters.id(QStringLiteral("idPDF"));
    const std::optional<StoredFile> pdf
        = idPdf ? DocumentPdf::current(handler.store(), owner, *idPdf, handler.now()) : std::nullopt;
    // A stored file that belongs to no document leaves this empty too, and ends in the same
    // refusal as an unknown PDF id.
    const std::optional<Document> document
        = pdf && pdf->idDocumento ? DocumentStore::find(db, owner, *pdf->idDocumento) : std::nullopt;
    if (!pdf || !document)
        return refused(messages::emailPdfNotFound);

    MailMessage message;
    message.to = destinatario;
    if (!cc.isEmpty())
        message.cc.append(cc);
    // When the sender is also the recipient the blind copy is left out, as it would reach the same
    // mailbox twice; the comparison ignores case.
    if (isYes(parameters.text(QStringLiteral("copiaAMe"))) && mittente.compare(destinatario, Qt::CaseInsensitive) != 0)
        message.bcc.append(mittente);
    const QString nome = DocumentPdf::mailName(*document);
    // Without a typed subject the attachment's name serves, less its last four characters, the
    // length of ".pdf".
    message.subject = oggetto.isEmpty() ? nome.chopped(4) : oggetto;
    message.body = testo.trimmed().isEmpty() ? QStringLiteral("In allegato %1.").arg(nome) : testo;
    message.senderName = displayName(*account, env.mail.from().name);
    message.replyTo = MailAddress::Mailbox { userName(*account), mittente };
    // The document's PDF; further files (such as an e-invoice) go beside it here.
    message.attachments.push_back({ nome, QByteArrayLiteral("application/pdf"), pdf->contenuto });

    const int limit = env.mail.settings().hourlyLimit;
    // An Answer from the lambda is a refusal; nullopt means the message was queued.
    const std::optional<Answer> answer
        = handler.store().transaction([&](const QSqlDatabase& tx) -> std::optional<Answer> {
              const qint64 hourAgo = handler.now() - 60 * 60 * 1000;
              // With a limit of 20, a count of 19 lets the twentieth message through and a count
              // of 20 refuses the next. A limit of 0 refuses them all.
              if (MailQueue::countSince(tx, owner, hourAgo) >= limit)
                  return refused(messages::emailHourlyLimit.arg(limit));
              if (!env.mail.enqueue(tx, message, owner))
                  return refused(messages::emailRecipientInvalid);
              return std::nullopt;
          });
    if (answer)
        return *answer;
    // Under a request id the message's transaction has joined the one that keeps the answer:
    // the sender is woken once that one has committed, when it can see the message.
    if (std::vector<std::function<void(Answer&)>>* const afterCommit = handler.afterCommit())
        afterCommit->push_back([&mail = env.mail](Answer&) { mail.wake(); });
    else
        env.mail.wake();
    return Answer::success(actionSend);
}

} // namespace quillora::service
