/*
 * Builds the demo contacts, documents and price list in memory. The varied values come from one
 * seeded random stream that every draw advances, so adding, dropping or moving a draw changes what
 * is generated after it. contacts() gives the clients first and then the suppliers in table order;
 * documents() takes the same list back once its ids are set, and finds each contact by position.
 * sale() and purchase() make one document each, and number() numbers them when all exist. Money is
 * counted in integer cents and rates in hundredths of a percent, so 2200 is 22 %.
 */
#include "DemoData.h"

#include "DemoTotals.h"
#include "accounts/ItalianTaxCodes.h"
#include "documents/DocumentType.h"
#include "http/DecimalText.h"

#include <QCryptographicHash>
#include <QSet>
#include <QStringList>

#include <algorithm>
#include <map>
#include <tuple>

namespace quillora::service {

namespace {

// Fixed, so that the demo data is the same on every machine.
constexpr std::mt19937::result_type seed = 1977;
// A document line stores one of these ids, while the totals are computed from a separate rate
// (2200 or 1000). The two have to be changed together.
constexpr int iva22 = 1; // codice_iva ids of migration 1
constexpr int iva10 = 2;

// The fields of a row belong together: placeIn() takes a whole address and its phone prefix from a
// single row.
struct Town {
    const char* name;
    const char* province;
    const char* cap;
    const char* belfiore; // the cadastral code in fiscal codes
    const char* phonePrefix;
};

// Picked by index through below(), so a row added, removed or moved changes the generated contacts
// even though the seed stays the same.
const Town towns[] = {
    { "Milano", "MI", "20121", "F205", "02" },
    { "Torino", "TO", "10121", "L219", "011" },
    { "Roma", "RM", "00185", "H501", "06" },
    { "Napoli", "NA", "80133", "F839", "081" },
    { "Bologna", "BO", "40121", "A944", "051" },
    { "Firenze", "FI", "50123", "D612", "055" },
    { "Genova", "GE", "16121", "D969", "010" },
    { "Palermo", "PA", "90133", "G273", "091" },
    { "Bari", "BA", "70121", "A662", "080" },
    { "Verona", "VR", "37121", "L781", "045" },
    { "Padova", "PD", "35122", "G224", "049" },
    { "Brescia", "BS", "25121", "B157", "030" },
    { "Bergamo", "BG", "24121", "A794", "035" },
    { "Parma", "PR", "43121", "G337", "0521" },
    { "Modena", "MO", "41121", "F257", "059" },
    { "Trento", "TN", "38122", "L378", "0461" },
    { "Perugia", "PG", "06121", "G478", "075" },
    { "Ancona", "AN", "60121", "A271", "071" },
    { "Cagliari", "CA", "09124", "B354", "070" },
    { "Lecce", "LE", "73100", "E506", "0832" },
    { "Treviso", "TV", "31100", "L407", "0422" },
    { "Vicenza", "VI", "36100", "L840", "0444" },
    { "Pisa", "PI", "56125", "G702", "050" },
    { "Udine", "UD", "33100", "L483", "0432" },
    { "Como", "CO", "22100", "C933", "031" },
    { "Monza", "MB", "20900", "F704", "039" },
    { "Reggio nell'Emilia", "RE", "42121", "H223", "0522" },
    { "Pescara", "PE", "65121", "G482", "085" },
    { "Salerno", "SA", "84121", "H703", "089" },
    { "Catania", "CT", "95124", "C351", "095" },
};

const char* const streets[] = { "Via Roma", "Via Giuseppe Garibaldi", "Corso Vittorio Emanuele II",
    "Via Giuseppe Mazzini", "Piazza della Repubblica", "Via Dante Alighieri", "Viale Europa",
    "Via Camillo Benso di Cavour", "Via XX Settembre", "Via Giuseppe Verdi", "Via Alessandro Manzoni",
    "Via della Libertà", "Corso Italia", "Via Nazionale", "Via dei Mille" };

// Some hold a space or an apostrophe. Both are dropped from e-mail addresses by slug(), which
// turns D'Angelo into dangelo.
const char* const surnames[] = { "Rossi", "Russo", "Ferrari", "Esposito", "Bianchi", "Romano", "Colombo", "Ricci",
    "Marino", "Greco", "Bruno", "Gallo", "Conti", "De Luca", "Mancini", "Costa", "Giordano", "Rizzo", "Lombardi",
    "Moretti", "Barbieri", "Fontana", "Santoro", "Mariani", "Rinaldi", "Caruso", "Ferrara", "Galli", "Martini", "Leone",
    "Longo", "Gentile", "Martinelli", "Vitale", "Lombardo", "Serra", "Coppola", "De Santis", "D'Angelo", "Marchetti" };
// Kept apart from the female names because a fiscal code also encodes the sex, and name and code
// have to agree.
const char* const maleNames[] = { "Marco", "Luca", "Giuseppe", "Francesco", "Alessandro", "Andrea", "Matteo", "Lorenzo",
    "Davide", "Stefano", "Paolo", "Roberto" };
const char* const femaleNames[] = { "Giulia", "Francesca", "Chiara", "Sara", "Valentina", "Elena", "Martina", "Alessia",
    "Silvia", "Laura", "Federica", "Anna" };
const char* const sectors[] = { "Costruzioni", "Impianti Elettrici", "Arredamenti", "Trasporti", "Meccanica",
    "Alimentari", "Tipografia", "Serramenti", "Logistica", "Immobiliare", "Ceramiche", "Vini", "Viaggi", "Editoriale",
    "Moda", "Elettronica", "Ristorazione", "Consulenze", "Ottica", "Giardini" };
// S.r.l. stands three times so that an even draw gives it three times in seven. An entry must not
// contain a space, because company() removes the form from a name as its last word.
const char* const legalForms[] = { "S.r.l.", "S.r.l.", "S.r.l.", "S.p.A.", "S.n.c.", "S.a.s.", "S.r.l.s." };

// Indexed by month minus one, so the order is that of the calendar.
const char* const mesi[] = { "gennaio", "febbraio", "marzo", "aprile", "maggio", "giugno", "luglio", "agosto",
    "settembre", "ottobre", "novembre", "dicembre" };

// What the consultant sells; prices in cents, rounded to 5 euro.
enum class Unit { Fixed, Hours, Days, Months };
// Says what one unit of the price is, and so how sale() draws the quantity: a whole job, an hour,
// a day or a month.
struct Service {
    const char* descrizione;
    const char* oggetto;
    // Both bounds must be multiples of 500: sale() divides them by 500 before drawing, and a
    // remainder would be lost.
    int minCents;
    int maxCents;
    Unit unit;
};
const Service services[] = {
    { "Consulenza tecnica", "Consulenza tecnica", 6000, 9000, Unit::Hours },
    { "Progettazione sito web aziendale", "Progettazione sito web", 120000, 350000, Unit::Fixed },
    { "Manutenzione sito web - canone mensile", "Manutenzione sito web", 12000, 25000, Unit::Months },
    { "Sviluppo applicazione mobile - stato avanzamento lavori", "Sviluppo applicazione mobile", 150000, 400000,
        Unit::Fixed },
    { "Formazione del personale sull'uso del gestionale", "Formazione del personale", 40000, 60000, Unit::Days },
    { "Assistenza sistemistica", "Assistenza sistemistica", 5000, 7000, Unit::Hours },
    { "Analisi dei requisiti e stesura delle specifiche", "Analisi dei requisiti", 80000, 200000, Unit::Fixed },
    { "Gestione hosting e dominio - canone annuale", "Hosting e dominio", 18000, 36000, Unit::Fixed },
    { "Ottimizzazione SEO e posizionamento", "Ottimizzazione SEO", 25000, 60000, Unit::Months },
    { "Audit di sicurezza informatica", "Audit di sicurezza", 90000, 250000, Unit::Fixed },
    { "Integrazione e-commerce con il gestionale", "Integrazione e-commerce", 100000, 300000, Unit::Fixed },
    { "Supporto tecnico da remoto", "Supporto tecnico", 4500, 6500, Unit::Hours },
};

// The suppliers, one per kind of cost; a professional's invoice bears its fund's contribution
// and the withholding tax that the consultant pays on its behalf.
struct Supplier {
    const char* ragSociale;
    const char* owner; // "Cognome Nome" of a sole trader, whose fiscal code is personal; else null
    // Read only where owner is set; it goes into the owner's fiscal code.
    bool ownerFemale;
    const char* descrizione;
    const char* oggetto;
    int minCents;
    int maxCents;
    // The id goes on the document line and the rate below into the totals, so a row has to give a
    // matching pair, such as iva10 with 1000.
    int idIva;
    int ivaPercentuale;
    // This and the next two are hundredths of a percent: 400 is 4 %, 2000 is 20 %. They are zero
    // for suppliers whose invoices bear no such items.
    int cassaPercentuale;
    int inpsPercentuale;
    int raPercentuale;
    // A marker may be left out, and the three may stand in any order: NH-%3-%1 puts the year
    // before the sequence.
    const char* numberFormat; // %1 the supplier's sequence, %2 the two-digit year, %3 the full year
};
// The order matters twice. SupplierIndex names the first five rows, and a row's index is also the
// supplier's offset after the clients in the list of contacts.
const Supplier suppliers[] = {
    { "Nuvola Hosting S.r.l.", nullptr, false, "Server virtuale gestito - canone mensile", "Server virtuale", 2500,
        6000, iva22, 2200, 0, 0, 0, "NH-%3-%1" },
    { "Telecomunicazioni Adriatiche S.p.A.", nullptr, false, "Linea in fibra per l'ufficio - canone bimestrale",
        "Linea in fibra", 6000, 9000, iva22, 2200, 0, 0, 0, "%1/%2" },
    { "Spazio Brera Coworking S.r.l.", nullptr, false, "Postazione fissa in coworking - canone trimestrale",
        "Postazione in coworking", 75000, 105000, iva22, 2200, 0, 0, 0, "%1/E" },
    { "Energia Verde Servizi S.p.A.", nullptr, false, "Fornitura di energia elettrica per l'ufficio",
        "Energia elettrica", 5000, 15000, iva22, 2200, 0, 0, 0, "EV%3%1" },
    { "Studio Marchetti Commercialisti Associati", nullptr, false, "Tenuta della contabilità e adempimenti fiscali",
        "Consulenza fiscale", 40000, 120000, iva22, 2200, 400, 0, 2000, "%1/%3" },
    { "Informatica Rapida S.r.l.", nullptr, false, "Notebook, monitor e accessori", "Attrezzatura informatica", 20000,
        150000, iva22, 2200, 0, 0, 0, "FT %1/%2" },
    { "Software Gestionale Italia S.r.l.", nullptr, false, "Licenza del software gestionale - rinnovo annuale",
        "Licenza software", 30000, 60000, iva22, 2200, 0, 0, 0, "SGI/%3/%1" },
    { "Hotel Centrale Bologna S.r.l.", nullptr, false, "Pernottamento per trasferta presso il cliente", "Trasferta",
        9000, 25000, iva10, 1000, 0, 0, 0, "%1" },
    { "Cartoleria Moderna di Galli Anna", "Galli Anna", true, "Cancelleria e materiale d'ufficio", "Cancelleria", 2000,
        8000, iva22, 2200, 0, 0, 0, "%1/%2" },
    { "Tipografia Lombardi S.r.l.", nullptr, false, "Stampa di biglietti da visita e brochure", "Materiale a stampa",
        8000, 30000, iva22, 2200, 0, 0, 0, "%1-%3" },
    { "Formazione Digitale S.r.l.", nullptr, false, "Corso di aggiornamento professionale", "Formazione", 30000, 90000,
        iva22, 2200, 0, 0, 0, "FD%1" },
    { "Autofficina Fontana S.n.c.", nullptr, false, "Tagliando e manutenzione dell'auto aziendale", "Manutenzione auto",
        15000, 45000, iva22, 2200, 0, 0, 0, "%1/%3" },
    { "Mobili Ufficio Ricci S.r.l.", nullptr, false, "Scrivania e seduta ergonomica", "Arredo ufficio", 30000, 90000,
        iva22, 2200, 0, 0, 0, "MR %1/%2" },
    { "Trattoria Da Gino di Serra Luigi", "Serra Luigi", false, "Pranzo di lavoro con clienti", "Pranzo di lavoro",
        4000, 15000, iva10, 1000, 0, 0, 0, "%1" },
    { "Grafica Creativa di Vitale Sara", "Vitale Sara", true, "Progettazione del logo e dell'immagine coordinata",
        "Immagine coordinata", 50000, 150000, iva22, 2200, 0, 400, 2000, "%1/%3" },
};
// documents() checks the list and draws categories by supplierCount, so a row added without
// raising that constant has to stop the build.
static_assert(std::size(suppliers) == DemoData::supplierCount);

// Positions in the table above, from 0. These are the regular costs; commercialista must stay the
// last of them, because the occasional ones are drawn from the index after it.
enum SupplierIndex { hosting, fibra, coworking, energia, commercialista };

QString text(const char* utf8)
{
    // The tables hold accented letters as UTF-8, as in Libertà, which a Latin-1 conversion would
    // garble.
    return QString::fromUtf8(utf8);
}

// The part of a name that makes its e-mail domain: letters and digits, lower case.
QString slug(const QString& name)
{
    QString out;
    // Form D splits an accented letter into its base and a combining mark, and the test below
    // drops the mark: Libertà gives liberta. Spaces, dots and ampersands are dropped as well.
    for (const QChar c : name.normalized(QString::NormalizationForm_D).toLower()) {
        if ((c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9'))
            out += c;
    }
    return out;
}

QString amount(qint64 cents)
{
    // For the unit price, which a line holds as text; the line's total stays in integer cents.
    return DecimalText::amount(cents);
}

// Hundredths as plain decimal text without trailing zeros: 1250 -> "12.5", 800 -> "8".
QString quantity(int hundredths)
{
    // A quantity in hundredths has the same form as a rate in hundredths of a percent, so one
    // formatter serves quantities and line discounts.
    return DecimalText::percent(hundredths);
}

} // namespace

// Each object restarts the stream from the same seed. Within one program, two objects with the
// same date and the same calls in the same order give equal data.
DemoData::DemoData(QDate today)
    : m_today(today)
    , m_random(seed)
{
}

// Gives 0 to n - 1 and needs a positive n: zero would divide by zero, and a negative value would
// wrap to a large unsigned one.
int DemoData::below(int n)
{
    // Not std::uniform_int_distribution, whose results differ between standard libraries.
    return int(m_random() % std::mt19937::result_type(n));
}

// Both ends are included, and high must not be less than low. between(2, 4) draws 0 to 2 from
// below(3) and adds 2.
int DemoData::between(int low, int high)
{
    return low + below(high - low + 1);
}

// Takes one draw whatever the outcome. The draw runs from 0 to 99, so 0 percent never succeeds and
// 100 always does.
bool DemoData::chance(int percent)
{
    return below(100) < percent;
}

// Only the month of today is cut short: if today is 10 March, a day in this March lies between 1
// and 10. Later months are not limited, so the caller must not ask for them.
QDate DemoData::dayIn(int year, int month)
{
    const QDate first(year, month, 1);
    int last = first.daysInMonth();
    if (year == m_today.year() && month == m_today.month())
        last = m_today.day();
    return QDate(year, month, between(1, last));
}

// The zero padding keeps the length fixed: draws of 4512 and 7 give 0004512007, ten digits, and
// the check digit makes eleven.
QString DemoData::vatNumber()
{
    // Seven digits of the firm, three of the tax office (001 to 100), the check digit.
    QString first = QStringLiteral("%1%2")
                        .arg(between(0, 9999999), 7, 10, QLatin1Char('0'))
                        .arg(between(1, 100), 3, 10, QLatin1Char('0'));
    return first + QString::number(ItalianTaxCodes::vatCheckDigit(first));
}

namespace {

// A firm's recipient code for e-invoices: seven letters and digits, as the exchange system gives
// them, made from the VAT number rather than the random stream, so the rest of the data stays as
// it was.
QString recipientCode(const QString& piva)
{
    // sizeof also counts the terminating null, hence the minus one below: 36 characters can be
    // chosen.
    static constexpr char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    const QByteArray digest = QCryptographicHash::hash(piva.toLatin1(), QCryptographicHash::Sha1);
    QString code;
    // A SHA-1 digest has 20 bytes, so the first seven are there to read. A byte of 40 leaves
    // remainder 4 and gives E. The cast to quint8 makes the result the same whether char is signed
    // or not.
    for (int i = 0; i < 7; ++i)
        code.append(QLatin1Char(alphabet[quint8(digest.at(i)) % (sizeof(alphabet) - 1)]));
    return code;
}

} // namespace

void DemoData::placeIn(Contact& c)
{
    // Drawn once for the whole address, so that postal code, province and phone prefix agree.
    const Town& town = towns[below(int(std::size(towns)))];
    c.indirizzo = QStringLiteral("%1, %2").arg(text(streets[below(int(std::size(streets)))])).arg(between(1, 180));
    c.cap = text(town.cap);
    c.citta = QStringLiteral("%1 (%2)").arg(text(town.name), text(town.province));
    c.paese = QStringLiteral("Italia");
    // company() takes the prefix back from the part before the space, so the separator has to
    // stay.
    c.telefono = QStringLiteral("%1 %2").arg(text(town.phonePrefix)).arg(between(200000, 9999999));
}

// Serves client firms and suppliers alike. The caller sets tipoId afterwards and, for a sole
// trader, replaces the fiscal code and the contact person set here.
Contact DemoData::company(const QString& name)
{
    Contact c;
    c.ragSociale = name;
    placeIn(c);
    c.piva = vatNumber();
    c.codFiscale = c.piva; // a company's fiscal code is its VAT number
    c.codiceDestinatario = recipientCode(c.piva);
    // Leaves out the last word, normally the legal form: Rossi Vini S.r.l. becomes
    // rossivini.example. The .example domain is reserved, so the addresses belong to nobody.
    const QString domain = slug(name.section(u' ', 0, -2)) + QStringLiteral(".example");
    c.email = (chance(50) ? QStringLiteral("amministrazione@") : QStringLiteral("info@")) + domain;
    c.web = QStringLiteral("www.") + domain;
    if (chance(60)) {
        const bool female = chance(50);
        c.riferimento = QStringLiteral("%1 %2").arg(text(female ? femaleNames[below(int(std::size(femaleNames)))]
                                                                : maleNames[below(int(std::size(maleNames)))]),
            text(surnames[below(int(std::size(surnames)))]));
    }
    // Takes the prefix from telefono, so phone and fax are in the same town.
    if (chance(30))
        c.fax = c.telefono.section(u' ', 0, 0) + QStringLiteral(" %1").arg(between(200000, 9999999));
    return c;
}

// Leaves piva empty, which is how sale() recognises a private person.
Contact DemoData::person(bool female)
{
    const QString nome
        = text(female ? femaleNames[below(int(std::size(femaleNames)))] : maleNames[below(int(std::size(maleNames)))]);
    const QString cognome = text(surnames[below(int(std::size(surnames)))]);
    Contact c;
    c.ragSociale = cognome + u' ' + nome;
    placeIn(c);
    // Drawn separately from the town of residence, so a person may live away from the birthplace.
    const Town& born = towns[below(int(std::size(towns)))];
    // Days stop at 28 so that the date is valid in every month, February included.
    const QDate nascita(between(1955, 1998), between(1, 12), between(1, 28));
    c.codFiscale = ItalianTaxCodes::fiscalCode(cognome, nome, nascita, female, text(born.belfiore));
    c.email = slug(nome) + u'.' + slug(cognome) + QStringLiteral("@posta.example");
    // Gives prefixes from 320 to 349.
    c.cellulare = QStringLiteral("3%1 %2").arg(between(20, 49)).arg(between(1000000, 9999999));
    return c;
}

std::vector<Contact> DemoData::contacts()
{
    std::vector<Contact> out;
    QSet<QString> names;
    // Most clients are firms; a few are private persons, who withhold no tax.
    while (int(out.size()) < clientCount) {
        Contact c;
        // True at sizes 4, 9, 14 and so on, which makes one client in five a person. A rejected
        // duplicate leaves the size as it was, so the next try makes the same kind of contact.
        if (out.size() % 5 == 4) {
            c = person(chance(50));
        } else {
            const QString s = text(surnames[below(int(std::size(surnames)))]);
            const QString sector = text(sectors[below(int(std::size(sectors)))]);
            const QString form = text(legalForms[below(int(std::size(legalForms)))]);
            QString name;
            // The four shapes are equally likely. Each ends in a word without spaces, which
            // company() cuts off to make the domain.
            switch (below(4)) {
            case 0:
                name = QStringLiteral("%1 %2 %3").arg(s, sector, form);
                break;
            case 1:
                name = QStringLiteral("%1 %2 %3").arg(sector, s, form);
                break;
            case 2:
                name = QStringLiteral("%1 & %2 %3").arg(s, text(surnames[below(int(std::size(surnames)))]), form);
                break;
            default:
                name = QStringLiteral("Studio Associato %1 e %2 s.s.")
                           .arg(s, text(surnames[below(int(std::size(surnames)))]));
                break;
            }
            c = company(name);
        }
        // Client names are unique: a repeated one is dropped and the loop draws again. The tables
        // must therefore offer at least clientCount different names, or the loop would not end.
        if (names.contains(c.ragSociale))
            continue;
        // Must precede the push_back, which moves the name out of c.
        names.insert(c.ragSociale);
        c.tipoId = Contact::tipoCliente;
        out.push_back(std::move(c));
    }
    // One contact for each row, in table order, so that documents() finds category n at
    // clientCount + n.
    for (const Supplier& s : suppliers) {
        Contact c = company(text(s.ragSociale));
        if (s.owner) {
            // A sole trader: the fiscal code is the owner's own.
            const QString owner = text(s.owner);
            const QDate nascita(between(1960, 1990), between(1, 12), between(1, 28));
            // The owner is written surname first, and the surname must be one word: Galli Anna
            // splits into Galli and Anna. The VAT number from company() stays, so here the two
            // codes differ.
            c.codFiscale = ItalianTaxCodes::fiscalCode(owner.section(u' ', 0, 0), owner.section(u' ', 1), nascita,
                s.ownerFemale, text(towns[below(int(std::size(towns)))].belfiore));
            // Turned to first name first, as company() writes it, and put in place of any contact
            // person drawn there.
            c.riferimento = owner.section(u' ', 1) + u' ' + owner.section(u' ', 0, 0);
        }
        c.tipoId = Contact::tipoFornitore;
        out.push_back(std::move(c));
    }
    return out;
}

// Makes an invoice, a pro forma or a quote, without numero and progressivo, which number() fills
// in later. The client must already have its stored id.
Document DemoData::sale(int tipo, QDate data, const Contact& client, std::optional<qint64> idBonifico)
{
    Document d;
    d.tipoDocumento = tipo;
    d.data = data;
    d.mittenteDataScadenza = data.addDays(30); // payment due, or the quote's validity
    d.idRubrica = client.id;
    d.controparte = Counterparty::from(client);
    // A quote carries no payment method. The other kinds take the given one, which may be nullopt.
    if (tipo != DocumentType::preventivo)
        d.idPagamento = idBonifico;
    // 4 %. The cassa and rp rates are not set here; they go into the totals with the defaults of
    // Document.
    d.inpsPercentuale = 400;
    // A private person is no withholding agent.
    d.raPercentuale = client.piva.isEmpty() ? 0 : 2000;

    // Six in ten have a single line; the rest are split evenly between two and three.
    const int lines = chance(60) ? 1 : between(2, 3);
    const Service* main = nullptr;
    qint64 competenze = 0;
    for (int i = 0; i < lines; ++i) {
        const Service& s = services[below(int(std::size(services)))];
        // The first line's service gives the document its subject. There is at least one line, so
        // the pointer is set by the time it is read after the loop.
        if (!main)
            main = &s;
        DocumentLine line;
        line.nota = text(s.descrizione);
        // Draws in steps of 5 euro: bounds of 6000 and 9000 become between(12, 18) times 500,
        // which gives 60, 65 and so on up to 90 euro.
        const qint64 unit = qint64(between(s.minCents / 500, s.maxCents / 500)) * 500;
        // One unit, in hundredths; a fixed-price job keeps it.
        int hundredths = 100;
        switch (s.unit) {
        case Unit::Fixed:
            break;
        case Unit::Hours:
            hundredths = between(8, 80) * 50; // 4 to 40 hours, by half hours
            line.nota += QStringLiteral(" (ore)");
            break;
        case Unit::Days:
            hundredths = between(1, 6) * 100;
            line.nota += QStringLiteral(" (giornate)");
            break;
        case Unit::Months:
            // One month or, three times in ten, a quarter.
            hundredths = (chance(70) ? 1 : 3) * 100;
            break;
        }
        // One line in ten gets 10 % off.
        const int discount = chance(10) ? 1000 : 0;
        line.quantita = quantity(hundredths);
        line.importoUnitario = amount(unit);
        line.sconto = quantity(discount);
        line.idIva = iva22;
        // Works on the integers, not on the texts set above: 12.5 hours at 65 euro with 10 % off
        // go in as 1250, 6500 and 1000.
        line.importo = DemoTotals::lineTotal(unit, hundredths, discount);
        competenze += line.importo;
        d.righe.push_back(std::move(line));
    }
    d.oggetto = QStringLiteral("%1 - %2 %3").arg(text(main->oggetto), text(mesi[data.month() - 1])).arg(data.year());
    // A single VAT rate will do for the whole document because every line above has iva22.
    d.totali = DemoTotals::compute(
        competenze, d.cassaPercentuale, d.inpsPercentuale, d.raPercentuale, d.rpPercentuale, 2200);

    // The older a document, the likelier it is settled. An invoice is settled in 92 % of cases
    // after 100 days, 60 % after 45 and 15 % after 10.
    const qint64 age = data.daysTo(m_today);
    if (tipo == DocumentType::fattura)
        d.mittenteLiquidato = chance(age > 90 ? 92 : age > 30 ? 60 : 15);
    else if (tipo == DocumentType::proforma)
        d.mittenteLiquidato = chance(age > 60 ? 85 : 30); // the invoice was issued
    else
        d.mittenteLiquidato = chance(55); // the quote was accepted
    return d;
}

// The category must be that of the supplier passed in, since rates, prices and texts come from its
// table row. supplierNumber is the supplier's own sequence, not the consultant's.
Document DemoData::purchase(int category, QDate data, const Contact& supplier, int supplierNumber)
{
    const Supplier& s = suppliers[category];
    Document d;
    d.tipoDocumento = DocumentType::fatturaAcquisto;
    // Uses replace() because arg() fills the lowest marker still present: in %1/%3 the two-digit
    // year would land on %3. Number 37 of 2024 comes out as 37/2024.
    d.numero = text(s.numberFormat)
                   .replace(QStringLiteral("%1"), QString::number(supplierNumber))
                   .replace(QStringLiteral("%2"), QStringLiteral("%1").arg(data.year() % 100, 2, 10, QLatin1Char('0')))
                   .replace(QStringLiteral("%3"), QString::number(data.year()));
    d.data = data;
    // Registered within a week, in the same year and never after today.
    d.destinatarioDataProtocollo = std::min({ data.addDays(between(0, 7)), QDate(data.year(), 12, 31), m_today });
    d.mittenteDataScadenza = data.addDays(30);
    d.idRubrica = supplier.id;
    d.controparte = Counterparty::from(supplier);
    d.cassaPercentuale = s.cassaPercentuale;
    d.inpsPercentuale = s.inpsPercentuale;
    d.raPercentuale = s.raPercentuale;
    DocumentLine line;
    line.nota = text(s.descrizione);
    // Whole euros here, not the steps of five used in sale(): 2500 to 6000 becomes between(25, 60)
    // times 100.
    const qint64 unit = qint64(between(s.minCents / 100, s.maxCents / 100)) * 100;
    line.quantita = QStringLiteral("1");
    line.importoUnitario = amount(unit);
    line.idIva = s.idIva;
    // With a quantity of one and no discount, the line total is the unit price.
    line.importo = unit;
    d.righe.push_back(std::move(line));
    d.oggetto = QStringLiteral("%1 - %2 %3").arg(text(s.oggetto), text(mesi[data.month() - 1])).arg(data.year());
    d.totali = DemoTotals::compute(
        unit, d.cassaPercentuale, d.inpsPercentuale, d.raPercentuale, d.rpPercentuale, s.ivaPercentuale);
    const qint64 age = data.daysTo(m_today);
    // A purchase is marked paid on the recipient's side, where sale() sets the sender's flag.
    d.destinatarioLiquidato = chance(age > 60 ? 97 : age > 20 ? 70 : 30);
    return d;
}

// Needs the complete list, because a document added later could belong before ones already
// numbered. It also reorders the vector by kind and then date, and documents() returns it that
// way.
void DemoData::number(std::vector<Document>& documents) const
{
    // In date order within each kind and year: sales-side documents by date, purchase invoices
    // by their registration.
    std::stable_sort(documents.begin(), documents.end(), [](const Document& a, const Document& b) {
        // Documents of the same kind and date compare equal, and the stable sort keeps them in the
        // order they were made.
        return std::tuple(a.tipoDocumento, a.dataCompetenza()) < std::tuple(b.tipoDocumento, b.dataCompetenza());
    });
    // The last number given for each kind and year. A new pair starts at 0, so its first document
    // gets 1.
    std::map<std::pair<int, int>, int> last;
    for (Document& d : documents) {
        d.progressivo = ++last[{ d.tipoDocumento, d.anno() }];
        // A purchase invoice keeps the supplier's numero and gets only the progressivo.
        if (DocumentType::isSalesSide(d.tipoDocumento))
            d.numero = QString::number(d.progressivo);
    }
}

// Expects the contacts in the order contacts() gave them, with their stored ids, because the
// documents refer to clients and suppliers by those ids.
std::vector<Document> DemoData::documents(const std::vector<Contact>& stored, std::optional<qint64> idBonifico)
{
    std::vector<Document> out;
    // A shorter list would be read past its end below. Only the count is checked, so keeping the
    // order is up to the caller.
    if (int(stored.size()) != clientCount + supplierCount)
        return out;
    // Clients fill the first clientCount places, so the draw cannot reach a supplier.
    const auto client = [&]() -> const Contact& { return stored[size_t(below(clientCount))]; };
    std::vector<int> supplierNumbers;
    for (int i = 0; i < supplierCount; ++i)
        supplierNumbers.push_back(between(10, 300));

    // The current year is one of the `years`: with 5 of them and today in 2025, the loop runs from
    // 2021 to 2025.
    for (int year = m_today.year() - years + 1; year <= m_today.year(); ++year) {
        // Stops at the month of today, and dayIn() limits the days within it, so no document is
        // dated in the future.
        const int lastMonth = year == m_today.year() ? m_today.month() : 12;
        for (int month = 1; month <= lastMonth; ++month) {
            // The count is drawn once, when the loop starts; the draws made inside do not change
            // it.
            for (int i = between(2, 4); i > 0; --i)
                out.push_back(sale(DocumentType::fattura, dayIn(year, month), client(), idBonifico));
            if (chance(50))
                out.push_back(sale(DocumentType::proforma, dayIn(year, month), client(), idBonifico));
            for (int i = between(0, 2); i > 0; --i)
                out.push_back(sale(DocumentType::preventivo, dayIn(year, month), client(), idBonifico));

            // The running costs come regularly, the others now and then.
            std::vector<int> costs { hosting };
            if (month % 2 == 0)
                costs.push_back(fibra);
            if (month % 3 == 1)
                costs.push_back(coworking);
            if (month % 2 == 1)
                costs.push_back(energia);
            if (month % 4 == 0)
                costs.push_back(commercialista);
            // One of the remaining ten suppliers, indexes 5 to 14.
            if (chance(60))
                costs.push_back(between(commercialista + 1, supplierCount - 1));
            for (const int category : costs) {
                const Contact& supplier = stored[size_t(clientCount + category)];
                // Uses the supplier's number and then advances it. A supplier occurs at most once
                // a month, so within a year its numbers rise with the dates.
                out.push_back(purchase(category, dayIn(year, month), supplier, supplierNumbers[size_t(category)]++));
            }
        }
        // Suppliers start their numbering again every year.
        for (int& n : supplierNumbers)
            n = between(1, 40);
    }
    // Days are drawn at random within each month, so the date order is known only now.
    number(out);
    return out;
}

std::vector<PriceListEntry> DemoData::priceList()
{
    struct Row {
        const char* descrizione;
        const char* testo;
        qint64 importo; // cents
        int idIva; // codice_iva of migration 1: 1 is 22 %, 4 is 4 %, 10 outside the VAT field (N1)
    };
    // A fixed table that takes no random draws, so changing it leaves contacts and documents as
    // they are.
    static const Row rows[] = {
        { "Ora di consulenza informatica",
            "Consulenza informatica su analisi, architettura e scelte tecnologiche, a ore.", 6500, 1 },
        { "Giornata di consulenza", "Giornata di consulenza presso il cliente (8 ore).", 48000, 1 },
        { "Analisi dei requisiti", "Analisi dei requisiti e stesura del documento di specifica.", 90000, 1 },
        { "Sviluppo software a ore", "Sviluppo software su specifica del cliente, a ore.", 5500, 1 },
        { "Sviluppo applicazione mobile", "Sviluppo di un'applicazione per smartphone Android e iOS, a corpo.", 650000,
            1 },
        { "Progettazione sito web", "Progettazione grafica e struttura del sito web, fino a dieci pagine.", 120000, 1 },
        { "Realizzazione sito vetrina", "Sito vetrina con pagine informative, modulo di contatto e mappa.", 180000, 1 },
        { "Negozio online", "Realizzazione di un negozio online con catalogo, carrello e pagamenti.", 420000, 1 },
        { "Manutenzione sito web mensile",
            "Aggiornamenti di sicurezza, copie di riserva e piccole modifiche, canone mensile.", 9000, 1 },
        { "Manutenzione sito web annuale",
            "Aggiornamenti di sicurezza, copie di riserva e piccole modifiche, canone annuale.", 95000, 1 },
        { "Hosting annuale", "Spazio web, dominio e caselle di posta per un anno.", 18000, 1 },
        { "Registrazione dominio", "Registrazione o rinnovo di un nome a dominio per un anno.", 2500, 1 },
        { "Certificato SSL", "Certificato per la connessione sicura del sito, un anno.", 6000, 1 },
        { "Assistenza sistemistica", "Assistenza sistemistica su server e rete aziendale, a ore.", 6000, 1 },
        { "Intervento on-site", "Intervento tecnico presso la sede del cliente, prima ora compresa.", 9000, 1 },
        { "Assistenza remota", "Assistenza tecnica da remoto, a ore.", 4500, 1 },
        { "Contratto di assistenza annuale",
            "Assistenza remota illimitata in orario d'ufficio e due interventi on-site.", 150000, 1 },
        { "Configurazione rete aziendale", "Configurazione di router, firewall e rete senza fili.", 65000, 1 },
        { "Backup e disaster recovery", "Progetto e messa in opera delle copie di riserva e del ripristino.", 80000,
            1 },
        { "Migrazione posta elettronica", "Migrazione delle caselle di posta al nuovo servizio.", 35000, 1 },
        { "Formazione del personale", "Corso di formazione per il personale, a giornata.", 52000, 1 },
        { "Corso di sicurezza informatica", "Corso di sensibilizzazione alla sicurezza informatica, mezza giornata.",
            30000, 1 },
        { "Audit di sicurezza", "Verifica della sicurezza dei sistemi con rapporto scritto.", 140000, 1 },
        { "Adeguamento GDPR", "Adeguamento dei trattamenti informatici al regolamento sulla protezione dei dati.",
            110000, 1 },
        { "Ottimizzazione SEO", "Ottimizzazione del sito per i motori di ricerca, intervento una tantum.", 70000, 1 },
        { "Gestione social media mensile", "Pubblicazione e moderazione dei contenuti sui social, canone mensile.",
            40000, 1 },
        { "Licenza software gestionale", "Licenza annuale del software gestionale, per postazione.", 24000, 1 },
        { "Installazione postazione di lavoro",
            "Installazione e configurazione di un computer con i programmi d'ufficio.", 12000, 1 },
        { "Trasferta", "Rimborso forfettario della trasferta fuori comune.", 4500, 1 },
        { "Manuale di sicurezza informatica", "Copia del manuale \"La sicurezza informatica in azienda\".", 2800, 4 },
        { "Marca da bollo", "Imposta di bollo su fattura esente da IVA.", 200, 10 },
    };
    std::vector<PriceListEntry> out;
    for (const Row& r : rows) {
        // Only the four fields below are filled in; whatever else an entry holds keeps its
        // default.
        PriceListEntry e;
        e.descrizione = QString::fromUtf8(r.descrizione);
        e.testo = QString::fromUtf8(r.testo);
        e.importo = r.importo;
        e.idIva = r.idIva;
        out.push_back(std::move(e));
    }
    return out;
}

} // namespace quillora::service
