/*
 * Builds the service's addresses from the settings, turns amounts into money text and holds the
 * reference lists that the combos bind. The constructor joins the base URL with each endpoint's
 * path once; the addresses for direct loading then go through indirizzo(), which adds the action
 * code and the encoded parameters. The lists take another path: setListe() and setPagamenti()
 * convert an answer through lista(), store the result and signal after the last assignment. The
 * tables in azioni() and endpoints() repeat the constructor's paths by hand, so a renamed path
 * must be changed in all three places.
 */
#include "Config.h"

#include "Decimale.h"
#include "Risposta.h"
#include "Settings.h"

#include <QUrl>

#include <optional>

namespace {
// A port written after the host wins: ":8080" gives "8080". The 80 passed to port() is the value
// it returns when the URL names no port, and also when QUrl cannot parse the text.
QString portOf(const QString& url)
{
    const int port = QUrl(url).port(80);
    return QString::number(port);
}

// Each entry of a reference list as a map of its children's texts, which is what the combos bind.
QVariantList lista(const Risposta& risposta, const char* nome)
{
    // The answer's order is kept, because an index into the list, such as
    // tipoDocumentoSelectedIndex, means something only while the entries stay where the service
    // put them.
    QVariantList out;
    // Kept in a const local because the loop below takes references to the elements, which must
    // live until it ends; const also keeps a shared Qt container from detaching during the loop.
    const auto elementi = risposta.lista(nome);
    out.reserve(elementi.size());
    for (const Elemento& e : elementi)
        out.append(e.toVariantMap());
    return out;
}
} // namespace

// Built during static initialisation, whose order across source files is not fixed by the
// language, so a static object elsewhere must not read this list in its own initialiser. The same
// holds for GIORNI.
const QStringList Config::MESI = {
    QStringLiteral("Gennaio"),
    QStringLiteral("Febbraio"),
    QStringLiteral("Marzo"),
    QStringLiteral("Aprile"),
    QStringLiteral("Maggio"),
    QStringLiteral("Giugno"),
    QStringLiteral("Luglio"),
    QStringLiteral("Agosto"),
    QStringLiteral("Settembre"),
    QStringLiteral("Ottobre"),
    QStringLiteral("Novembre"),
    QStringLiteral("Dicembre"),
};

// The week starts on Sunday here, while QDate::dayOfWeek() counts Monday as 1 and Sunday as 7.
// Taking that number modulo 7 gives the right index: Sunday is 7 % 7 = 0, "Dom", and Wednesday is
// 3 % 7 = 3, "Mer".
const QStringList Config::GIORNI = {
    QStringLiteral("Dom"),
    QStringLiteral("Lun"),
    QStringLiteral("Mar"),
    QStringLiteral("Mer"),
    QStringLiteral("Gio"),
    QStringLiteral("Ven"),
    QStringLiteral("Sab"),
};

