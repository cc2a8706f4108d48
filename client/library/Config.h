/*
 * Gathers what the client has to agree on with its service and exposes to QML the lists that come
 * back from it. Action codes, most messages and the calendar names are static and need no object,
 * while whatever depends on Settings is a const member fixed at construction, so changed settings
 * need a new instance. The lists are the only state that changes afterwards: they start empty, are
 * filled from a Risposta by setListe() and setPagamenti(), and are emptied by svuota(). Bindings
 * follow them through two signals, one for the payment methods and one for the rest.
 */
#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

// Risposta and Settings appear here only as references, so a declaration is enough and files that
// include this header do not depend on theirs.
class Risposta;
class Settings;

// The protocol's constants (endpoints, action codes, messages, calendar names), the money text,
// the addresses built for direct loading, and, on the session's instance, the reference lists.
class Config : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Config belongs to the application")
    Q_PROPERTY(QStringList MESI READ mesi CONSTANT)
    Q_PROPERTY(QStringList GIORNI READ giorni CONSTANT)
    Q_PROPERTY(QVariantList periodoContabile READ periodoContabile NOTIFY listeChanged)
    Q_PROPERTY(QVariantList tipoDocumento READ tipoDocumento NOTIFY listeChanged)
    Q_PROPERTY(int tipoDocumentoSelectedIndex READ tipoDocumentoSelectedIndex NOTIFY listeChanged)
    Q_PROPERTY(QVariantList periodicitaIva READ periodicitaIva NOTIFY listeChanged)
    Q_PROPERTY(QVariantList iva READ iva NOTIFY listeChanged)
    Q_PROPERTY(QVariantList ivaXCombo READ ivaXCombo NOTIFY listeChanged)
    Q_PROPERTY(QVariantList tipoContatto READ tipoContatto NOTIFY listeChanged)
    Q_PROPERTY(QVariantList professione READ professione NOTIFY listeChanged)
    Q_PROPERTY(QVariantList regimeContabile READ regimeContabile NOTIFY listeChanged)
    Q_PROPERTY(QVariantList tipoProfilo READ tipoProfilo NOTIFY listeChanged)
    Q_PROPERTY(QVariantList pagamenti READ pagamenti NOTIFY pagamentiChanged)

