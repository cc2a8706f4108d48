#include "DemoAccount.h"

#include "DemoData.h"
#include "accounts/AccountStore.h"
#include "accounts/PasswordHasher.h"
#include "contacts/ContactStore.h"
#include "documents/DocumentStore.h"
#include "store/Store.h"

#include <QDateTime>

#include <sodium.h>

namespace quillora::service {

namespace {

// The profession "Libero professionista (Gestione Separata INPS)" of migration 1: 22 % VAT, 20 %
// withholding, 4 % INPS rivalsa.
constexpr int liberoProfessionista = 1;

} // namespace

QString DemoAccount::newPassword()
{
    static const char alphabet[] = "abcdefghijkmnopqrstuvwxyzABCDEFGHJKLMNPQRSTUVWXYZ23456789";
    constexpr unsigned size = sizeof(alphabet) - 1;
    // Bytes at or above the largest multiple of the alphabet's size are drawn again, so that
    // every character is equally likely.
    constexpr unsigned limit = 256 - 256 % size;
    QString password;
    while (password.size() < passwordLength) {
        unsigned char bytes[32];
        randombytes_buf(bytes, sizeof bytes);
        for (const unsigned char b : bytes) {
            if (b < limit && password.size() < passwordLength)
                password += QLatin1Char(alphabet[b % size]);
        }
        sodium_memzero(bytes, sizeof bytes);
    }
    return password;
}

std::optional<DemoAccount::Created> DemoAccount::create(Store& store, qint64 now)
{
    if (AccountStore::userNameTaken(store.connection(), userName))
        return std::nullopt;
    Created created;
    created.password = newPassword();
    NewAccount account;
    account.userName = userName;
    // Hashed before the transaction, which then holds the write lock only for the inserts.
    account.passwordHash = PasswordHasher::hash(created.password);
    account.email = QStringLiteral("demo@example.com");
    account.nome = QStringLiteral("Luca");
    account.cognome = QStringLiteral("Moretti");
    account.idProfessione = liberoProfessionista;
    const QDate today = QDateTime::fromMSecsSinceEpoch(now).date();

    const bool made = store.transaction([&](const QSqlDatabase& tx) {
        // Checked again inside: another run may have made it meanwhile.
        if (AccountStore::userNameTaken(tx, userName))
            return false;
        created.idUtente = AccountStore::create(tx, account, now);
        addData(tx, created.idUtente, today, now);
        return true;
    });
    if (!made)
        return std::nullopt;
    return created;
}

void DemoAccount::addData(const QSqlDatabase& db, qint64 idUtente, QDate today, qint64 now)
{
    DemoData data(today);
    std::vector<Contact> contacts = data.contacts();
    for (Contact& c : contacts)
        c.id = ContactStore::insert(db, idUtente, c, now);
    std::optional<PaymentMethod> bonifico;
    for (const PaymentMethod& m : AccountStore::paymentMethods(db, idUtente)) {
        if (m.isDefault)
            bonifico = m;
    }
    for (Document& d : data.documents(contacts, bonifico ? std::optional<qint64>(bonifico->id) : std::nullopt)) {
        if (d.idPagamento) {
            d.pagamentoEtichetta = bonifico->label;
            d.pagamentoTesto = bonifico->testo;
        }
        std::ignore = DocumentStore::insert(db, idUtente, d, now);
    }
}

} // namespace quillora::service