// URL is used by the initialisers after it, and members are initialised in the order the class
// declares them, not the order written here, so URL must stay declared before the endpoints. Paths
// are appended with no separator: the configured base has to end in a slash, or "app" and "Tag.do"
// would become "appTag.do". IP is empty when the base URL has no host. The support mailbox
// replaces %1 in MSG_002 here, once, so users of the message get the finished text.
Config::Config(const Settings& settings, QObject* parent)
    : QObject(parent)
    , IP(QUrl(settings.serviceUrl).host())
    , PORT(portOf(settings.serviceUrl))
    , URL(settings.serviceUrl)
    , VELMORA_INFO_URL(URL + QStringLiteral("VelmoraInfo.do"))
    , ALLEGATI_URL(URL + QStringLiteral("GestioneAllegati.do"))
    , IMPORT_URL(URL + QStringLiteral("ArchiveImport.do"))
    , DOWNLOAD_URL(URL + QStringLiteral("DownloadFile.do"))
    , EXPORT_URL(URL + QStringLiteral("ArchiveExport.do"))
    , UTENTE_URL(URL + QStringLiteral("GestioneUtente.do"))
    , RUBRICA_URL(URL + QStringLiteral("GestioneRubrica.do"))
    , DOCUMENTI_URL(URL + QStringLiteral("GestioneDocumenti.do"))
    , DIAGRAMMI_URL(URL + QStringLiteral("GestioneDiagrammi.do"))
    , IVA_URL(URL + QStringLiteral("GestioneIVA.do"))
    , WEB_TWAIN_URL(URL + QStringLiteral("webTwain.html"))
    , NEWS_URL(URL + QStringLiteral("NewsLetter.do"))
    , COMUNICAZIONI_URL(URL + QStringLiteral("Comunicazioni.do"))
    , TAG_URL(URL + QStringLiteral("Tag.do"))
    , TIPOLOGICA_URL(URL + QStringLiteral("TipoLogica.do"))
    , EMAIL_URL(URL + QStringLiteral("Email.do"))
    , AMMINISTRAZIONE_URL(URL + QStringLiteral("Amministrazione.do"))
    , CREDITI_URL(URL + QStringLiteral("Crediti.do"))
    , TEMPLATE_URL(URL + QStringLiteral("Template.do"))
    , LISTINO_URL(URL + QStringLiteral("Listino.do"))
    , VCARD_URL(URL + QStringLiteral("VCard.do"))
    , RATING_URL(URL + QStringLiteral("Rating.do"))
    , PRIMA_NOTA_URL(URL + QStringLiteral("PrimaNota.do"))
    , LINK_URL(URL + QStringLiteral("Link.do"))
    , GOOGLE_MAPS_URL(settings.geocodingUrl)
    , MSG_002(QStringLiteral("A causa di un problema del server di posta il messaggio non è stato inviato. "
                             "Ti invitiamo a scrivere direttamente a %1")
                  .arg(settings.supportMailbox))
{
}

