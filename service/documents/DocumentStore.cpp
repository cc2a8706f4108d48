/*
 * Stores documents with their lines in SQL tables, reads them back whole or as pages of summaries,
 * and hands out their sequence numbers. A write first checks that the contact, payment method and
 * quote it refers to are the user's, then writes the `documenti` row, then its `righe`. Those are
 * separate statements, so the caller's transaction is what makes a save whole. Numbers come from
 * the highest one stored, and the lock functions make saves of one sequence queue up, provided the
 * lock, the choice of number and the insert share a transaction. Counts and monthly sums are read
 * from figures kept beside the documents.
 */
#include "DocumentStore.h"

#include "DocumentType.h"
#include "StatisticsStore.h"
#include "store/SearchText.h"
#include "store/Sql.h"
#include "store/StoreError.h"

#include <QSqlQuery>
#include <QStringList>
#include <QVariantList>

#include <stdexcept>

namespace quillora::service {

namespace {

// The order here is a contract: documentValues() supplies the values by position, and update()
// cuts its own list out of this one by index. idUtente must stay first, creatoIl and aggiornatoIl
// last, and a new column goes between them, at the same place in documentValues(). find() has its
// own column list, to be extended as well.
const QStringList documentColumns { QStringLiteral("idUtente"), QStringLiteral("tipoDocumento"), QStringLiteral("anno"),
    QStringLiteral("progressivo"), QStringLiteral("numero"), QStringLiteral("numeroChiave"), QStringLiteral("data"),
    QStringLiteral("mittenteDataScadenza"), QStringLiteral("destinatarioDataProtocollo"), QStringLiteral("oggetto"),
    QStringLiteral("oggettoChiave"), QStringLiteral("idRubrica"), QStringLiteral("ragSociale"),
    QStringLiteral("ragSocialeChiave"), QStringLiteral("riferimento"), QStringLiteral("indirizzo"),
    QStringLiteral("cap"), QStringLiteral("citta"), QStringLiteral("paese"), QStringLiteral("piva"),
    QStringLiteral("codFiscale"), QStringLiteral("email"), QStringLiteral("mittenteLiquidato"),
    QStringLiteral("destinatarioLiquidato"), QStringLiteral("nota"), QStringLiteral("idPagamento"),
    QStringLiteral("pagamentoEtichetta"), QStringLiteral("pagamentoTesto"), QStringLiteral("cassaPercentuale"),
    QStringLiteral("inpsPercentuale"), QStringLiteral("raPercentuale"), QStringLiteral("rpPercentuale"),
    QStringLiteral("competenzeTotale"), QStringLiteral("cassaPrevidenziale"), QStringLiteral("inpsPrevidenziale"),
    QStringLiteral("imponibile"), QStringLiteral("importoIva"), QStringLiteral("ritAcconto"),
    QStringLiteral("ritPrevidenziale"), QStringLiteral("totale"), QStringLiteral("nettoAPagare"),
    QStringLiteral("idPdf"), QStringLiteral("idPreventivo"), QStringLiteral("creatoIl"),
    QStringLiteral("aggiornatoIl") };

// insertLines() binds its values in this order. The line's id is absent because the database gives
// it.
const QStringList lineColumns { QStringLiteral("idDocumento"), QStringLiteral("posizione"), QStringLiteral("nota"),
    QStringLiteral("quantita"), QStringLiteral("importoUnitario"), QStringLiteral("sconto"), QStringLiteral("idIva"),
    QStringLiteral("tipoImporto"), QStringLiteral("importo"), QStringLiteral("idListino"),
    QStringLiteral("desListino") };

// Makes one placeholder per column, so the values bound later must match `columns` in number and
// order. Table and column names go into the text as they are, so they must be constants of the
// program.
QString insertStatement(const QString& table, const QStringList& columns)
{
    QStringList marks;
    for (qsizetype i = 0; i < columns.size(); ++i)
        marks.append(QStringLiteral("?"));
    return QStringLiteral("INSERT INTO %1 (%2) VALUES (%3) RETURNING id")
        .arg(table, columns.join(QStringLiteral(", ")), marks.join(QStringLiteral(", ")));
}

// A null date becomes a typed null, so the column holds NULL rather than an empty text; readDate()
// turns it back into a null QDate. The type is QString because real dates are bound as ISO text
// too.
QVariant nullableDate(const QDate& date)
{
    return date.isValid() ? QVariant(date.toString(Qt::ISODate)) : QVariant(QMetaType::fromType<QString>());
}

// The counterpart of readId(): an empty optional is written as NULL, never as 0, so "no reference"
// stays distinct from an id.
QVariant nullableId(const std::optional<qint64>& id)
{
    return id ? QVariant(*id) : QVariant(QMetaType::fromType<qint64>());
}

std::optional<qint64> readId(const QVariant& value)
{
    return value.isNull() ? std::nullopt : std::optional<qint64>(value.toLongLong());
}

// Text that is not an ISO date also gives a null QDate, which callers can't tell from a NULL
// column.
QDate readDate(const QVariant& value)
{
    return value.isNull() ? QDate() : QDate::fromString(value.toString(), Qt::ISODate);
}

// Whether the row `id` of the statement's table belongs to the user; `statement` is a constant.
bool ownedBy(const QSqlDatabase& db, const QString& statement, qint64 id, qint64 idUtente)
{
    // The statement must have its id placeholder before its owner placeholder. A row that doesn't
    // exist and a row of another user give the same false.
    return sql::exec(db, statement, { id, idUtente }).next();
}

qint64 insertReturningId(const QSqlDatabase& db, const QString& statement, const QVariantList& values)
{
    QSqlQuery q = sql::exec(db, statement, values);
    if (!q.next())
        throw StoreError("INSERT ... RETURNING id gave no row");
    return q.value(0).toLongLong();
}

} // namespace

namespace {

// What insert() and update() both check before they write.
void checkReferences(const QSqlDatabase& db, qint64 idUtente, const Document& d)
{
    // The accounting year is derived from this date unless a registration date is set; an invalid
    // QDate would give year 0 and put the document in a sequence of its own.
    if (!d.data.isValid())
        throw std::invalid_argument("DocumentStore: a document needs a date");
    if (d.idRubrica
        && !ownedBy(db, QStringLiteral("SELECT 1 FROM contatti WHERE id = ? AND idUtente = ?"), *d.idRubrica, idUtente))
        throw std::invalid_argument("DocumentStore: the counterparty is not the user's contact");
    // This table spells its owner column id_utente, unlike contatti and documenti.
    if (d.idPagamento
        && !ownedBy(db, QStringLiteral("SELECT 1 FROM modalita_pagamento WHERE id = ? AND id_utente = ?"),
            *d.idPagamento, idUtente))
        throw std::invalid_argument("DocumentStore: the payment method is not the user's");
    // The kind is part of the condition, so a document can't name one of the user's invoices or
    // proforma as its origin.
    static const QString ownQuote
        = QStringLiteral("SELECT 1 FROM documenti WHERE id = ? AND idUtente = ? AND tipoDocumento = %1")
              .arg(DocumentType::preventivo);
    if (d.idPreventivo && !ownedBy(db, ownQuote, *d.idPreventivo, idUtente))
        throw std::invalid_argument("DocumentStore: the origin is not the user's quote");
    // Lines are checked here, before the first write, so a bad one is refused while the database
    // is still untouched.
    for (const DocumentLine& line : d.righe) {
        if (line.tipoImporto != DocumentLine::imponibile && line.tipoImporto != DocumentLine::nonImponibile)
            throw std::invalid_argument("DocumentStore: a line's tipoImporto is neither imponibile nor nonImponibile");
    }
}

// The values of documentColumns from tipoDocumento to idPreventivo, in their order.
QVariantList documentValues(const Document& d)
{
    const Counterparty& c = d.controparte;
    const DocumentTotals& t = d.totali;
    // anno is computed, not taken from the caller: a purchase invoice dated 30 December 2023 and
    // registered on 5 January 2024 is stored under 2024. The Chiave columns are recomputed from
    // their texts on each save, because list() and supplierNumberTaken() search the keys and a
    // stale key would hide the document.
    return { d.tipoDocumento, d.anno(), d.progressivo, sql::text(d.numero), sql::text(SearchText::key(d.numero)),
        d.data.toString(Qt::ISODate), nullableDate(d.mittenteDataScadenza), nullableDate(d.destinatarioDataProtocollo),
        sql::text(d.oggetto), sql::text(SearchText::key(d.oggetto)), nullableId(d.idRubrica), sql::text(c.ragSociale),
        sql::text(SearchText::key(c.ragSociale)), sql::text(c.riferimento), sql::text(c.indirizzo), sql::text(c.cap),
        sql::text(c.citta), sql::text(c.paese), sql::text(c.piva), sql::text(c.codFiscale), sql::text(c.email),
        d.mittenteLiquidato ? 1 : 0, d.destinatarioLiquidato ? 1 : 0, sql::text(d.nota), nullableId(d.idPagamento),
        sql::text(d.pagamentoEtichetta), sql::text(d.pagamentoTesto), d.cassaPercentuale, d.inpsPercentuale,
        d.raPercentuale, d.rpPercentuale, t.competenzeTotale, t.cassaPrevidenziale, t.inpsPrevidenziale, t.imponibile,
        t.importoIva, t.ritAcconto, t.ritPrevidenziale, t.totale, t.nettoAPagare, nullableId(d.idPdf),
        nullableId(d.idPreventivo) };
}

// Expects a document without stored lines: insert() has just created it, and update() deletes the
// old ones first. The ids in `righe` are ignored, so after an update the lines have new ids.
void insertLines(const QSqlDatabase& db, qint64 idDocumento, const std::vector<DocumentLine>& righe)
{
    static const QString insertLine = insertStatement(QStringLiteral("righe"), lineColumns);
    // Positions start at 1 through the pre-increment below and follow the vector's order; find()
    // sorts by them to give the lines back as they were saved.
    int posizione = 0;
    for (const DocumentLine& line : righe) {
        std::ignore = insertReturningId(db, insertLine,
            { idDocumento, ++posizione, sql::text(line.nota), sql::text(line.quantita), sql::text(line.importoUnitario),
                sql::text(line.sconto), line.idIva, line.tipoImporto, line.importo, nullableId(line.idListino),
                sql::text(line.desListino) });
    }
}

} // namespace

qint64 DocumentStore::insert(const QSqlDatabase& db, qint64 idUtente, const Document& d, qint64 now)
{
    checkReferences(db, idUtente, d);
    static const QString insertDocument = insertStatement(QStringLiteral("documenti"), documentColumns);
    // The values line up with documentColumns in three parts: the owner, the 42 values of
    // documentValues(), then creatoIl and aggiornatoIl, both `now` for a new document.
    QVariantList values { idUtente };
    values += documentValues(d);
    values << now << now;
    const qint64 id = insertReturningId(db, insertDocument, values);
    insertLines(db, id, d.righe);
    return id;
}

// Rewrites idPdf and idPreventivo like any other column, so a caller that wants to keep them must
// pass the stored values in `d`; left empty, they are cleared.
bool DocumentStore::update(const QSqlDatabase& db, qint64 idUtente, const Document& d, qint64 now)
{
    checkReferences(db, idUtente, d);
    // Every column but the owner and the creation time; the list above fixes the order.
    static const QString updateDocument = [] {
        QStringList sets;
        // Of the 45 columns, mid(1, 42) takes those from tipoDocumento to idPreventivo: it skips
        // the owner in front and the two times at the end. aggiornatoIl is then added back by
        // hand, which leaves creatoIl as it was.
        for (const QString& column : documentColumns.mid(1, documentColumns.size() - 3))
            sets.append(column + QStringLiteral(" = ?"));
        sets.append(QStringLiteral("aggiornatoIl = ?"));
        return QStringLiteral("UPDATE documenti SET ") + sets.join(QStringLiteral(", "))
            + QStringLiteral(" WHERE id = ? AND idUtente = ?");
    }();
    QVariantList values = documentValues(d);
    // These follow the statement's last three placeholders: aggiornatoIl, then the id and the
    // owner of the WHERE clause.
    values << now << d.id << idUtente;
    // This must come before the lines are touched: the DELETE below names only the document, so
    // the owner condition matched here is what keeps another user's lines out of reach.
    if (sql::exec(db, updateDocument, values).numRowsAffected() != 1)
        return false;
    // The lines are the request's, in its order: the old ones go, whatever their ids.
    sql::exec(db, QStringLiteral("DELETE FROM righe WHERE idDocumento = ?"), { d.id });
    insertLines(db, d.id, d.righe);
    return true;
}

bool DocumentStore::remove(const QSqlDatabase& db, qint64 idUtente, qint64 id)
{
    // Ownership is settled first because the DELETE on righe has no owner condition of its own.
    if (!ownedBy(db, QStringLiteral("SELECT 1 FROM documenti WHERE id = ? AND idUtente = ?"), id, idUtente))
        return false;
    sql::exec(db, QStringLiteral("DELETE FROM righe WHERE idDocumento = ?"), { id });
    return sql::exec(db, QStringLiteral("DELETE FROM documenti WHERE id = ? AND idUtente = ?"), { id, idUtente })
               .numRowsAffected()
        == 1;
}

int DocumentStore::nextProgressivo(const QSqlDatabase& db, qint64 idUtente, int tipoDocumento, int anno)
{
    // MAX ignores gaps: with 1, 2 and 5 stored the answer is 6, and a deleted 3 is not given
    // again. With no documents COALESCE turns NULL into 0, hence 1. No lock is taken, so two
    // callers can get the same number; a save that needs one to itself uses assignProgressivo().
    QSqlQuery q = sql::exec(db,
        QStringLiteral("SELECT COALESCE(MAX(progressivo), 0) FROM documenti"
                       " WHERE idUtente = ? AND tipoDocumento = ? AND anno = ?"),
        { idUtente, tipoDocumento, anno });
    return q.next() ? q.value(0).toInt() + 1 : 1;
}

// `exceptId` lets a document being saved again keep its own number without clashing with itself.
// The answer holds until the end of the transaction only if lockNumbering() was called for the
// sequence before.
bool DocumentStore::progressivoTaken(
    const QSqlDatabase& db, qint64 idUtente, int tipoDocumento, int anno, int progressivo, qint64 exceptId)
{
    return sql::exec(db,
        QStringLiteral("SELECT 1 FROM documenti WHERE idUtente = ? AND tipoDocumento = ? AND anno = ?"
                       " AND progressivo = ? AND id <> ?"),
        { idUtente, tipoDocumento, anno, progressivo, exceptId })
        .next();
}

void DocumentStore::lockSequences(const QSqlDatabase& db, qint64 idUtente)
{
    // An update that changes nothing takes the user's row lock, portably.
    sql::exec(db, QStringLiteral("UPDATE utente SET aggiornato_il = aggiornato_il WHERE id = ?"), { idUtente });
}

void DocumentStore::lockNumbering(const QSqlDatabase& db, qint64 idUtente, int tipoDocumento, int anno)
{
    // Two first saves of a sequence at once: the second insert waits for the first transaction,
    // then finds the row there and inserts nothing.
    sql::exec(db,
        QStringLiteral("INSERT INTO numerazione (idUtente, tipoDocumento, anno) VALUES (?, ?, ?)"
                       " ON CONFLICT (idUtente, tipoDocumento, anno) DO NOTHING"),
        { idUtente, tipoDocumento, anno });
    // The row carries no number; it exists to be locked, and the numbers themselves are read from
    // documenti.
    static const QString select
        = QStringLiteral("SELECT 1 FROM numerazione WHERE idUtente = ? AND tipoDocumento = ? AND anno = ?");
    static const QString selectForUpdate = select + QStringLiteral(" FOR UPDATE");
    // SQLite has no FOR UPDATE clause, so the plain SELECT runs on drivers other than
    // PostgreSQL's.
    sql::exec(db, db.driverName() == u"QPSQL" ? selectForUpdate : select, { idUtente, tipoDocumento, anno });
}

std::optional<int> DocumentStore::assignProgressivo(
    const QSqlDatabase& db, qint64 idUtente, int tipoDocumento, int anno)
{
    // The lock has to precede the MAX below: read the other way round, two saves could both see 7
    // as the highest and both take 8.
    lockNumbering(db, idUtente, tipoDocumento, anno);
    // Under the lock and at read committed, this sees every number committed before it.
    QSqlQuery q = sql::exec(db,
        QStringLiteral("SELECT COALESCE(MAX(progressivo), 0) FROM documenti"
                       " WHERE idUtente = ? AND tipoDocumento = ? AND anno = ?"),
        { idUtente, tipoDocumento, anno });
    const qint64 highest = q.next() ? q.value(0).toLongLong() : 0;
    // With 999999998 stored the answer is 999999999; once that is stored, nullopt. The check comes
    // before the addition, so the result fits an int.
    if (highest >= maxProgressivo)
        return std::nullopt;
    // Nothing is reserved by returning the number: the caller must store the document in this same
    // transaction, before the lock is released.
    return int(highest + 1);
}

QHash<qint64, DocumentSummary> DocumentStore::conversions(
    const QSqlDatabase& db, qint64 idUtente, const std::vector<qint64>& idPreventivi)
{
    QHash<qint64, DocumentSummary> out;
    // Without ids the statement would contain "IN ()", which PostgreSQL rejects.
    if (idPreventivi.empty())
        return out;
    // One mark per id: the statement's shape depends only on how many ids there are.
    QStringList marks;
    QVariantList bound { idUtente };
    for (const qint64 id : idPreventivi) {
        marks.append(QStringLiteral("?"));
        bound.append(id);
    }
    // Oldest first, so that the latest document made from a quote is the one kept.
    sql::query(db,
        QStringLiteral("SELECT idPreventivo, id, tipoDocumento, numero, data FROM documenti"
                       " WHERE idUtente = ? AND idPreventivo IN (%1) ORDER BY id")
            .arg(marks.join(QStringLiteral(", "))),
        bound, [&](QSqlQuery& q) {
            while (q.next()) {
                DocumentSummary s;
                s.id = q.value(1).toLongLong();
                s.tipoDocumento = q.value(2).toInt();
                s.numero = q.value(3).toString();
                s.data = q.value(4).toString();
                // QHash::insert replaces the value already under the key. If quote 7 became
                // proforma 12 and then invoice 15, the rows come in that order and 15 remains.
                // Only the four fields set above are filled in.
                out.insert(q.value(0).toLongLong(), s);
            }
        });
    return out;
}

bool DocumentStore::supplierNumberTaken(const QSqlDatabase& db, qint64 idUtente, std::optional<qint64> idRubrica,
    const QStringList& vatNumbers, const QString& numero, int year, qint64 exceptId)
{
    // The supplier's own year: that of the invoice's date, whatever year it was registered in.
    QVariantList bound { idUtente, DocumentType::fatturaAcquisto, sql::text(SearchText::key(numero.trimmed())),
        QStringLiteral("%1-01-01").arg(year, 4, 10, QLatin1Char('0')),
        QStringLiteral("%1-12-31").arg(year, 4, 10, QLatin1Char('0')), exceptId };
    // Each alternative and its bound value are appended together, so the placeholders inside the
    // parentheses stay in step with `bound`, after the six fixed values.
    QStringList same;
    if (idRubrica) {
        same.append(QStringLiteral("idRubrica = ?"));
        bound.append(*idRubrica);
    }
    // Matching the VAT number on the document's own copy finds invoices whose contact has been
    // deleted or entered twice. The stored side loses its spaces and is upper-cased, while the
    // argument is only upper-cased: a stored "it 123" matches "IT123" or "it123", so callers pass
    // numbers without spaces.
    for (const QString& piva : vatNumbers) {
        // An empty number would match each invoice stored with an empty VAT number, whoever the
        // supplier is.
        if (piva.isEmpty())
            continue;
        same.append(QStringLiteral("UPPER(REPLACE(piva, ' ', '')) = ?"));
        bound.append(piva.toUpper());
    }
    // With nothing to identify the supplier by, no invoice can be called the same one, and "AND
    // ()" would not be valid SQL.
    if (same.isEmpty())
        return false;
    // The parentheses matter: AND binds tighter than OR, so without them a second alternative
    // would match regardless of user, kind, number and year.
    return sql::exec(db,
        QStringLiteral("SELECT 1 FROM documenti WHERE idUtente = ? AND tipoDocumento = ? AND numeroChiave = ?"
                       " AND data >= ? AND data <= ? AND id <> ? AND (")
            + same.join(QStringLiteral(" OR ")) + u')',
        bound)
        .next();
}

// nullopt detaches the PDF. aggiornatoIl is left alone, and an id that isn't the user's changes
// nothing and raises no error.
void DocumentStore::setPdf(const QSqlDatabase& db, qint64 idUtente, qint64 id, std::optional<qint64> idPdf)
{
    sql::exec(db, QStringLiteral("UPDATE documenti SET idPdf = ? WHERE id = ? AND idUtente = ?"),
        { nullableId(idPdf), id, idUtente });
}

void DocumentStore::lock(const QSqlDatabase& db, qint64 idUtente, qint64 id)
{
    // An update that changes nothing: portable, and it takes the row's write lock.
    sql::exec(db, QStringLiteral("UPDATE documenti SET idPdf = idPdf WHERE id = ? AND idUtente = ?"), { id, idUtente });
}

std::optional<Document> DocumentStore::find(const QSqlDatabase& db, qint64 idUtente, qint64 id)
{
    // The reads below go by position through `i`, so the order of this list and the order of the
    // assignments must change together. anno and the Chiave columns are not read, since Document
    // derives the first and the others serve searches.
    QSqlQuery q = sql::exec(db,
        QStringLiteral("SELECT id, tipoDocumento, progressivo, numero, data, mittenteDataScadenza,"
                       " destinatarioDataProtocollo, oggetto, idRubrica, ragSociale, riferimento, indirizzo, cap,"
                       " citta, paese, piva, codFiscale, email, mittenteLiquidato, destinatarioLiquidato, nota,"
                       " idPagamento, pagamentoEtichetta, pagamentoTesto, cassaPercentuale, inpsPercentuale,"
                       " raPercentuale, rpPercentuale, competenzeTotale, cassaPrevidenziale, inpsPrevidenziale,"
                       " imponibile, importoIva, ritAcconto, ritPrevidenziale, totale, nettoAPagare, idPdf,"
                       " idPreventivo, aggiornatoIl"
                       " FROM documenti WHERE id = ? AND idUtente = ?"),
        { id, idUtente });
    if (!q.next())
        return std::nullopt;
    Document d;
    int i = 0;
    d.id = q.value(i++).toLongLong();
    d.tipoDocumento = q.value(i++).toInt();
    d.progressivo = q.value(i++).toInt();
    d.numero = q.value(i++).toString();
    d.data = readDate(q.value(i++));
    d.mittenteDataScadenza = readDate(q.value(i++));
    d.destinatarioDataProtocollo = readDate(q.value(i++));
    d.oggetto = q.value(i++).toString();
    d.idRubrica = readId(q.value(i++));
    Counterparty& c = d.controparte;
    // The array follows the SELECT's order, one column per field; the percentages and amounts
    // further down work the same way.
    for (QString* field :
        { &c.ragSociale, &c.riferimento, &c.indirizzo, &c.cap, &c.citta, &c.paese, &c.piva, &c.codFiscale, &c.email })
        *field = q.value(i++).toString();
    d.mittenteLiquidato = q.value(i++).toInt() != 0;
    d.destinatarioLiquidato = q.value(i++).toInt() != 0;
    d.nota = q.value(i++).toString();
    d.idPagamento = readId(q.value(i++));
    d.pagamentoEtichetta = q.value(i++).toString();
    d.pagamentoTesto = q.value(i++).toString();
    for (int* percent : { &d.cassaPercentuale, &d.inpsPercentuale, &d.raPercentuale, &d.rpPercentuale })
        *percent = q.value(i++).toInt();
    DocumentTotals& t = d.totali;
    for (qint64* amount : { &t.competenzeTotale, &t.cassaPrevidenziale, &t.inpsPrevidenziale, &t.imponibile,
             &t.importoIva, &t.ritAcconto, &t.ritPrevidenziale, &t.totale, &t.nettoAPagare })
        *amount = q.value(i++).toLongLong();
    d.idPdf = readId(q.value(i++));
    d.idPreventivo = readId(q.value(i++));
    d.aggiornatoIl = q.value(i++).toLongLong();

    // No owner condition is needed here, because the document was found under this user just
    // above.
    QSqlQuery lines = sql::exec(db,
        QStringLiteral("SELECT id, nota, quantita, importoUnitario, sconto, idIva, tipoImporto, importo, idListino,"
                       " desListino FROM righe WHERE idDocumento = ? ORDER BY posizione"),
        { d.id });
    while (lines.next()) {
        DocumentLine l;
        int j = 0;
        l.id = lines.value(j++).toLongLong();
        l.nota = lines.value(j++).toString();
        l.quantita = lines.value(j++).toString();
        l.importoUnitario = lines.value(j++).toString();
        l.sconto = lines.value(j++).toString();
        l.idIva = lines.value(j++).toInt();
        l.tipoImporto = lines.value(j++).toString();
        l.importo = lines.value(j++).toLongLong();
        l.idListino = readId(lines.value(j++));
        l.desListino = lines.value(j++).toString();
        d.righe.push_back(std::move(l));
    }
    return d;
}

DocumentStore::Page DocumentStore::list(const QSqlDatabase& db, qint64 idUtente, int tipoDocumento, int anno,
    const Search& search, qint64 offset, int limit)
{
    static const QString ofTheYear = QStringLiteral("WHERE idUtente = ? AND tipoDocumento = ? AND anno = ?");
    // Unsearched, the number of rows is the one the database keeps (migration 3's triggers).
    static const QString keptCount = QStringLiteral("SELECT quanti FROM conteggi_documenti ") + ofTheYear;

    // These three values serve both the count and the list, which share the WHERE clause; search
    // values are appended after them, as their condition is.
    QVariantList bound { idUtente, tipoDocumento, anno };
    std::vector<SearchText::Term> terms;
    if (!search.oggetto.isEmpty())
        terms.emplace_back(QStringLiteral("oggettoChiave"), search.oggetto);
    if (!search.controparte.isEmpty())
        terms.emplace_back(QStringLiteral("ragSocialeChiave"), search.controparte);
    if (!search.numero.isEmpty())
        terms.emplace_back(QStringLiteral("numeroChiave"), search.numero);
    QString where = ofTheYear;
    if (!terms.empty()) {
        const SearchText::Condition c = SearchText::anyContaining(db, QStringLiteral("documenti"), terms);
        where += QStringLiteral(" AND ") + c.sql;
        bound += c.bound;
    }

    static const QString columns
        = QStringLiteral("SELECT d.id, d.tipoDocumento, d.numero, d.data, d.ragSociale, d.oggetto, d.totale,"
                         " d.mittenteLiquidato, d.destinatarioLiquidato FROM ");
    static const QString newestFirst = QStringLiteral(" ORDER BY d.data DESC, d.progressivo DESC");
    Page page;
    // Reads by position in `columns`, so every query passed to it must start with that SELECT
    // list.
    const auto readRow = [&](const sql::Row& r) {
        DocumentSummary& s = page.rows.emplace_back();
        s.id = r.integer(0);
        s.tipoDocumento = int(r.integer(1));
        s.numero = r.text(2);
        s.data = r.text(3);
        s.ragSociale = r.text(4);
        s.oggetto = r.text(5);
        s.totale = r.integer(6);
        s.mittenteLiquidato = r.integer(7) != 0;
        s.destinatarioLiquidato = r.integer(8) != 0;
    };

    if (!terms.empty()) {
        // Searched: the matches' ids in the list's order, found once; their number is the count,
        // and only the page's own rows are read.
        std::vector<qint64> ids;
        sql::rows(db,
            QStringLiteral("SELECT id FROM documenti ") + where
                + QStringLiteral(" ORDER BY data DESC, progressivo DESC"),
            bound, [&](const sql::Row& r) { ids.push_back(r.integer(0)); });
        page.total = qint64(ids.size());
        // Covers both no match at all and a page past the end; the total is already set, so the
        // caller still learns how many there are.
        if (page.total <= offset)
            return page;
        // The last page may be short: with 25 matches, offset 20 and limit 20, end is 25 and the
        // ids at 20 to 24 are read.
        const qint64 end = std::min<qint64>(page.total, offset + limit);
        QStringList marks;
        QVariantList pageIds;
        for (qint64 i = offset; i < end; ++i) {
            marks.append(QStringLiteral("?"));
            pageIds.append(ids[size_t(i)]);
        }
        page.rows.reserve(size_t(end - offset));
        // IN returns rows in no particular order, so the sort is repeated on the page's rows.
        sql::rows(db,
            columns + QStringLiteral("documenti d WHERE d.id IN (") + marks.join(QStringLiteral(", ")) + u')'
                + newestFirst,
            pageIds, readRow);
        return page;
    }

    // Unsearched: the number the database keeps; a page past the end is not looked for.
    sql::rows(db, keptCount, bound, [&](const sql::Row& r) { page.total = r.integer(0); });
    if (page.total <= offset)
        return page;
    // The page's ids come from the list's index alone (its entries hold the id), so an offset
    // skips index entries, not rows; only the page's own rows are read. A page in the second half
    // is read from the end, so that no page skips more than half of the rows. progressivo is
    // unique within one user's kind and year, so the order is total.
    const bool fromEnd = offset > page.total / 2;
    // Read from the end, the rows to skip are the older ones after the page. With 100 rows, offset
    // 80 and limit 10, that is 10, then 10 are taken in ascending order. The total must agree with
    // the rows, since the skip is counted from it.
    const qint64 skip = fromEnd ? std::max<qint64>(0, page.total - offset - limit) : offset;
    // A short last page has to take less than the limit. With 95 rows, offset 90 and limit 10,
    // skip is held at 0 and take is 5; taking 10 would bring in 5 rows of the page before.
    const qint64 take = fromEnd ? std::min<qint64>(limit, page.total - offset) : limit;
    const QString order = fromEnd ? QStringLiteral(" ORDER BY data, progressivo")
                                  : QStringLiteral(" ORDER BY data DESC, progressivo DESC");
    page.rows.reserve(size_t(take));
    // A last page can have skip 0 too, but its ids must be picked oldest first, so it goes through
    // the subquery below.
    if (skip == 0 && !fromEnd) {
        // The first page skips nothing: its rows are read in the index's order as they come,
        // with no list of ids to hold and no sort after the join.
        bound << take;
        sql::rows(db, columns + QStringLiteral("documenti d ") + where + newestFirst + QStringLiteral(" LIMIT ?"),
            bound, readRow);
        return page;
    }
    // LIMIT is bound before OFFSET, as in the statement. The outer sort puts the page newest first
    // again, whichever end its ids were picked from, and is needed because a join doesn't promise
    // to keep the subquery's order.
    bound << take << skip;
    sql::rows(db,
        columns + QStringLiteral("(SELECT id FROM documenti ") + where + order
            + QStringLiteral(" LIMIT ? OFFSET ?) AS p JOIN documenti d ON d.id = p.id") + newestFirst,
        bound, readRow);
    return page;
}

std::array<DocumentStore::MonthTotals, 12> DocumentStore::monthlyTotals(
    const QSqlDatabase& db, qint64 idUtente, int anno)
{
    // The sums the database keeps (migration 11), not a scan of the year's documents.
    const StatisticsStore::Year sales
        = StatisticsStore::months(db, idUtente, DocumentType::fattura, anno, anno).at(anno);
    const StatisticsStore::Year purchases
        = StatisticsStore::months(db, idUtente, DocumentType::fatturaAcquisto, anno, anno).at(anno);
    std::array<MonthTotals, 12> months {};
    for (size_t m = 0; m < months.size(); ++m) {
        // Filled by position: the sales figures go to imponibile and importoIva, the purchase
        // figures to the two Passivo fields. Reordering the members of MonthTotals would swap them
        // silently, as all four have the same type.
        months[m] = { sales[m].imponibile, sales[m].importoIva, purchases[m].imponibile, purchases[m].importoIva };
    }
    return months;
}

} // namespace quillora::service
