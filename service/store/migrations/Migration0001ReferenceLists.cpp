// Migration 1: the reference lists that "160" (ACTION_TL_ALL) answers, created and seeded.
// Figures are integers in hundredths (percent x 100, euro cents): exact, and the same on SQLite
// and PostgreSQL. Frozen once released: later changes (new Enasarco ceilings, new natures) are
// new migrations.

#include "store/Migrations.h"
#include "store/Sql.h"

#include <QStringList>
#include <QVariantList>

namespace quillora::service {

namespace {

// Builds and fills the reference tables in one pass: apply() runs these statements in list order,
// then the seed functions turn the constant arrays below into rows. Order matters here because a
// table must exist before another references it: codice_iva points at aliquota_iva and natura_iva,
// and professione points at codice_iva. Keys are plain values supplied by the seeds, not generated
// ones, so other rows and later migrations can refer to them by number. The posizione columns
// record the order of the array entries, independently of the ids.
const QStringList createTables {
    QStringLiteral("CREATE TABLE natura_iva ("
                   " codice VARCHAR(8) PRIMARY KEY,"
                   " posizione INTEGER NOT NULL,"
                   " descrizione VARCHAR(300) NOT NULL)"),
    QStringLiteral("CREATE TABLE aliquota_iva ("
                   " id INTEGER PRIMARY KEY,"
                   " posizione INTEGER NOT NULL,"
                   " percentuale_centesimi INTEGER NOT NULL UNIQUE,"
                   " etichetta VARCHAR(50) NOT NULL)"),
    QStringLiteral("CREATE TABLE codice_iva ("
                   " id INTEGER PRIMARY KEY,"
                   " posizione INTEGER NOT NULL,"
                   " id_aliquota INTEGER NOT NULL REFERENCES aliquota_iva (id),"
                   " natura VARCHAR(8) REFERENCES natura_iva (codice),"
                   " etichetta VARCHAR(300) NOT NULL)"),
    QStringLiteral("CREATE TABLE professione ("
                   " id INTEGER PRIMARY KEY,"
                   " posizione INTEGER NOT NULL,"
                   " etichetta VARCHAR(200) NOT NULL,"
                   " id_codice_iva INTEGER NOT NULL REFERENCES codice_iva (id),"
                   " ra_perc_centesimi INTEGER NOT NULL,"
                   " ra_perc_imp_centesimi INTEGER NOT NULL,"
                   " cassa_perc_centesimi INTEGER NOT NULL,"
                   " cassa_desc VARCHAR(200) NOT NULL,"
                   " inps_perc_centesimi INTEGER NOT NULL,"
                   " inps_desc VARCHAR(200) NOT NULL,"
                   " rp_perc_centesimi INTEGER NOT NULL,"
                   " rp_desc VARCHAR(200) NOT NULL,"
                   " rp_massimale_centesimi BIGINT NOT NULL,"
                   " bollo_importo_centesimi BIGINT NOT NULL,"
                   " bollo_soglia_centesimi BIGINT NOT NULL)"),
    QStringLiteral("CREATE TABLE tipo_documento ("
                   " id INTEGER PRIMARY KEY, posizione INTEGER NOT NULL, etichetta VARCHAR(100) NOT NULL)"),
    QStringLiteral("CREATE TABLE periodo_contabile ("
                   " codice VARCHAR(8) PRIMARY KEY, posizione INTEGER NOT NULL, etichetta VARCHAR(100) NOT NULL)"),
    QStringLiteral("CREATE TABLE periodicita_iva ("
                   " id INTEGER PRIMARY KEY, posizione INTEGER NOT NULL, etichetta VARCHAR(100) NOT NULL)"),
    QStringLiteral("CREATE TABLE tipo_contatto ("
                   " id INTEGER PRIMARY KEY, posizione INTEGER NOT NULL, etichetta VARCHAR(100) NOT NULL)"),
    QStringLiteral("CREATE TABLE regime_contabile ("
                   " id INTEGER PRIMARY KEY, posizione INTEGER NOT NULL, etichetta VARCHAR(100) NOT NULL)"),
    QStringLiteral("CREATE TABLE tipo_profilo ("
                   " id INTEGER PRIMARY KEY, posizione INTEGER NOT NULL, etichetta VARCHAR(100) NOT NULL)"),
};

// Array order is significant: seedIva() derives both posizione and the codice_iva id from an
// entry's place in the array.
struct Natura {
    const char* codice;
    const char* descrizione;
};

// The natures of the e-invoicing rules (FatturaPA, codes in force since 2021), with
// their official descriptions as an Italian accountant reads them.
const Natura nature[] = {
    { "N1", "Escluse ex art. 15 DPR 633/72" },
    { "N2.1", "Non soggette ad IVA ai sensi degli artt. da 7 a 7-septies del DPR 633/72" },
    { "N2.2", "Non soggette (regime forfettario e altri casi)" },
    { "N3.1", "Non imponibili: esportazioni" },
    { "N3.2", "Non imponibili: cessioni intracomunitarie" },
    { "N3.3", "Non imponibili: cessioni verso San Marino" },
    { "N3.4", "Non imponibili: operazioni assimilate alle cessioni all'esportazione" },
    { "N3.5", "Non imponibili: a seguito di dichiarazioni d'intento" },
    { "N3.6", "Non imponibili: altre operazioni che non concorrono alla formazione del plafond" },
    { "N4", "Esenti" },
    { "N5", "Regime del margine / IVA non esposta in fattura" },
    { "N6.1", "Inversione contabile: cessione di rottami e altri materiali di recupero" },
    { "N6.2", "Inversione contabile: cessione di oro e argento ai sensi della L. 7/2000 e di oreficeria usata" },
    { "N6.3", "Inversione contabile: subappalto nel settore edile" },
    { "N6.4", "Inversione contabile: cessione di fabbricati" },
    { "N6.5", "Inversione contabile: cessione di telefoni cellulari" },
    { "N6.6", "Inversione contabile: cessione di prodotti elettronici" },
    { "N6.7", "Inversione contabile: prestazioni comparto edile e settori connessi" },
    { "N6.8", "Inversione contabile: operazioni settore energetico" },
    { "N6.9", "Inversione contabile: altri casi" },
    { "N7", "IVA assolta in altro Stato UE (vendite a distanza e servizi elettronici, regime OSS)" },
};

// The id serves twice: as the key of aliquota_iva and, for the non-zero rates, as the key of the
// matching codice_iva row.
struct Aliquota {
    int id;
    int centesimi;
};

// Each percentage must be distinct, since percentuale_centesimi is UNIQUE, and the ids of taxed
// rates must stay below primoCodiceNatura or they would collide with the nature entries in
// codice_iva.
const Aliquota aliquote[] = { { 1, 2200 }, { 2, 1000 }, { 3, 500 }, { 4, 400 }, { 5, 0 } };
// Must equal the id of the 0 entry in aliquote: seedIva() uses it both to leave that rate out of
// the taxed codes and to link each nature to it.
constexpr int aliquotaZero = 5;
// codice_iva: the taxed rates are 1 to 4; the 0 % entries, one per nature, from 10 on.
constexpr int primoCodiceNatura = 10;
// Equals the id of the 2200 entry in aliquote, because taxed codes reuse the id of their rate.
constexpr int codice22 = 1;
// The offset is the zero-based index in nature: N2.2 is at index 2, so its code is 10 + 2 = 12.
// Inserting or moving an entry before it would make this constant point at another nature, and the
// foreign key would still accept it.
constexpr int codiceN22 = primoCodiceNatura + 2;
// N4 is at index 9 in nature, so its code is 10 + 9 = 19; it depends on the array order in the
// same way.
constexpr int codiceN4 = primoCodiceNatura + 9;

// Members follow the order of the aggregate initialisers in professioni, where several neighbours
// are plain ints, so swapping two of them would still compile and silently store wrong defaults.
struct Professione {
    int id;
    const char* etichetta;
    // A key of codice_iva, not of aliquota_iva: the code also carries the nature, which a bare 0 %
    // rate could not tell apart.
    int idCodiceIva;
    // The rate and the share of the amount it applies to, both in hundredths of a percent. For an
    // agent, 2300 on 5000 means 23 % of half: on 1,000.00 euro of commission the base is 500.00
    // and the withholding 115.00.
    int raPerc, raPercImp;
    int cassaPerc;
    const char* cassaDesc;
    int inpsPerc;
    const char* inpsDesc;
    int rpPerc;
    const char* rpDesc;
    // In euro cents, so 3005700 is 30,057.00 euro; 64-bit to match its BIGINT column. It is 0 in
    // the entries whose rpPerc is 0.
    qint64 rpMassimale;
};

// Defaults a profile takes when the user picks the profession, from the public rules:
// 20 % withholding on the whole fee for professionals; the casse's integrative contribution;
// agents 23 % on 50 % of the commission and the agent's Enasarco share (8.50 % of 17 %) up to the
// 2025 commission ceilings; no VAT (N2.2) and no withholding in the flat-rate regime; health
// services exempt (art. 10 n. 18 DPR 633/72).
const Professione professioni[] = {
    { 1, "Libero professionista (Gestione Separata INPS)", codice22, 2000, 10000, 0, "", 400,
        "Rivalsa INPS (art. 1, comma 212, L. 662/1996)", 0, "", 0 },
    { 2, "Ingegnere o architetto (Inarcassa)", codice22, 2000, 10000, 400, "Contributo integrativo Inarcassa", 0, "", 0,
        "", 0 },
    { 3, "Avvocato (Cassa Forense)", codice22, 2000, 10000, 400, "Contributo integrativo Cassa Forense (CPA)", 0, "", 0,
        "", 0 },
    { 4, "Dottore commercialista o esperto contabile (CNPADC)", codice22, 2000, 10000, 400,
        "Contributo integrativo CNPADC", 0, "", 0, "", 0 },
    { 5, "Geometra (CIPAG)", codice22, 2000, 10000, 500, "Contributo integrativo CIPAG", 0, "", 0, "", 0 },
    { 6, "Medico o odontoiatra (ENPAM)", codiceN4, 2000, 10000, 200, "Contributo integrativo ENPAM", 0, "", 0, "", 0 },
    { 7, "Psicologo (ENPAP)", codiceN4, 2000, 10000, 200, "Contributo integrativo ENPAP", 0, "", 0, "", 0 },
    { 8, "Agente di commercio plurimandatario (Enasarco)", codice22, 2300, 5000, 0, "", 0, "", 850,
        "Contributo Enasarco a carico dell'agente", 3005700 },
    { 9, "Agente di commercio monomandatario (Enasarco)", codice22, 2300, 5000, 0, "", 0, "", 850,
        "Contributo Enasarco a carico dell'agente", 4508500 },
    { 10, "Regime forfettario (L. 190/2014)", codiceN22, 0, 10000, 0, "", 0, "", 0, "", 0 },
    { 11, "Artigiano o commerciante (ditta individuale)", codice22, 0, 10000, 0, "", 0, "", 0, "", 0 },
    { 12, "Società (S.r.l., S.n.c., S.a.s.)", codice22, 0, 10000, 0, "", 0, "", 0, "", 0 },
};
// Stamp duty on amounts not subject to VAT above 77.47 euro (art. 13 DPR 642/72).
constexpr qint64 bolloImporto = 200;
constexpr qint64 bolloSoglia = 7747;

// Common row shape of the lookup tables that have just id, posizione and etichetta, which lets
// insertVoci() fill them all.
struct Voce {
    int id;
    const char* etichetta;
};

// Document type codes fixed by the protocol: "1" invoice, "5" proforma, "6" quote.
const Voce tipiDocumento[] = {
    { 1, "Fattura" },
    { 5, "Fattura proforma" },
    { 6, "Preventivo" },
    { 2, "Fattura di acquisto" },
    { 3, "Nota di credito" },
};
const Voce periodicitaIva[] = { { 1, "Mensile" }, { 2, "Trimestrale" }, { 3, "Annuale" } };
// These ids are referenced by contatti.tipoId in migration 3, where 1 stands for a client and 2
// for a supplier.
const Voce tipiContatto[] = { { 1, "Cliente" }, { 2, "Fornitore" } };
const Voce regimiContabili[] = { { 1, "Ordinario" }, { 2, "Semplificato" }, { 3, "Forfettario" } };
const Voce tipiProfilo[] = {
    { 1, "Professionista" },
    { 2, "Ditta individuale" },
    { 3, "Società di persone" },
    { 4, "Società di capitali" },
    { 5, "Associazione o ente" },
};

// Decodes explicitly as UTF-8, so accented labels such as "Società" come out the same whatever the
// system locale is.
QString text(const char* utf8)
{
    return QString::fromUtf8(utf8);
}

// Whole percentages are shown without decimals and others with two: 2200 gives "22%", 850 gives
// "8.50%". Dividing by 100.0 in the second case keeps the fraction that integer division would
// drop.
QString percentLabel(int centesimi)
{
    return centesimi % 100 == 0 ? QStringLiteral("%1%").arg(centesimi / 100)
                                : QStringLiteral("%1%").arg(centesimi / 100.0, 0, 'f', 2);
}

// Taking the array by reference lets N be deduced, so the loop covers exactly the entries
// declared.
template <size_t N> void insertVoci(const QSqlDatabase& db, const QString& table, const Voce (&voci)[N])
{
    // A table name cannot be a bound value, so it is inserted into the text; the callers pass only
    // fixed names.
    const QString statement = QStringLiteral("INSERT INTO %1 (id, posizione, etichetta) VALUES (?, ?, ?)").arg(table);
    // Positions count from 1 in array order and need not follow the ids: in tipiDocumento, id 5
    // gets position 2 and id 2 gets position 4.
    int posizione = 0;
    for (const Voce& v : voci)
        sql::exec(db, statement, { v.id, ++posizione, text(v.etichetta) });
}

// Natures and rates go in first because the codice_iva rows reference both.
void seedIva(const QSqlDatabase& db)
{
    int posizione = 0;
    for (const Natura& n : nature)
        sql::exec(db, QStringLiteral("INSERT INTO natura_iva (codice, posizione, descrizione) VALUES (?, ?, ?)"),
            { text(n.codice), ++posizione, text(n.descrizione) });

    posizione = 0;
    for (const Aliquota& a : aliquote)
        sql::exec(db,
            QStringLiteral(
                "INSERT INTO aliquota_iva (id, posizione, percentuale_centesimi, etichetta) VALUES (?, ?, ?, ?)"),
            { a.id, ++posizione, a.centesimi, percentLabel(a.centesimi) });

    const QString insertCodice = QStringLiteral(
        "INSERT INTO codice_iva (id, posizione, id_aliquota, natura, etichetta) VALUES (?, ?, ?, ?, ?)");
    // One numbering runs through both loops below, so the taxed codes take positions 1 to 4 and
    // the natures continue from 5.
    posizione = 0;
    // The zero rate is skipped here because it gets one code per nature instead. Taxed codes have
    // no nature, so a typed null is bound to that column, which the foreign key permits.
    for (const Aliquota& a : aliquote) {
        if (a.id != aliquotaZero)
            sql::exec(db, insertCodice,
                { a.id, ++posizione, a.id, QVariant(QMetaType::fromType<QString>()), percentLabel(a.centesimi) });
    }
    // Ids advance with the array, from 10 for N1 to 30 for N7; codiceN22 and codiceN4 rely on this
    // numbering. Labels combine code and description, as in "0% N4 - Esenti".
    int id = primoCodiceNatura;
    for (const Natura& n : nature) {
        const QString label = QStringLiteral("0% %1 - %2").arg(text(n.codice), text(n.descrizione));
        sql::exec(db, insertCodice, { id++, ++posizione, aliquotaZero, text(n.codice), label });
    }
}

// Needs the codice_iva rows already in place, since each profession references one. The stamp duty
// amount and threshold are the same constants in every row.
void seedProfessioni(const QSqlDatabase& db)
{
    // Values are bound by position: the column list, the fifteen placeholders and the list of
    // values in the loop must be changed together.
    const QString statement = QStringLiteral(
        "INSERT INTO professione (id, posizione, etichetta, id_codice_iva, ra_perc_centesimi, ra_perc_imp_centesimi,"
        " cassa_perc_centesimi, cassa_desc, inps_perc_centesimi, inps_desc, rp_perc_centesimi, rp_desc,"
        " rp_massimale_centesimi, bollo_importo_centesimi, bollo_soglia_centesimi)"
        " VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
    int posizione = 0;
    for (const Professione& p : professioni) {
        sql::exec(db, statement,
            { p.id, ++posizione, text(p.etichetta), p.idCodiceIva, p.raPerc, p.raPercImp, p.cassaPerc,
                text(p.cassaDesc), p.inpsPerc, text(p.inpsDesc), p.rpPerc, text(p.rpDesc), p.rpMassimale, bolloImporto,
                bolloSoglia });
    }
}

// Stores the whole year, the quarters and the months in one sequence: ANNO takes position 1, T1 to
// T4 take 2 to 5, and M01 to M12 take 6 to 17.
void seedPeriodiContabili(const QSqlDatabase& db)
{
    static const char* const mesi[] = { "Gennaio", "Febbraio", "Marzo", "Aprile", "Maggio", "Giugno", "Luglio",
        "Agosto", "Settembre", "Ottobre", "Novembre", "Dicembre" };
    const QString statement
        = QStringLiteral("INSERT INTO periodo_contabile (codice, posizione, etichetta) VALUES (?, ?, ?)");
    int posizione = 0;
    sql::exec(db, statement, { QStringLiteral("ANNO"), ++posizione, QStringLiteral("Anno intero") });
    for (int t = 1; t <= 4; ++t)
        sql::exec(db, statement, { QStringLiteral("T%1").arg(t), ++posizione, QStringLiteral("%1° trimestre").arg(t) });
    // The month is padded to two digits, so March becomes M03 and the codes also sort correctly as
    // text; mesi is indexed from zero, hence m - 1.
    for (int m = 1; m <= 12; ++m)
        sql::exec(
            db, statement, { QStringLiteral("M%1").arg(m, 2, 10, QLatin1Char('0')), ++posizione, text(mesi[m - 1]) });
}

// The dialect goes unused because these tables have no generated keys and their SQL is the same on
// both databases. The CREATE statements are unconditional, so a second run on the same schema
// would fail.
void apply(const QSqlDatabase& db, const SqlDialect&)
{
    for (const QString& statement : createTables)
        sql::execDirect(db, statement);
    // Must precede seedProfessioni(), whose rows reference codice_iva; the remaining seeds depend
    // on no other table and could run in any order.
    seedIva(db);
    seedProfessioni(db);
    insertVoci(db, QStringLiteral("tipo_documento"), tipiDocumento);
    seedPeriodiContabili(db);
    insertVoci(db, QStringLiteral("periodicita_iva"), periodicitaIva);
    insertVoci(db, QStringLiteral("tipo_contatto"), tipiContatto);
    insertVoci(db, QStringLiteral("regime_contabile"), regimiContabili);
    insertVoci(db, QStringLiteral("tipo_profilo"), tipiProfilo);
}

} // namespace

// Hands out the version number, a description and a pointer to apply(), which is otherwise private
// to this source file; the other migrations each have an apply() of their own without a name
// clash.
Migration migration0001ReferenceLists()
{
    return { 1, QStringLiteral("liste di riferimento (160): IVA, nature, professioni, tipologiche"), apply };
}

} // namespace quillora::service