// Returns the same list on each call, built on the first one; C++ guarantees that this happens
// once even when several threads arrive together. The reference stays valid until the program's
// static objects are destroyed.
const QList<Config::Azione>& Config::azioni()
{
    // Each row ties a constant's name, its code and the path of its endpoint. The name is typed as
    // text, so renaming a constant does not rename it here. Several families share one path: FA,
    // PR and FP rows go to GestioneDocumenti.do, AL and IM rows to GestioneAllegati.do. A new
    // action needs a row here besides its constant.
    static const QList<Azione> all = {
        { QStringLiteral("ACTION_UT_LOGIN"), ACTION_UT_LOGIN, QStringLiteral("GestioneUtente.do") },
        { QStringLiteral("ACTION_UT_LOAD"), ACTION_UT_LOAD, QStringLiteral("GestioneUtente.do") },
        { QStringLiteral("ACTION_UT_REG"), ACTION_UT_REG, QStringLiteral("GestioneUtente.do") },
        { QStringLiteral("ACTION_UT_PWLOST"), ACTION_UT_PWLOST, QStringLiteral("GestioneUtente.do") },
        { QStringLiteral("ACTION_UT_LOGOUT"), ACTION_UT_LOGOUT, QStringLiteral("GestioneUtente.do") },
        { QStringLiteral("ACTION_UT_SAVE_PF"), ACTION_UT_SAVE_PF, QStringLiteral("GestioneUtente.do") },
        { QStringLiteral("ACTION_UT_SAVE_PU"), ACTION_UT_SAVE_PU, QStringLiteral("GestioneUtente.do") },
        { QStringLiteral("ACTION_UT_MP_SAVE"), ACTION_UT_MP_SAVE, QStringLiteral("GestioneUtente.do") },
        { QStringLiteral("ACTION_UT_MP_CANCEL"), ACTION_UT_MP_CANCEL, QStringLiteral("GestioneUtente.do") },
        { QStringLiteral("ACTION_UT_MP_LIST"), ACTION_UT_MP_LIST, QStringLiteral("GestioneUtente.do") },
        { QStringLiteral("ACTION_TL_ALL"), ACTION_TL_ALL, QStringLiteral("TipoLogica.do") },
        { QStringLiteral("ACTION_FA_LIST"), ACTION_FA_LIST, QStringLiteral("GestioneDocumenti.do") },
        { QStringLiteral("ACTION_FA_LOAD"), ACTION_FA_LOAD, QStringLiteral("GestioneDocumenti.do") },
        { QStringLiteral("ACTION_FA_SAVE_GEN"), ACTION_FA_SAVE_GEN, QStringLiteral("GestioneDocumenti.do") },
        { QStringLiteral("ACTION_FA_CANCEL"), ACTION_FA_CANCEL, QStringLiteral("GestioneDocumenti.do") },
        { QStringLiteral("ACTION_FA_NUMERO"), ACTION_FA_NUMERO, QStringLiteral("GestioneDocumenti.do") },
        { QStringLiteral("ACTION_FAP_CONTEGGI"), ACTION_FAP_CONTEGGI, QStringLiteral("GestioneDocumenti.do") },
        { QStringLiteral("ACTION_FA_FATTURAPA"), ACTION_FA_FATTURAPA, QStringLiteral("GestioneDocumenti.do") },
        { QStringLiteral("ACTION_FA_FATTURAPA_FILE"), ACTION_FA_FATTURAPA_FILE,
            QStringLiteral("GestioneDocumenti.do") },
        { QStringLiteral("ACTION_PR_LIST"), ACTION_PR_LIST, QStringLiteral("GestioneDocumenti.do") },
        { QStringLiteral("ACTION_PR_LOAD"), ACTION_PR_LOAD, QStringLiteral("GestioneDocumenti.do") },
        { QStringLiteral("ACTION_PR_SAVE_GEN"), ACTION_PR_SAVE_GEN, QStringLiteral("GestioneDocumenti.do") },
        { QStringLiteral("ACTION_PR_CANCEL"), ACTION_PR_CANCEL, QStringLiteral("GestioneDocumenti.do") },
        { QStringLiteral("ACTION_PR_NUMERO"), ACTION_PR_NUMERO, QStringLiteral("GestioneDocumenti.do") },
        { QStringLiteral("ACTION_FP_LIST"), ACTION_FP_LIST, QStringLiteral("GestioneDocumenti.do") },
        { QStringLiteral("ACTION_FP_LOAD"), ACTION_FP_LOAD, QStringLiteral("GestioneDocumenti.do") },
        { QStringLiteral("ACTION_FP_SAVE"), ACTION_FP_SAVE, QStringLiteral("GestioneDocumenti.do") },
        { QStringLiteral("ACTION_FP_CANCEL"), ACTION_FP_CANCEL, QStringLiteral("GestioneDocumenti.do") },
        { QStringLiteral("ACTION_FP_IMPORT"), ACTION_FP_IMPORT, QStringLiteral("GestioneDocumenti.do") },
        { QStringLiteral("ACTION_EM_SEND_FA"), ACTION_EM_SEND_FA, QStringLiteral("Email.do") },
        { QStringLiteral("ACTION_CO_SHOW"), ACTION_CO_SHOW, QStringLiteral("GestioneRubrica.do") },
        { QStringLiteral("ACTION_CO_LOAD"), ACTION_CO_LOAD, QStringLiteral("GestioneRubrica.do") },
        { QStringLiteral("ACTION_CO_SAVE"), ACTION_CO_SAVE, QStringLiteral("GestioneRubrica.do") },
        { QStringLiteral("ACTION_CO_CANCEL"), ACTION_CO_CANCEL, QStringLiteral("GestioneRubrica.do") },
        { QStringLiteral("ACTION_LS_LIST"), ACTION_LS_LIST, QStringLiteral("Listino.do") },
        { QStringLiteral("ACTION_LS_SAVE"), ACTION_LS_SAVE, QStringLiteral("Listino.do") },
        { QStringLiteral("ACTION_LS_CANCEL"), ACTION_LS_CANCEL, QStringLiteral("Listino.do") },
        { QStringLiteral("ACTION_TP_LIST"), ACTION_TP_LIST, QStringLiteral("Template.do") },
        { QStringLiteral("ACTION_TP_PREVIEW"), ACTION_TP_PREVIEW, QStringLiteral("Template.do") },
        { QStringLiteral("ACTION_TP_DEFAULT"), ACTION_TP_DEFAULT, QStringLiteral("Template.do") },
        { QStringLiteral("ACTION_AL_LIST"), ACTION_AL_LIST, QStringLiteral("GestioneAllegati.do") },
        { QStringLiteral("ACTION_AL_SAVE"), ACTION_AL_SAVE, QStringLiteral("GestioneAllegati.do") },
        { QStringLiteral("ACTION_AL_CANCEL"), ACTION_AL_CANCEL, QStringLiteral("GestioneAllegati.do") },
        { QStringLiteral("ACTION_AL_SHOW"), ACTION_AL_SHOW, QStringLiteral("GestioneAllegati.do") },
        { QStringLiteral("ACTION_AL_PRINT"), ACTION_AL_PRINT, QStringLiteral("GestioneAllegati.do") },
        { QStringLiteral("ACTION_IM_SHOW"), ACTION_IM_SHOW, QStringLiteral("GestioneAllegati.do") },
        { QStringLiteral("ACTION_IM_SAVE"), ACTION_IM_SAVE, QStringLiteral("GestioneAllegati.do") },
        { QStringLiteral("ACTION_DI_DASHBOARD"), ACTION_DI_DASHBOARD, QStringLiteral("GestioneDiagrammi.do") },
        { QStringLiteral("ACTION_DI_TOTAL"), ACTION_DI_TOTAL, QStringLiteral("GestioneDiagrammi.do") },
        { QStringLiteral("ACTION_DI_LAST_YEAR"), ACTION_DI_LAST_YEAR, QStringLiteral("GestioneDiagrammi.do") },
        { QStringLiteral("ACTION_DI_DATI_IVA"), ACTION_DI_DATI_IVA, QStringLiteral("GestioneDiagrammi.do") },
        { QStringLiteral("ACTION_DI_XCLIENTE"), ACTION_DI_XCLIENTE, QStringLiteral("GestioneDiagrammi.do") },
        { QStringLiteral("ACTION_DI_XFORNITORE"), ACTION_DI_XFORNITORE, QStringLiteral("GestioneDiagrammi.do") },
        { QStringLiteral("ACTION_TAG_LIST"), ACTION_TAG_LIST, QStringLiteral("Tag.do") },
    };
    return all;
}