public:
    // Copies what it needs out of the settings and keeps no reference to them, so the object
    // passed may be destroyed afterwards, and later changes to it are not seen here.
    explicit Config(const Settings& settings, QObject* parent = nullptr);

    // Service address. PORT is the port of the base URL ("80" when it names none).
    const QString IP;
    const QString PORT;
    // Must stay declared above the endpoints, which are built from it. It is the configured text
    // unchanged, including the final slash that the endpoints rely on.
    const QString URL;

    // Endpoints: the base URL followed by the endpoint's path.
    const QString VELMORA_INFO_URL;
    // Receives both the AL and the IM action codes, and is the base of the file, print and logo
    // addresses.
    const QString ALLEGATI_URL;
    const QString IMPORT_URL;
    const QString DOWNLOAD_URL;
    const QString EXPORT_URL;
    const QString UTENTE_URL;
    const QString RUBRICA_URL;
    // Shared by the FA, PR and FP actions. The path does not tell the kinds of document apart;
    // only the action code does.
    const QString DOCUMENTI_URL;
    const QString DIAGRAMMI_URL;
    const QString IVA_URL;
    // A page rather than a ".do" endpoint; no action in azioni() is paired with it.
    const QString WEB_TWAIN_URL;
    const QString NEWS_URL;
    const QString COMUNICAZIONI_URL;
    const QString TAG_URL;
    const QString TIPOLOGICA_URL;
    const QString EMAIL_URL;
    const QString AMMINISTRAZIONE_URL;
    const QString CREDITI_URL;
    // Base of indirizzoTemplate(), besides taking the other TP actions.
    const QString TEMPLATE_URL;
    const QString LISTINO_URL;
    const QString VCARD_URL;
    const QString RATING_URL;
    const QString PRIMA_NOTA_URL;
    const QString LINK_URL;
    const QString GOOGLE_MAPS_URL; // not under the base URL: a setting

    // Action codes the client sends, with the endpoint each goes to (see azioni()).
    static inline const QString ACTION_UT_LOGIN = QStringLiteral("UT62");
    // Codes are texts and have to be compared whole. Some have a dotted part, and the letters
    // count: "FA40" is ACTION_FA_FATTURAPA while "40" is ACTION_DC_LOAD, so dropping the prefix or
    // converting to a number would mix up two actions.
    static inline const QString ACTION_UT_LOAD = QStringLiteral("UT64");
    static inline const QString ACTION_UT_REG = QStringLiteral("UT66");
    static inline const QString ACTION_UT_PWLOST = QStringLiteral("UT67");
    static inline const QString ACTION_UT_LOGOUT = QStringLiteral("UT70");
    static inline const QString ACTION_UT_SAVE_PF = QStringLiteral("UT61");
    static inline const QString ACTION_UT_SAVE_PU = QStringLiteral("UT72");
    // The dotted codes extend "UT60", which is an action of its own (ACTION_UT_LIST); a match on
    // the beginning of the text would confuse them.
    static inline const QString ACTION_UT_MP_SAVE = QStringLiteral("UT60.01");
    static inline const QString ACTION_UT_MP_CANCEL = QStringLiteral("UT60.02");
    static inline const QString ACTION_UT_MP_LIST = QStringLiteral("UT60.03");
    // Its answer is the one that setListe() takes apart.
    static inline const QString ACTION_TL_ALL = QStringLiteral("160");
    static inline const QString ACTION_FA_LIST = QStringLiteral("FA13");
    static inline const QString ACTION_FA_LOAD = QStringLiteral("FA10");
    // Differs from ACTION_FA_SAVE, "FA11", only by the suffix. azioni() lists this one, so it is
    // the code to use for saving.
    static inline const QString ACTION_FA_SAVE_GEN = QStringLiteral("FA11.1");
    static inline const QString ACTION_FA_CANCEL = QStringLiteral("FA12");
    static inline const QString ACTION_FA_NUMERO = QStringLiteral("FA19");
    // Carries an FA code despite the FAP in its name, and goes to the same endpoint as the other
    // FA actions.
    static inline const QString ACTION_FAP_CONTEGGI = QStringLiteral("FA15");
    // A sales invoice as its e-invoice file (FatturaPA): in the answer's text, or as a download by address.
    static inline const QString ACTION_FA_FATTURAPA = QStringLiteral("FA40");
    static inline const QString ACTION_FA_FATTURAPA_FILE = QStringLiteral("FA41");
    static inline const QString ACTION_PR_LIST = QStringLiteral("PR08");
    static inline const QString ACTION_PR_LOAD = QStringLiteral("PR01");
    // The code listed in azioni() for saving; ACTION_PR_SAVE is a separate one, "PR02".
    static inline const QString ACTION_PR_SAVE_GEN = QStringLiteral("PR03");
    static inline const QString ACTION_PR_CANCEL = QStringLiteral("PR04");
    static inline const QString ACTION_PR_NUMERO = QStringLiteral("PR07");
    // The FP family has bare numbers from 20 to 29 without a letter prefix, although it shares its
    // endpoint with the prefixed FA and PR codes.
    static inline const QString ACTION_FP_LIST = QStringLiteral("23");
    static inline const QString ACTION_FP_LOAD = QStringLiteral("20");
    static inline const QString ACTION_FP_SAVE = QStringLiteral("21");
    static inline const QString ACTION_FP_CANCEL = QStringLiteral("22");
    // A supplier's e-invoice file (.xml or signed .xml.p7m), uploaded as multipart, becomes a purchase invoice.
    static inline const QString ACTION_FP_IMPORT = QStringLiteral("29");
    static inline const QString ACTION_EM_SEND_FA = QStringLiteral("EM01");
    static inline const QString ACTION_CO_SHOW = QStringLiteral("CO53");
    static inline const QString ACTION_CO_LOAD = QStringLiteral("CO54");
    static inline const QString ACTION_CO_SAVE = QStringLiteral("CO51");
    static inline const QString ACTION_CO_CANCEL = QStringLiteral("CO52");
    static inline const QString ACTION_LS_LIST = QStringLiteral("LS01");
    static inline const QString ACTION_LS_SAVE = QStringLiteral("LS02");
    static inline const QString ACTION_LS_CANCEL = QStringLiteral("LS03");
    static inline const QString ACTION_TP_LIST = QStringLiteral("TP04");
    // Sent as part of an address by indirizzoTemplate().
    static inline const QString ACTION_TP_PREVIEW = QStringLiteral("TP07");
    static inline const QString ACTION_TP_DEFAULT = QStringLiteral("TP08");
    // AL and IM codes share one endpoint and one run of numbers in the eighties, so a new code in
    // either family must avoid those of both.
    static inline const QString ACTION_AL_LIST = QStringLiteral("86");
    static inline const QString ACTION_AL_SAVE = QStringLiteral("81");
    static inline const QString ACTION_AL_CANCEL = QStringLiteral("82");
    // Used by indirizzoFile(), the only one of the address builders that also sends "of".
    static inline const QString ACTION_AL_SHOW = QStringLiteral("83");
    // Used by indirizzoStampa().
    static inline const QString ACTION_AL_PRINT = QStringLiteral("87");
    // Used by indirizzoLogo(), with the parameter "id" rather than "idFile".
    static inline const QString ACTION_IM_SHOW = QStringLiteral("89");
    static inline const QString ACTION_IM_SAVE = QStringLiteral("88");
    static inline const QString ACTION_DI_DASHBOARD = QStringLiteral("DI19");
    static inline const QString ACTION_DI_TOTAL = QStringLiteral("DI00");
    static inline const QString ACTION_DI_LAST_YEAR = QStringLiteral("DI12");
    static inline const QString ACTION_DI_DATI_IVA = QStringLiteral("DI06");
    static inline const QString ACTION_DI_XCLIENTE = QStringLiteral("DI03");
    static inline const QString ACTION_DI_XFORNITORE = QStringLiteral("DI20");

    // Action codes of the protocol that no screen sends.
    static inline const QString ACTION_AM_USER_LIST = QStringLiteral("AM01");
    static inline const QString ACTION_AM_USER_SAVE = QStringLiteral("AM02");
    static inline const QString ACTION_AM_LOGIN_LIST = QStringLiteral("AM03");
    // Kept apart from ACTION_FA_SAVE_GEN, "FA11.1"; the two names are easily swapped and both
    // compile.
    static inline const QString ACTION_FA_SAVE = QStringLiteral("FA11");
    static inline const QString ACTION_FA_EXTR = QStringLiteral("FA14");
    static inline const QString ACTION_FA_COMBO = QStringLiteral("FA16");
    static inline const QString ACTION_FA_COPY_FROM = QStringLiteral("FA17");
    static inline const QString ACTION_FA_TIMEOUT = QStringLiteral("FA18");
    static inline const QString ACTION_PR_SAVE = QStringLiteral("PR02");
    static inline const QString ACTION_PR_COMBO = QStringLiteral("PR05");
    static inline const QString ACTION_PR_COPY_FROM = QStringLiteral("PR06");
    static inline const QString ACTION_EM_COMBO = QStringLiteral("EM02");
    static inline const QString ACTION_EM_LIST = QStringLiteral("EM03");
    static inline const QString ACTION_EM_SHOW = QStringLiteral("EM04");
    static inline const QString ACTION_EM_CANCEL = QStringLiteral("EM05");
    static inline const QString ACTION_LINK_SAVE = QStringLiteral("LI01");
    static inline const QString ACTION_LINK_CANCEL = QStringLiteral("LI02");
    static inline const QString ACTION_LINK_LIST = QStringLiteral("LI03");
    // Continues the numbering of the FP codes above, where 20 to 23 and 29 are already taken.
    static inline const QString ACTION_FP_EXTR = QStringLiteral("24");
    static inline const QString ACTION_FP_COMBO = QStringLiteral("25");
    static inline const QString ACTION_FP_COPY_FROM = QStringLiteral("26");
    static inline const QString ACTION_FP_PROTOCOLLO = QStringLiteral("28");
    static inline const QString ACTION_TP_COMPILE = QStringLiteral("TP01");
    static inline const QString ACTION_TP_GENERATE = QStringLiteral("TP02");
    static inline const QString ACTION_TP_LOAD = QStringLiteral("TP03");
    static inline const QString ACTION_TP_SAVE = QStringLiteral("TP05");
    static inline const QString ACTION_TP_CANCEL = QStringLiteral("TP06");
    static inline const QString ACTION_TP_PRINT = QStringLiteral("TP09");
    static inline const QString ACTION_TA_LOAD = QStringLiteral("30");
    static inline const QString ACTION_TA_SAVE = QStringLiteral("31");
    static inline const QString ACTION_TA_CANCEL = QStringLiteral("32");
    static inline const QString ACTION_TA_SHOW = QStringLiteral("33");
    static inline const QString ACTION_TA_EXTR = QStringLiteral("34");
    static inline const QString ACTION_DC_LOAD = QStringLiteral("40");
    static inline const QString ACTION_DC_SAVE = QStringLiteral("41");
    static inline const QString ACTION_DC_CANCEL = QStringLiteral("42");
    static inline const QString ACTION_DC_SHOW = QStringLiteral("43");
    static inline const QString ACTION_DC_EXTR = QStringLiteral("44");
    static inline const QString ACTION_CR_LIST = QStringLiteral("CR01");
    static inline const QString ACTION_CR_SAVE = QStringLiteral("CR02");
    static inline const QString ACTION_CR_LOAD = QStringLiteral("CR03");
    static inline const QString ACTION_CR_CANCEL = QStringLiteral("CR04");
    static inline const QString ACTION_PN_LIST = QStringLiteral("PN01");
    static inline const QString ACTION_PN_SAVE = QStringLiteral("PN02");
    static inline const QString ACTION_PN_LOAD = QStringLiteral("PN03");
    static inline const QString ACTION_PN_CANCEL = QStringLiteral("PN04");
    static inline const QString ACTION_PN_EXTR = QStringLiteral("PN05");
    static inline const QString ACTION_CN_LIST = QStringLiteral("CN01");
    static inline const QString ACTION_CN_SAVE = QStringLiteral("CN02");
    static inline const QString ACTION_CN_LOAD = QStringLiteral("CN03");
    static inline const QString ACTION_CN_CANCEL = QStringLiteral("CN04");
    static inline const QString ACTION_CO_LIST_GR = QStringLiteral("CO55");
    static inline const QString ACTION_CO_SAVE_GR = QStringLiteral("CO56");
    static inline const QString ACTION_CO_DEL_GR = QStringLiteral("CO57");
    static inline const QString ACTION_CO_COMBO_GR = QStringLiteral("CO58");
    static inline const QString ACTION_CO_EXTR = QStringLiteral("CO59");
    // Also the beginning of the three dotted ACTION_UT_MP codes, so it needs a comparison of the
    // whole text.
    static inline const QString ACTION_UT_LIST = QStringLiteral("UT60");
    static inline const QString ACTION_UT_VERCOMM = QStringLiteral("UT63");
    static inline const QString ACTION_UT_CONTACT = QStringLiteral("UT65");
    // Shares its beginning with ACTION_UT_REG, "UT66", which is a different request: losing the
    // suffix would turn an unsubscription into a registration.
    static inline const QString ACTION_UT_UNSUBSCRIBE = QStringLiteral("UT66.2");
    static inline const QString ACTION_UT_PRESEN = QStringLiteral("UT68");
    static inline const QString ACTION_UT_CITY_COUNT = QStringLiteral("UT69");
    static inline const QString ACTION_UT_USERACCOUTING = QStringLiteral("UT71");
    static inline const QString ACTION_UT_LIST_PU = QStringLiteral("UT73");
    static inline const QString ACTION_UT_AUTH_PU = QStringLiteral("UT74");
    static inline const QString ACTION_UT_CANC_PU = QStringLiteral("UT75");
    static inline const QString ACTION_UT_MENU = QStringLiteral("UT76");
    // Falls within the numbers used by the AL and IM actions above, so 84 is not free for a new
    // one.
    static inline const QString ACTION_AL_DOWN = QStringLiteral("84");
    static inline const QString ACTION_DI_SUMMARY = QStringLiteral("DI01");
    static inline const QString ACTION_DI_ANNI = QStringLiteral("DI02");
    static inline const QString ACTION_DI_CONT_FATT = QStringLiteral("DI07");
    static inline const QString ACTION_DI_TIPO_LOGIN = QStringLiteral("DI08");
    static inline const QString ACTION_DI_TIPO_UTENTE = QStringLiteral("DI09");
    static inline const QString ACTION_DI_BIL_COMPETENZA = QStringLiteral("DI10");
    static inline const QString ACTION_DI_BIL_CASSA = QStringLiteral("DI11");
    static inline const QString ACTION_IVA_SAVE = QStringLiteral("110");
    static inline const QString ACTION_NL_SAVE = QStringLiteral("120");
    static inline const QString ACTION_NL_LIST = QStringLiteral("121");
    static inline const QString ACTION_NL_LOAD = QStringLiteral("122");
    static inline const QString ACTION_NL_PREVIEW = QStringLiteral("123");
    static inline const QString ACTION_NL_SEND = QStringLiteral("124");
    static inline const QString ACTION_NL_SAVE4PREV = QStringLiteral("125");
    static inline const QString ACTION_NL_COMBO = QStringLiteral("126");
    static inline const QString ACTION_NL_COPY_FROM = QStringLiteral("127");
    static inline const QString ACTION_NL_CANCEL = QStringLiteral("128");
    static inline const QString ACTION_NL_USER_LIST = QStringLiteral("129");
    static inline const QString ACTION_TAG_SAVE = QStringLiteral("140");
    static inline const QString ACTION_TAG_CANCEL = QStringLiteral("141");
    // Unlike its neighbours, this code has a row in azioni(), paired with Tag.do.
    static inline const QString ACTION_TAG_LIST = QStringLiteral("142");
    static inline const QString ACTION_TAG_SET_OWNER = QStringLiteral("143");
    static inline const QString ACTION_TAG_COMBO = QStringLiteral("144");
    // Numbered next to ACTION_TL_ALL, "160", but absent from azioni().
    static inline const QString ACTION_TL_PROFESSIONE = QStringLiteral("161");
    static inline const QString ACTION_CM_SAVE = QStringLiteral("170");
    static inline const QString ACTION_CM_LIST = QStringLiteral("171");
    static inline const QString ACTION_CM_LOAD = QStringLiteral("172");
    static inline const QString ACTION_CM_REMOVE = QStringLiteral("173");
    static inline const QString ACTION_VC_IMP = QStringLiteral("VC01");
    static inline const QString ACTION_VC_EXP_USER = QStringLiteral("VC02");
    static inline const QString ACTION_VC_EXP_ALL = QStringLiteral("VC03");

    // Fixed messages. MSG_002 names the support mailbox, a setting, so it lives on the instance.
    static inline const QString MSG_000
        = QStringLiteral("Operazione interrota. Se il problema persiste contattare il supporto tecnico.");
    static inline const QString MSG_001 = QStringLiteral("Il messaggio è stato correttamente inviato");
    // Not static because its text includes a setting; it needs a Config object, while the other
    // messages can be read from the class.
    const QString MSG_002;
    // Contains a line break, so the welcome starts on a second line wherever the text is shown as
    // written.
    static inline const QString MSG_003
        = QStringLiteral("Registrazione completata con successo\nBenvenuto in Quillora");
    static inline const QString MSG_004 = QStringLiteral("A breve le verrà notificata una mail con la sua utenza.");
    static inline const QString MSG_005 = QStringLiteral("Salvataggio completato con successo");
    // Reports a mail server problem as MSG_002 does, but asks the user to try again later instead
    // of writing to the mailbox, and so needs no setting.
    static inline const QString MSG_006 = QStringLiteral(
        "A seguito di un inconveniente riscontrato sul server di posta, ti invitiamo a riprovare più tardi");
    // No connection, host not found or no answer in time: the service could not be reached.
    static inline const QString MSG_IRRAGGIUNGIBILE
        = QStringLiteral("Impossibile raggiungere il servizio. Controlla la connessione e riprova.");

    // Communication kinds.
    static inline const QString COM_UNSUBSCRIVE_NEWS = QStringLiteral("2");
    // These kinds are texts as well: test them for equality, not order, because "10" sorts before
    // "2".
    static inline const QString COM_YELLOW_MSG = QStringLiteral("3");
    static inline const QString COM_BLUE_MSG = QStringLiteral("4");
    static inline const QString COM_GREEN_MSG = QStringLiteral("5");
    static inline const QString COM_SMAU = QStringLiteral("6");
    static inline const QString COM_CHI_SIAMO = QStringLiteral("7");
    static inline const QString COM_STATUO = QStringLiteral("8");
    static inline const QString COM_PRIVACY = QStringLiteral("9");
    static inline const QString COM_USER_TERM = QStringLiteral("10");

    // The index is the month number less one: QDate::month() gives 3 for March, and entry 2 is
    // "Marzo".
    static const QStringList MESI; // index 0 January .. 11 December
    static const QStringList GIORNI; // index 0 Sunday .. 6 Saturday

    // One row of azioni(). It holds its own strings and no link to the constant, so it can be
    // copied and kept freely.
    struct Azione {
        // The constant's name as text, for looking up or reporting an action; it is not what goes
        // to the service.
        QString costante;
        // The value sent as the "action" parameter.
        QString codice;
        QString endpoint; // the endpoint's path
    };
    // Every action the client sends, with its endpoint.
    [[nodiscard]] static const QList<Azione>& azioni();
    // Every endpoint constant and its path.
    [[nodiscard]] static const QList<std::pair<QString, QString>>& endpoints();

    // Money text of an amount in the service's form, rounded half away from zero to cents
    // ("-1234.5" gives "- €1.234,50", "-0.001" gives "0,00 €").
    // A text that is not such a number gives an empty text: a label never shows a figure it was not given.
    Q_INVOKABLE static QString getFormattedCurrency(const QString& amount);

    // Addresses for direct loading. Every value is percent-encoded, so no value can add or change a parameter.
    [[nodiscard]] QString indirizzoFile(
        const QString& token, const QString& idUtente, const QString& of, const QString& idFile) const;
    // Prints an attachment chosen by the same "idFile" that indirizzoFile() uses. The three
    // arguments are plain strings, so their order is the caller's responsibility.
    [[nodiscard]] QString indirizzoStampa(const QString& token, const QString& idUtente, const QString& idFile) const;
    // The id is a template's; it is sent to the template endpoint, unlike the other three
    // addresses.
    [[nodiscard]] QString indirizzoTemplate(const QString& token, const QString& idUtente, const QString& id) const;
    // Takes an id for the IM actions, not an attachment's "idFile", although both go to the same
    // endpoint.
    [[nodiscard]] QString indirizzoLogo(const QString& token, const QString& idUtente, const QString& id) const;

    // Reference lists: replaced all at once from the "160" answer; pagamenti on its own.
    void setListe(const Risposta& risposta);
    // Replaces the payment methods from the answer's "modalitaPagamento" list and leaves the other
    // lists alone.
    void setPagamenti(const Risposta& risposta);
    // Puts all the lists, payment methods included, back to their state before the first answer
    // and notifies both groups.
    void svuota();

    // A property needs a member function to read it, so this and giorni() pass the static lists on
    // to QML.
    [[nodiscard]] QStringList mesi() const { return MESI; }
    [[nodiscard]] QStringList giorni() const { return GIORNI; }
    // The list getters return by value. Qt shares the data until someone writes to it, so the copy
    // is cheap, a caller cannot alter the stored list, and a copy already taken survives the next
    // setListe() or svuota().
    [[nodiscard]] QVariantList periodoContabile() const { return m_periodoContabile; }
    [[nodiscard]] QVariantList tipoDocumento() const { return m_tipoDocumento; }
    // Is -1 before the first answer, after svuota() and when the answer gives no readable index.
    [[nodiscard]] int tipoDocumentoSelectedIndex() const { return m_tipoDocumentoSelectedIndex; }
    [[nodiscard]] QVariantList periodicitaIva() const { return m_periodicitaIva; }
    [[nodiscard]] QVariantList iva() const { return m_iva; }
    [[nodiscard]] QVariantList ivaXCombo() const { return m_ivaXCombo; }
    [[nodiscard]] QVariantList tipoContatto() const { return m_tipoContatto; }
    [[nodiscard]] QVariantList professione() const { return m_professione; }
    [[nodiscard]] QVariantList regimeContabile() const { return m_regimeContabile; }
    [[nodiscard]] QVariantList tipoProfilo() const { return m_tipoProfilo; }
    [[nodiscard]] QVariantList pagamenti() const { return m_pagamenti; }

