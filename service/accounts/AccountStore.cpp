/*
 * Maps user accounts between the database and the service's structs. The lookups share one SELECT
 * that joins a user to its profile and differ only in the WHERE clause appended to it; read() then
 * turns a row into an Account by column position. Users are found through a folded key column
 * stored beside the text as typed, so every write of a user name or e-mail address has to set both
 * through key(). Creating or changing a user touches several tables in separate statements, with
 * no transaction opened here, so the caller's transaction is what keeps them together.
 */
#include "AccountStore.h"

#include "store/Sql.h"
#include "store/StoreError.h"

#include <QVariant>

namespace quillora::service {

namespace {

// Every account is of this user type; the protocol names no other.
constexpr int tipoUtenteStandard = 1;

// The column order is a contract with read(), which takes the values by position: a column added
// here needs its line there at the same place. A user without a profile row is not found at all,
// while a profile without a type still is, thanks to the LEFT JOIN, with a null label. The
// trailing blank lets a WHERE clause be appended directly.
const QString selectAccount = QStringLiteral(
    "SELECT u.id, p.id, u.nome_utente, u.password_hash, u.email, u.facebook_id,"
    " p.id_tipo_profilo, tp.etichetta, p.id_tipo_utente, p.nome, p.cognome, p.id_foto, p.tag_owner, p.pec_usa,"
    " p.pec_email, p.paypal_usa, p.paypal_account, p.id_periodicita_iva, p.id_logo,"
    " p.rag_sociale, p.piva, p.cod_fiscale, p.ufficio_indirizzo, p.ufficio_cap, p.ufficio_citta, p.ufficio_paese,"
    " p.telefono, p.fax, p.email, p.web, p.id_professione, p.id_codice_iva, p.ra_perc_centesimi,"
    " p.ra_perc_imp_centesimi, p.cassa_perc_centesimi, p.cassa_desc, p.inps_perc_centesimi, p.inps_desc,"
    " p.rp_perc_centesimi, p.rp_desc, p.rp_massimale_centesimi, p.bollo_importo_centesimi,"
    " p.bollo_soglia_centesimi, p.nota, p.regime_fiscale"
    " FROM utente u JOIN profilo p ON p.id_utente = u.id"
    " LEFT JOIN tipo_profilo tp ON tp.id = p.id_tipo_profilo ");

// Keeps NULL apart from a stored 0: NULL means the profile sets no figure, 0 is a figure of zero.
std::optional<qint64> optionalNumber(const QVariant& value)
{
    return value.isNull() ? std::nullopt : std::optional<qint64>(value.toLongLong());
}

// A nullable id column as the protocol writes it: nothing for none. PostgreSQL's driver hands a
// NULL integer as a null int, whose text would be "0".
QString idText(const QVariant& value)
{
    return value.isNull() ? QString() : value.toString();
}

// The opposite of optionalNumber(): nullopt is bound as a null of integer type, so the column
// becomes NULL and not 0.
QVariant nullableNumber(const std::optional<qint64>& value)
{
    return value ? QVariant(*value) : QVariant(QMetaType::fromType<qint64>());
}

// Reads the current row of a selectAccount query; the caller must have moved to a row with next().
// The counter goes up by one per column, so the assignments have to stay in the order of the
// SELECT: index 17 is id_periodicita_iva, 18 id_logo, and the billing profile starts at 19 with
// rag_sociale. A line moved or left out shifts every field after it without an error.
Account read(const QSqlQuery& q)
{
    Account a;
    int i = 0;
    a.idUtente = q.value(i++).toLongLong();
    a.idProfilo = q.value(i++).toLongLong();
    a.userName = q.value(i++).toString();
    a.passwordHash = q.value(i++).toString();
    a.email = q.value(i++).toString();
    a.facebookId = q.value(i++).toString();
    a.idTipoProfilo = q.value(i++).toString();
    a.desTipoProfilo = q.value(i++).toString();
    a.idTipoUtente = q.value(i++).toString();
    a.nome = q.value(i++).toString();
    a.cognome = q.value(i++).toString();
    a.idFoto = q.value(i++).toString();
    a.tagOwner = q.value(i++).toString();
    a.pecUsa = q.value(i++).toInt() != 0;
    a.pecEmail = q.value(i++).toString();
    a.payPalUsa = q.value(i++).toInt() != 0;
    a.payPalAccount = q.value(i++).toString();
    a.idPeriodicitaIva = idText(q.value(i++));
    a.idLogo = optionalNumber(q.value(i++));
    BillingProfile& b = a.profilo;
    b.ragSociale = q.value(i++).toString();
    b.piva = q.value(i++).toString();
    b.codFiscale = q.value(i++).toString();
    b.ufficioIndirizzo = q.value(i++).toString();
    b.ufficioCap = q.value(i++).toString();
    b.ufficioCitta = q.value(i++).toString();
    b.ufficioPaese = q.value(i++).toString();
    b.telefono = q.value(i++).toString();
    b.fax = q.value(i++).toString();
    b.email = q.value(i++).toString();
    b.web = q.value(i++).toString();
    b.idProfessione = idText(q.value(i++));
    b.ivaID = idText(q.value(i++));
    // The four plain percentages read NULL as 0; the figures read through optionalNumber() keep it
    // as nullopt.
    b.raPercentuale = q.value(i++).toLongLong();
    b.raPercImponibile = optionalNumber(q.value(i++));
    b.cassaPercentuale = q.value(i++).toLongLong();
    b.cassaDescrizione = q.value(i++).toString();
    b.inpsPercentuale = q.value(i++).toLongLong();
    b.inpsDescrizione = q.value(i++).toString();
    b.rpPercentuale = q.value(i++).toLongLong();
    b.rpDescrizione = q.value(i++).toString();
    b.rpMassimale = optionalNumber(q.value(i++));
    b.bolloImporto = optionalNumber(q.value(i++));
    b.bolloSoglia = optionalNumber(q.value(i++));
    b.nota = q.value(i++).toString();
    b.regimeFiscale = q.value(i++).toString();
    return a;
}

// Runs selectAccount with a condition that holds exactly one placeholder, bound to the value. Just
// the first row is read, so the condition should be on something that identifies one user;
// byEmail() does its own loop for that reason.
std::optional<Account> one(const QSqlDatabase& db, const QString& where, const QVariant& value)
{
    QSqlQuery q = sql::exec(db, selectAccount + where, { value });
    if (!q.next())
        return std::nullopt;
    return read(q);
}

// Stores empty text as NULL. That marks an account without a password or Facebook id, and in
// updateUser() it is what makes COALESCE keep the old hash.
QVariant nullable(const QString& text)
{
    return text.isEmpty() ? QVariant(QMetaType::fromType<QString>()) : QVariant(text);
}

// The statement is passed without a RETURNING clause, which is added here; the id thus comes from
// the insert itself and needs no second query.
qint64 insertReturningId(const QSqlDatabase& db, const QString& statement, const QVariantList& values)
{
    QSqlQuery q = sql::exec(db, statement + QStringLiteral(" RETURNING id"), values);
    if (!q.next())
        throw StoreError("INSERT ... RETURNING id gave no row");
    return q.value(0).toLongLong();
}

// The figures a new profile copies from its profession. The VAT code stays a QVariant so that a
// NULL in the profession passes unchanged into the profile.
struct ProfessionDefaults {
    QVariant idCodiceIva;
    qint64 cassa = 0, inps = 0, ra = 0, rp = 0;
};

// Without a profession the percentages stay 0 and the VAT code is a typed null. A given id that
// matches no row throws instead of falling back to those zeros.
ProfessionDefaults professionDefaults(const QSqlDatabase& db, std::optional<int> id)
{
    ProfessionDefaults d;
    d.idCodiceIva = QVariant(QMetaType::fromType<int>());
    if (!id)
        return d;
    QSqlQuery q = sql::exec(db,
        QStringLiteral("SELECT id_codice_iva, cassa_perc_centesimi, inps_perc_centesimi, ra_perc_centesimi,"
                       " rp_perc_centesimi FROM professione WHERE id = ?"),
        { *id });
    if (!q.next())
        throw StoreError("the profession of a new account does not exist");
    d.idCodiceIva = q.value(0);
    d.cassa = q.value(1).toLongLong();
    d.inps = q.value(2).toLongLong();
    d.ra = q.value(3).toLongLong();
    d.rp = q.value(4).toLongLong();
    return d;
}

// The texts are UTF-8 literals, decoded when create() inserts them. The order of the array below
// gives the position of each method.
struct StartingMethod {
    const char* label;
    const char* testo;
    bool isDefault;
};

// Every new account starts with these, the bank transfer preselected in new documents.
const StartingMethod startingMethods[] = {
    { "Bonifico bancario", "Pagamento a mezzo bonifico bancario entro 30 giorni data fattura", true },
    { "Contanti", "Pagamento in contanti", false },
};

} // namespace

// " Mario " and "MARIO" both give "mario"; blanks inside the text are kept. The results are stored
// in the key columns, so a change to this rule would leave existing rows under keys that lookups
// no longer produce.
QString AccountStore::key(const QString& text)
{
    return text.trimmed().toCaseFolded();
}

// Compares with the key column, so case and surrounding blanks in the typed name do not matter.
std::optional<Account> AccountStore::byUserName(const QSqlDatabase& db, const QString& userName)
{
    return one(db, QStringLiteral("WHERE u.nome_utente_chiave = ?"), key(userName));
}

std::optional<Account> AccountStore::byId(const QSqlDatabase& db, qint64 idUtente)
{
    return one(db, QStringLiteral("WHERE u.id = ?"), idUtente);
}

// The id is compared exactly, without key(). create() stores NULL for an account without one, and
// SQL equality never matches NULL.
std::optional<Account> AccountStore::byFacebookId(const QSqlDatabase& db, const QString& facebookId)
{
    return one(db, QStringLiteral("WHERE u.facebook_id = ?"), facebookId);
}

// Several accounts may share one address, hence a list; it is empty when none matches, and ordered
// by id so that the result is stable.
std::vector<Account> AccountStore::byEmail(const QSqlDatabase& db, const QString& email)
{
    std::vector<Account> accounts;
    QSqlQuery q
        = sql::exec(db, selectAccount + QStringLiteral("WHERE u.email_chiave = ? ORDER BY u.id"), { key(email) });
    while (q.next())
        accounts.push_back(read(q));
    return accounts;
}

// Looks in utente alone, so a name counts as taken even if its user has no profile row and
// byUserName() would return nothing.
bool AccountStore::userNameTaken(const QSqlDatabase& db, const QString& userName)
{
    QSqlQuery q = sql::exec(db, QStringLiteral("SELECT 1 FROM utente WHERE nome_utente_chiave = ?"), { key(userName) });
    return q.next();
}

// Lets a caller test an id beforehand; create() throws on a profession that does not exist.
bool AccountStore::professionExists(const QSqlDatabase& db, int idProfessione)
{
    QSqlQuery q = sql::exec(db, QStringLiteral("SELECT 1 FROM professione WHERE id = ?"), { idProfessione });
    return q.next();
}

bool AccountStore::vatCodeExists(const QSqlDatabase& db, int idCodiceIva)
{
    QSqlQuery q = sql::exec(db, QStringLiteral("SELECT 1 FROM codice_iva WHERE id = ?"), { idCodiceIva });
    return q.next();
}

// The values are bound by position: 26 profile fields in the order of the SET list, then the time,
// then the user id for the WHERE clause. Only profilo is written, so the e-mail address here is
// the sender of documents, and the account's own address in utente stays as it was.
void AccountStore::saveBillingProfile(const QSqlDatabase& db, qint64 idUtente, const BillingProfile& b, qint64 now)
{
    // The profile holds ids as text. Empty text becomes NULL, and toInt() turns text that is no
    // number into 0, so the ids must have been checked before.
    const auto optionalId
        = [](const QString& id) { return id.isEmpty() ? QVariant(QMetaType::fromType<int>()) : QVariant(id.toInt()); };
    sql::exec(db,
        QStringLiteral("UPDATE profilo SET rag_sociale = ?, piva = ?, cod_fiscale = ?, ufficio_indirizzo = ?,"
                       " ufficio_cap = ?, ufficio_citta = ?, ufficio_paese = ?, telefono = ?, fax = ?, email = ?,"
                       " web = ?, id_professione = ?, id_codice_iva = ?, ra_perc_centesimi = ?,"
                       " ra_perc_imp_centesimi = ?, cassa_perc_centesimi = ?, cassa_desc = ?, inps_perc_centesimi = ?,"
                       " inps_desc = ?, rp_perc_centesimi = ?, rp_desc = ?, rp_massimale_centesimi = ?,"
                       " bollo_importo_centesimi = ?, bollo_soglia_centesimi = ?, nota = ?, regime_fiscale = ?,"
                       " aggiornato_il = ? WHERE id_utente = ?"),
        { sql::text(b.ragSociale), sql::text(b.piva), sql::text(b.codFiscale), sql::text(b.ufficioIndirizzo),
            sql::text(b.ufficioCap), sql::text(b.ufficioCitta), sql::text(b.ufficioPaese), sql::text(b.telefono),
            sql::text(b.fax), sql::text(b.email), sql::text(b.web), optionalId(b.idProfessione), optionalId(b.ivaID),
            b.raPercentuale, nullableNumber(b.raPercImponibile), b.cassaPercentuale, sql::text(b.cassaDescrizione),
            b.inpsPercentuale, sql::text(b.inpsDescrizione), b.rpPercentuale, sql::text(b.rpDescrizione),
            nullableNumber(b.rpMassimale), nullableNumber(b.bolloImporto), nullableNumber(b.bolloSoglia),
            sql::text(b.nota), sql::text(b.regimeFiscale), now, idUtente });
}

// The steps depend on each other: the profession gives the profile's figures, and the id of the
// new user goes into the profile and payment method rows. A failure halfway throws and leaves the
// undoing of earlier inserts to the caller's transaction.
qint64 AccountStore::create(const QSqlDatabase& db, const NewAccount& account, qint64 now)
{
    // Read before the first insert, so that an unknown profession fails with nothing written yet.
    const ProfessionDefaults defaults = professionDefaults(db, account.idProfessione);
    const qint64 idUtente = insertReturningId(db,
        QStringLiteral("INSERT INTO utente (nome_utente, nome_utente_chiave, password_hash, email, email_chiave,"
                       " facebook_id, creato_il, aggiornato_il) VALUES (?, ?, ?, ?, ?, ?, ?, ?)"),
        { sql::text(account.userName.trimmed()), sql::text(key(account.userName)), nullable(account.passwordHash),
            sql::text(account.email.trimmed()), sql::text(key(account.email)), nullable(account.facebookId), now,
            now });
    // The profession's percentages and VAT code are copied, so a later change to the profession
    // leaves this profile alone. The profile type starts as NULL, the case selectAccount's LEFT
    // JOIN allows for, and tag_owner receives the user's own id.
    sql::exec(db,
        QStringLiteral("INSERT INTO profilo (id_utente, id_tipo_profilo, id_tipo_utente, nome, cognome, rag_sociale,"
                       " id_professione, id_codice_iva, cassa_perc_centesimi, inps_perc_centesimi, ra_perc_centesimi,"
                       " rp_perc_centesimi, id_foto, email, tag_owner, pec_usa, pec_email, paypal_usa,"
                       " paypal_account, id_periodicita_iva, creato_il, aggiornato_il)"
                       " VALUES (?, NULL, ?, ?, ?, '', ?, ?, ?, ?, ?, ?, NULL, ?, ?, 0, '', 0, '', NULL, ?, ?)"),
        { idUtente, tipoUtenteStandard, sql::text(account.nome.trimmed()), sql::text(account.cognome.trimmed()),
            account.idProfessione ? QVariant(*account.idProfessione) : QVariant(QMetaType::fromType<int>()),
            defaults.idCodiceIva, defaults.cassa, defaults.inps, defaults.ra, defaults.rp,
            sql::text(account.email.trimmed()), idUtente, now, now });
    // Incremented before use, so positions start at 1: the bank transfer gets 1, cash gets 2.
    int posizione = 0;
    for (const StartingMethod& m : startingMethods) {
        sql::exec(db,
            QStringLiteral("INSERT INTO modalita_pagamento (id_utente, posizione, etichetta, testo, predefinito,"
                           " creato_il, aggiornato_il) VALUES (?, ?, ?, ?, ?, ?, ?)"),
            { idUtente, ++posizione, QString::fromUtf8(m.label), QString::fromUtf8(m.testo), m.isDefault ? 1 : 0, now,
                now });
    }
    return idUtente;
}

// The hash is written as passed; empty text does not mean "keep the old one" here, as it does in
// updateUser().
void AccountStore::setPasswordHash(const QSqlDatabase& db, qint64 idUtente, const QString& hash, qint64 now)
{
    sql::exec(db, QStringLiteral("UPDATE utente SET password_hash = ?, aggiornato_il = ? WHERE id = ?"),
        { hash, now, idUtente });
}

// The name and the address are each written with their key, or lookups would go on finding the old
// ones. An empty hash is bound as NULL, and COALESCE then picks the stored value. The two updates
// belong in one transaction.
void AccountStore::updateUser(const QSqlDatabase& db, qint64 idUtente, const UserChange& c, qint64 now)
{
    sql::exec(db,
        QStringLiteral("UPDATE utente SET nome_utente = ?, nome_utente_chiave = ?, email = ?, email_chiave = ?,"
                       " password_hash = COALESCE(?, password_hash), aggiornato_il = ? WHERE id = ?"),
        { sql::text(c.userName.trimmed()), sql::text(key(c.userName)), sql::text(c.email.trimmed()),
            sql::text(key(c.email)), nullable(c.passwordHash), now, idUtente });
    // This also replaces a sender address that saveBillingProfile() set earlier.
    sql::exec(db,
        QStringLiteral("UPDATE profilo SET nome = ?, cognome = ?, email = ?, aggiornato_il = ? WHERE id_utente = ?"),
        { sql::text(c.nome.trimmed()), sql::text(c.cognome.trimmed()), sql::text(c.email.trimmed()), now, idUtente });
}

// nullopt writes NULL and so removes the logo from the profile; the file itself is not touched
// here.
void AccountStore::setLogo(const QSqlDatabase& db, qint64 idUtente, std::optional<qint64> idFile, qint64 now)
{
    sql::exec(db, QStringLiteral("UPDATE profilo SET id_logo = ?, aggiornato_il = ? WHERE id_utente = ?"),
        { nullableNumber(idFile), now, idUtente });
}

// The join supplies the profile id that each method carries, so a user without a profile gets an
// empty list. Methods at the same position are ordered by id, which keeps the order stable.
std::vector<PaymentMethod> AccountStore::paymentMethods(const QSqlDatabase& db, qint64 idUtente)
{
    std::vector<PaymentMethod> methods;
    QSqlQuery q = sql::exec(db,
        QStringLiteral("SELECT m.id, p.id, m.etichetta, m.testo, m.predefinito FROM modalita_pagamento m"
                       " JOIN profilo p ON p.id_utente = m.id_utente"
                       " WHERE m.id_utente = ? ORDER BY m.posizione, m.id"),
        { idUtente });
    while (q.next())
        methods.push_back({ q.value(0).toLongLong(), q.value(1).toLongLong(), q.value(2).toString(),
            q.value(3).toString(), q.value(4).toInt() != 0 });
    return methods;
}

} // namespace quillora::service