// Static like azioni(), so it can be read without a Config; for that reason it gives paths rather
// than full addresses, which depend on the instance's base URL.
const QList<std::pair<QString, QString>>& Config::endpoints()
{
    // The first text is the member's name, the second the path that the constructor appends to URL
    // for that member. GOOGLE_MAPS_URL has no row because its whole address comes from the
    // settings and has no path of its own.
    static const QList<std::pair<QString, QString>> all = {
        { QStringLiteral("VELMORA_INFO_URL"), QStringLiteral("VelmoraInfo.do") },
        { QStringLiteral("ALLEGATI_URL"), QStringLiteral("GestioneAllegati.do") },
        { QStringLiteral("IMPORT_URL"), QStringLiteral("ArchiveImport.do") },
        { QStringLiteral("DOWNLOAD_URL"), QStringLiteral("DownloadFile.do") },
        { QStringLiteral("EXPORT_URL"), QStringLiteral("ArchiveExport.do") },
        { QStringLiteral("UTENTE_URL"), QStringLiteral("GestioneUtente.do") },
        { QStringLiteral("RUBRICA_URL"), QStringLiteral("GestioneRubrica.do") },
        { QStringLiteral("DOCUMENTI_URL"), QStringLiteral("GestioneDocumenti.do") },
        { QStringLiteral("DIAGRAMMI_URL"), QStringLiteral("GestioneDiagrammi.do") },
        { QStringLiteral("IVA_URL"), QStringLiteral("GestioneIVA.do") },
        { QStringLiteral("WEB_TWAIN_URL"), QStringLiteral("webTwain.html") },
        { QStringLiteral("NEWS_URL"), QStringLiteral("NewsLetter.do") },
        { QStringLiteral("COMUNICAZIONI_URL"), QStringLiteral("Comunicazioni.do") },
        { QStringLiteral("TAG_URL"), QStringLiteral("Tag.do") },
        { QStringLiteral("TIPOLOGICA_URL"), QStringLiteral("TipoLogica.do") },
        { QStringLiteral("EMAIL_URL"), QStringLiteral("Email.do") },
        { QStringLiteral("AMMINISTRAZIONE_URL"), QStringLiteral("Amministrazione.do") },
        { QStringLiteral("CREDITI_URL"), QStringLiteral("Crediti.do") },
        { QStringLiteral("TEMPLATE_URL"), QStringLiteral("Template.do") },
        { QStringLiteral("LISTINO_URL"), QStringLiteral("Listino.do") },
        { QStringLiteral("VCARD_URL"), QStringLiteral("VCard.do") },
        { QStringLiteral("RATING_URL"), QStringLiteral("Rating.do") },
        { QStringLiteral("PRIMA_NOTA_URL"), QStringLiteral("PrimaNota.do") },
        { QStringLiteral("LINK_URL"), QStringLiteral("Link.do") },
    };
    return all;
}

