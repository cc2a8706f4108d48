#include "DemoAccount.h"

#include "DemoData.h"
#include "accounts/AccountStore.h"
#include "accounts/ItalianTaxCodes.h"
#include "accounts/PasswordHasher.h"
#include "accounts/PaymentMethodStore.h"
#include "contacts/ContactStore.h"
#include "documents/DocumentStore.h"
#include "pricelist/PriceListStore.h"
#include "store/Store.h"

#include <QDateTime>

#include <sodium.h>

namespace quillora::service {

namespace {

// The profession "Libero professionista (Gestione Separata INPS)" of migration 1: 22 % VAT, 20 %
// withholding, 4 % INPS rivalsa.
constexpr int liberoProfessionista = 1;
// The ivaXCombo entry of 22 %.
constexpr int iva22 = 1;

// A fictional firm. The tax numbers are made by the office's rules, so every check accepts them;
// the IBAN is the banks' published example.
BillingProfile demoProfile()
{
    BillingProfile b;
    b.ragSociale = QStringLiteral("Studio Moretti Consulenze");
    b.piva = QStringLiteral("0487391026") + QString::number(ItalianTaxCodes::vatCheckDigit(u"0487391026"));
    b.codFiscale = ItalianTaxCodes::fiscalCode(
        QStringLiteral("Moretti"), QStringLiteral("Luca"), QDate(1982, 5, 14), false, QStringLiteral("F205"));
    b.ufficioIndirizzo = QStringLiteral("Via dei Mille 24");
    b.ufficioCap = QStringLiteral("20129");
    b.ufficioCitta = QStringLiteral("Milano (MI)");
    b.ufficioPaese = QStringLiteral("Italia");
    b.telefono = QStringLiteral("+39 02 5550 1234");
    b.fax = QStringLiteral("+39 02 5550 1235");
    b.email = QStringLiteral("studio.moretti@example.com");
    b.web = QStringLiteral("https://moretti.example.com");
    b.idProfessione = QString::number(liberoProfessionista);
    b.ivaID = QString::number(iva22);
    b.raPercentuale = 2000;
    b.raPercImponibile = 10000;
    b.inpsPercentuale = 400;
    b.inpsDescrizione = QStringLiteral("Rivalsa INPS (art. 1, comma 212, L. 662/1996)");
    b.bolloImporto = 200;
    b.bolloSoglia = 7747;
    b.nota = QStringLiteral("Grazie per la fiducia.");
    b.regimeFiscale = QStringLiteral("RF01");
    return b;
}

// The bank transfer (the default, with the bank details) and a few more.
void addPaymentMethods(const QSqlDatabase& db, qint64 idUtente, qint64 now)
{
    for (const PaymentMethod& m : AccountStore::paymentMethods(db, idUtente)) {
        if (m.isDefault)
            std::ignore = PaymentMethodStore::update(db, idUtente, m.id, m.label,
                QStringLiteral("Pagamento a mezzo bonifico bancario entro 30 giorni data fattura\n"
                               "Intestato a: Studio Moretti Consulenze\n"
                               "IBAN: IT60 X054 2811 1010 0000 0123 456"),
                true, now);
    }
    std::ignore = PaymentMethodStore::insert(db, idUtente, QStringLiteral("Ricevuta bancaria 60 giorni"),
        QStringLiteral("Ricevuta bancaria a 60 giorni data fattura fine mese"), false, now);
    std::ignore = PaymentMethodStore::insert(db, idUtente, QStringLiteral("Assegno"),
        QStringLiteral("Pagamento con assegno intestato a Studio Moretti Consulenze"), false, now);
}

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
        // A complete billing profile: its sign-in opens the dashboard without asking for one.
        AccountStore::saveBillingProfile(tx, created.idUtente, demoProfile(), now);
        addPaymentMethods(tx, created.idUtente, now);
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
    for (const PriceListEntry& e : DemoData::priceList())
        std::ignore = PriceListStore::insert(db, idUtente, e, now);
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
