/*
 * Turns a country written by hand into its two-letter code. The text is cleaned of extra blanks,
 * then tried as a code, as an Italian name and as an English name, and the first match wins. Both
 * name tables are hashes keyed by case-folded text, built on first use and kept for the life of
 * the process.
 */
#include "Countries.h"

#include <QHash>
#include <QLocale>

namespace quillora::service {

namespace {

// The Italian names users most often type, case-folded; the English ones come from Qt.
const QHash<QString, QString>& italianNames()
{
    // A static local is initialised once, even when several threads make the first call together.
    // Keys added to the table must already be case-folded, with single blanks, because code()
    // looks them up in that form.
    static const QHash<QString, QString> names = [] {
        const struct {
            const char* name;
            const char* code;
        } table[] = { { "italia", "IT" }, { "ita", "IT" }, { "san marino", "SM" }, { "città del vaticano", "VA" },
            { "vaticano", "VA" }, { "svizzera", "CH" }, { "francia", "FR" }, { "germania", "DE" }, { "austria", "AT" },
            { "spagna", "ES" }, { "portogallo", "PT" }, { "regno unito", "GB" }, { "gran bretagna", "GB" },
            { "irlanda", "IE" }, { "belgio", "BE" }, { "paesi bassi", "NL" }, { "olanda", "NL" },
            { "lussemburgo", "LU" }, { "danimarca", "DK" }, { "svezia", "SE" }, { "norvegia", "NO" },
            { "finlandia", "FI" }, { "islanda", "IS" }, { "polonia", "PL" }, { "repubblica ceca", "CZ" },
            { "slovacchia", "SK" }, { "ungheria", "HU" }, { "romania", "RO" }, { "bulgaria", "BG" }, { "grecia", "GR" },
            { "croazia", "HR" }, { "slovenia", "SI" }, { "malta", "MT" }, { "cipro", "CY" }, { "estonia", "EE" },
            { "lettonia", "LV" }, { "lituania", "LT" }, { "liechtenstein", "LI" }, { "principato di monaco", "MC" },
            { "monaco", "MC" }, { "albania", "AL" }, { "serbia", "RS" }, { "turchia", "TR" }, { "russia", "RU" },
            { "ucraina", "UA" }, { "marocco", "MA" }, { "tunisia", "TN" }, { "egitto", "EG" }, { "stati uniti", "US" },
            { "stati uniti d'america", "US" }, { "canada", "CA" }, { "messico", "MX" }, { "brasile", "BR" },
            { "argentina", "AR" }, { "cina", "CN" }, { "giappone", "JP" }, { "india", "IN" }, { "australia", "AU" } };
        QHash<QString, QString> out;
        for (const auto& entry : table)
            out.insert(QString::fromUtf8(entry.name), QString::fromLatin1(entry.code));
        return out;
    }();
    return names;
}

// Built from Qt's own territory list, starting after AnyTerritory, which stands for no country.
// Entries whose code is not two characters long, such as the numeric codes of world regions, are
// left out.
const QHash<QString, QString>& englishNames()
{
    static const QHash<QString, QString> names = [] {
        QHash<QString, QString> out;
        for (int t = QLocale::AnyTerritory + 1; t <= QLocale::LastTerritory; ++t) {
            const auto territory = QLocale::Territory(t);
            const QString code = QLocale::territoryToCode(territory);
            if (code.size() == 2)
                out.insert(QLocale::territoryToString(territory).toCaseFolded(), code);
        }
        return out;
    }();
    return names;
}

} // namespace

// For example, "  Regno   Unito " becomes "Regno Unito", misses the two-letter branch, is folded
// to "regno unito" and gives GB.
std::optional<QString> Countries::code(const QString& paese)
{
    const QString text = paese.simplified();
    if (text.isEmpty())
        return QStringLiteral("IT");
    // Two letters that name no territory are not refused yet; they still go through the name
    // tables below.
    if (text.size() == 2) {
        const QString upper = text.toUpper();
        // Tested before Qt's lookup so that "el" or "EL" gives GR.
        if (upper == u"EL") // Greece's VAT prefix; the file states the ISO code
            return QStringLiteral("GR");
        if (QLocale::codeToTerritory(upper) != QLocale::AnyTerritory)
            return upper;
    }
    const QString folded = text.toCaseFolded();
    // Italian names come first, so an entry there overrides an English name spelled the same.
    if (const auto it = italianNames().constFind(folded); it != italianNames().constEnd())
        return *it;
    if (const auto it = englishNames().constFind(folded); it != englishNames().constEnd())
        return *it;
    return std::nullopt;
}

// An unknown country gives nullopt, which equals no text, so it counts as not Italy; empty text
// counts as Italy.
bool Countries::isItaly(const QString& paese)
{
    return code(paese) == QStringLiteral("IT");
}

} // namespace quillora::service