// The action comes first and the parameters follow in the order given; nothing is sorted, merged
// or dropped, so a repeated name appears twice and an empty value leaves "name=" in the address.
// The result is already encoded: encoding it again would turn "%26" into "%2526".
QString Config::indirizzo(
    const QString& endpoint, const QString& action, const QList<std::pair<QString, QString>>& parametri) const
{
    // The "?" is added here, so the endpoint must not carry a query of its own.
    // toPercentEncoding() leaves letters, digits, "-", ".", "_" and "~" alone, so a code such as
    // "FA11.1" goes out unchanged; its output is plain ASCII, which makes fromLatin1() lossless.
    QString out = endpoint + QStringLiteral("?action=") + QString::fromLatin1(QUrl::toPercentEncoding(action));
    // Only the value is encoded; the name goes in as written and must need no encoding. A value
    // "a&b=c" becomes "a%26b%3Dc" and stays one value instead of opening a second parameter named
    // b.
    for (const auto& [nome, valore] : parametri)
        out += u'&' + nome + u'=' + QString::fromLatin1(QUrl::toPercentEncoding(valore));
    return out;
}

// The four arguments have the same type, so the compiler does not notice two that are swapped.
// Their order here also differs from the query, where "of" comes before "idUtenteInLavorazione".
QString Config::indirizzoFile(
    const QString& token, const QString& idUtente, const QString& of, const QString& idFile) const
{
    return indirizzo(ALLEGATI_URL, ACTION_AL_SHOW,
        { { QStringLiteral("token"), token }, { QStringLiteral("of"), of },
            { QStringLiteral("idUtenteInLavorazione"), idUtente }, { QStringLiteral("idFile"), idFile } });
}

// Same endpoint and file parameter as indirizzoFile(), but with ACTION_AL_PRINT and without "of":
// the action code alone tells the service which of the two requests it is.
QString Config::indirizzoStampa(const QString& token, const QString& idUtente, const QString& idFile) const
{
    return indirizzo(ALLEGATI_URL, ACTION_AL_PRINT,
        { { QStringLiteral("token"), token }, { QStringLiteral("idUtenteInLavorazione"), idUtente },
            { QStringLiteral("idFile"), idFile } });
}

// The identifier travels as "id", not as the "idFile" of the attachment addresses.
QString Config::indirizzoTemplate(const QString& token, const QString& idUtente, const QString& id) const
{
    return indirizzo(TEMPLATE_URL, ACTION_TP_PREVIEW,
        { { QStringLiteral("token"), token }, { QStringLiteral("idUtenteInLavorazione"), idUtente },
            { QStringLiteral("id"), id } });
}