signals:
    // Covers nine lists and the selected index, so any binding on one of those properties is read
    // again whenever the group is replaced or emptied.
    void listeChanged();
    // Covers pagamenti alone; svuota() sends it right after listeChanged.
    void pagamentiChanged();

private:
    // Private because it encodes values but not parameter names: the public builders pass only
    // fixed names, and that keeps the promise made for the addresses above.
    [[nodiscard]] QString indirizzo(
        const QString& endpoint, const QString& action, const QList<std::pair<QString, QString>>& parametri) const;

    // In this and the lists below, an entry is a map from a child's name to its text, so QML reads
    // the fields of an entry by name and gets texts, numbers included.
    QVariantList m_periodoContabile;
    QVariantList m_tipoDocumento;
    // Starts at -1 to match the empty list; 0 would claim a selected first entry before there is
    // one.
    int m_tipoDocumentoSelectedIndex = -1;
    QVariantList m_periodicitaIva;
    QVariantList m_iva;
    QVariantList m_ivaXCombo;
    QVariantList m_tipoContatto;
    QVariantList m_professione;
    QVariantList m_regimeContabile;
    QVariantList m_tipoProfilo;
    // Written only by setPagamenti() and svuota(), so it can be older or newer than the lists
    // above.
    QVariantList m_pagamenti;
};
