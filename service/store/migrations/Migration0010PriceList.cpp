// Migration 10: the price list, and indexes made for the lists' substring searches. Each user's
// catalogue entries (`listino`) have a description, a longer text, a unit price in cents and a VAT
// code; a document line keeps its own copy of what it took from an entry, and deleting the entry
// only empties the line's link. The searches compare case-folded *Chiave columns by "containing":
// on SQLite an FTS5 table with the trigram tokenizer beside each searched table, kept in step by
// triggers (external content: the text is stored once); on PostgreSQL pg_trgm GIN indexes, which
// LIKE '%...%' uses directly. Both only narrow the rows: what matches is still decided by the same
// comparison as before, so the answers do not change. The FTS5 tables keep no positions
// (detail=none): a search asks them for rows holding a few of its trigrams, and the comparison
// does the rest. The number of each user's entries is kept, as the documents' is, so that an
// unsearched page counts nothing.

#include "store/Migrations.h"
#include "store/Sql.h"

#include <QStringList>

namespace quillora::service {

namespace {

struct Searched {
    const char* table;
    QStringList columns; // the case-folded copies searched
};

const Searched searched[] = {
    { "documenti",
        { QStringLiteral("oggettoChiave"), QStringLiteral("ragSocialeChiave"), QStringLiteral("numeroChiave") } },
    { "contatti", { QStringLiteral("ragSocialeChiave"), QStringLiteral("emailChiave") } },
    { "listino", { QStringLiteral("descrizioneChiave"), QStringLiteral("testoChiave") } },
};

QStringList prefixed(const QString& prefix, const QStringList& columns)
{
    QStringList out;
    for (const QString& c : columns)
        out.append(prefix + c);
    return out;
}

// SQLite: <table>_ricerca, an FTS5 index over the table's own rows (rowid = id), case-sensitive
// because the columns are folded already; one trigger per change keeps it in step.
QStringList sqliteIndex(const Searched& s)
{
    const QString table = QString::fromLatin1(s.table);
    const QString fts = table + QStringLiteral("_ricerca");
    const QString columns = s.columns.join(QStringLiteral(", "));
    const QString insertNew = QStringLiteral("INSERT INTO %1 (rowid, %2) VALUES (NEW.id, %3);")
                                  .arg(fts, columns, prefixed(QStringLiteral("NEW."), s.columns).join(u", "));
    // An external-content entry is removed by naming its old values.
    const QString deleteOld = QStringLiteral("INSERT INTO %1 (%1, rowid, %2) VALUES ('delete', OLD.id, %3);")
                                  .arg(fts, columns, prefixed(QStringLiteral("OLD."), s.columns).join(u", "));
    return {
        QStringLiteral("CREATE VIRTUAL TABLE %1 USING fts5(%2, content='%3', content_rowid='id',"
                       " tokenize='trigram case_sensitive 1', detail=none)")
            .arg(fts, columns, table),
        QStringLiteral("CREATE TRIGGER %1_inserita AFTER INSERT ON %2 BEGIN %3 END").arg(fts, table, insertNew),
        QStringLiteral("CREATE TRIGGER %1_eliminata AFTER DELETE ON %2 BEGIN %3 END").arg(fts, table, deleteOld),
        QStringLiteral("CREATE TRIGGER %1_cambiata AFTER UPDATE OF %2 ON %3 BEGIN %4 %5 END")
            .arg(fts, columns, table, deleteOld, insertNew),
        // The rows stored before this migration.
        QStringLiteral("INSERT INTO %1 (%1) VALUES ('rebuild')").arg(fts),
    };
}

QStringList postgresIndex(const Searched& s)
{
    QStringList out;
    const QString table = QString::fromLatin1(s.table);
    for (const QString& c : s.columns)
        out.append(QStringLiteral("CREATE INDEX %1_%2_trgm ON %1 USING gin (%2 gin_trgm_ops)").arg(table, c.toLower()));
    return out;
}

// How many entries each user's price list holds, kept by the database (an entry never changes
// owner).
QStringList counting(bool postgres)
{
    QStringList out { QStringLiteral("CREATE TABLE conteggi_listino ("
                                     " idUtente BIGINT PRIMARY KEY REFERENCES utente (id) ON DELETE CASCADE,"
                                     " quanti BIGINT NOT NULL)") };
    const QString more = QStringLiteral("INSERT INTO conteggi_listino (idUtente, quanti) VALUES (NEW.idUtente, 1)"
                                        " ON CONFLICT (idUtente) DO UPDATE SET quanti = conteggi_listino.quanti + 1;");
    const QString less
        = QStringLiteral("UPDATE conteggi_listino SET quanti = quanti - 1 WHERE idUtente = OLD.idUtente;");
    if (postgres) {
        out << QStringLiteral("CREATE OR REPLACE FUNCTION conta_listino() RETURNS trigger LANGUAGE plpgsql AS $$"
                              " BEGIN IF TG_OP = 'DELETE' THEN %1 ELSE %2 END IF; RETURN NULL; END $$")
                   .arg(less, more)
            << QStringLiteral("CREATE TRIGGER conta_listino AFTER INSERT OR DELETE ON listino FOR EACH ROW"
                              " EXECUTE FUNCTION conta_listino()");
    } else {
        out << QStringLiteral("CREATE TRIGGER listino_inserita AFTER INSERT ON listino BEGIN %1 END").arg(more)
            << QStringLiteral("CREATE TRIGGER listino_eliminata AFTER DELETE ON listino BEGIN %1 END").arg(less);
    }
    return out;
}

void apply(const QSqlDatabase& db, const SqlDialect& dialect)
{
    const bool postgres = dialect.name == u"postgresql";
    // importo in cents; idIva a code of the VAT list.
    sql::execDirect(db,
        QStringLiteral("CREATE TABLE listino ("
                       " id %1,"
                       " idUtente BIGINT NOT NULL REFERENCES utente (id) ON DELETE CASCADE,"
                       " descrizione VARCHAR(200) NOT NULL,"
                       " descrizioneChiave VARCHAR(800) NOT NULL,"
                       " testo TEXT NOT NULL,"
                       " testoChiave TEXT NOT NULL,"
                       " importo BIGINT NOT NULL,"
                       " idIva INTEGER NOT NULL REFERENCES codice_iva (id),"
                       " creatoIl BIGINT NOT NULL,"
                       " aggiornatoIl BIGINT NOT NULL)")
            .arg(dialect.identityKey));
    // The list's order, ending in the id so that a deep page skips index entries only.
    sql::execDirect(db, QStringLiteral("CREATE INDEX listino_elenco ON listino (idUtente, descrizioneChiave, id)"));
    sql::execDirect(db, QStringLiteral("CREATE INDEX righe_listino ON righe (idListino)"));
    for (const QString& statement : counting(postgres))
        sql::execDirect(db, statement);
    if (postgres) {
        // Trusted since PostgreSQL 13: the database's owner may create it.
        sql::execDirect(db, QStringLiteral("CREATE EXTENSION IF NOT EXISTS pg_trgm"));
        // PostgreSQL's index entries do not carry the row's id by themselves: the list's index
        // covers it, so that an offset walks the index alone.
        sql::execDirect(db,
            QStringLiteral("CREATE INDEX documenti_pagine ON documenti (idUtente, tipoDocumento, anno, data DESC,"
                           " progressivo DESC, id)"));
    }
    for (const Searched& s : searched) {
        for (const QString& statement : postgres ? postgresIndex(s) : sqliteIndex(s))
            sql::execDirect(db, statement);
    }
}

} // namespace

Migration migration0010PriceList()
{
    return { 10, QStringLiteral("listino e indici per la ricerca di testo contenuto"), apply };
}

} // namespace quillora::service