// Goes to the attachments endpoint although the identifier is named "id" as for a template;
// ACTION_IM_SHOW is what separates this request from the attachment ones there.
QString Config::indirizzoLogo(const QString& token, const QString& idUtente, const QString& id) const
{
    return indirizzo(ALLEGATI_URL, ACTION_IM_SHOW,
        { { QStringLiteral("token"), token }, { QStringLiteral("idUtenteInLavorazione"), idUtente },
            { QStringLiteral("id"), id } });
}

// Works on Decimale from reading to printing and never passes through a floating-point number, so
// no binary rounding error can reach the cents.
QString Config::getFormattedCurrency(const QString& amount)
{
    // An empty optional means the text could not be read as an amount; it must be tested before
    // the value is used, since reading through an empty optional is undefined.
    const std::optional<Decimale> letto = Decimale::leggi(amount);
    if (!letto)
        return {};
    // Rounding comes before the sign test on purpose. "-0.001" is negative as read but becomes
    // zero at two decimals, and testing the original value would print a minus in front of 0,00.
    const Decimale centesimi = letto->arrotondato(2);
    // The minus is written by hand ahead of the euro sign, so assoluto() drops the number's own
    // sign; otherwise it would appear twice. "-0.005" rounds to -0.01 and gives "- €0,01".
    if (centesimi.negativo())
        return QStringLiteral("- €") + centesimi.assoluto().italiano();
    // Zero and positive amounts carry the euro sign after the number: "1234.5" gives "1.234,50 €".
    return centesimi.italiano() + QStringLiteral(" €");
}

// Each list is replaced, not merged, so entries missing from the new answer disappear. The payment
// methods are left as they are; they arrive through setPagamenti(). A new reference list needs a
// line here, one in svuota() and a property notified by listeChanged.
void Config::setListe(const Risposta& risposta)
{
    m_periodoContabile = lista(risposta, "periodoContabile");
    m_tipoDocumento = lista(risposta, "tipoDocumento");
    // toInt() returns 0 on failure, which would pass for the first entry, so success is checked
    // apart from the value.
    bool ok = false;
    const int index = risposta.testo("selectedIndex").trimmed().toInt(&ok);
    // Surrounding blanks are accepted, so " 3 " gives 3. An empty text, "3.0" or a number too
    // large for an int gives -1, meaning no selection.
    m_tipoDocumentoSelectedIndex = ok ? index : -1;
    m_periodicitaIva = lista(risposta, "periodicitaIva");
    m_iva = lista(risposta, "iva");
    m_ivaXCombo = lista(risposta, "ivaXCombo");
    m_tipoContatto = lista(risposta, "tipoContatto");
    m_professione = lista(risposta, "professione");
    m_regimeContabile = lista(risposta, "regimeContabile");
    m_tipoProfilo = lista(risposta, "tipoProfilo");
    // Emitted once, after the last assignment: a slot that runs at once and reads several lists
    // finds them all from the same answer. It is sent even when the contents did not change.
    emit listeChanged();
}

// Has its own signal so that refreshing the payment methods does not make the bindings of the
// other lists read their values again.
void Config::setPagamenti(const Risposta& risposta)
{
    m_pagamenti = lista(risposta, "modalitaPagamento");
    emit pagamentiChanged();
}

// Empties the payment methods too, which setListe() does not touch. Both groups are cleared before
// either signal goes out, so a slot reacting to the first cannot still find old payment methods.
void Config::svuota()
{
    m_periodoContabile.clear();
    m_tipoDocumento.clear();
    // Reset together with its list: with tipoDocumento empty, even 0 would point at an entry that
    // is not there.
    m_tipoDocumentoSelectedIndex = -1;
    m_periodicitaIva.clear();
    m_iva.clear();
    m_ivaXCombo.clear();
    m_tipoContatto.clear();
    m_professione.clear();
    m_regimeContabile.clear();
    m_tipoProfilo.clear();
    m_pagamenti.clear();
    emit listeChanged();
    emit pagamentiChanged();
}
