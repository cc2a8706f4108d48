#pragma once

#include "Richiesta.h"
#include "RigheDocumentoModel.h"
#include "Schermata.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

class ContestoApp;
class Elemento;
class QuilloraSmartphone;

// The editor of one sales invoice or proforma: client, number, dates, subject, payment method,
// settled switch, lines, the totals that the service computes and the four percentages behind
// them, and a note. It loads an existing document ("FA10") or prepares a new one with the
// profile's percentages and the next free number ("FA19"); every change of the lines and every
// edit of a percentage by the user sends the whole document for recalculation ("FA15"); saving
// ("FA11.1") stores it and renders its PDF, with the shell's brief notice; deleting ("FA12") asks
// first. A proforma can be turned into a new invoice. The editor stays alive while the views it
// opens cover it, so what the user typed survives them. Its unsaved changes are what differs from
// the document as loaded, saved or prepared new (the totals are the service's and do not count).
// The layout DettaglioFattAttiva.qml draws it.
class DettaglioFattAttiva : public Schermata {
    Q_OBJECT
    // The layout of the same name is the QML type "DettaglioFattAttiva"; the logic takes another name.
    QML_NAMED_ELEMENT(DettaglioFattAttivaLogica)
    Q_PROPERTY(QString tipodoc READ tipodoc NOTIFY tipoChanged)
    Q_PROPERTY(QString titolo READ titolo NOTIFY tipoChanged)
    Q_PROPERTY(QString labelLiquidato READ labelLiquidato NOTIFY tipoChanged)
    Q_PROPERTY(QStringList vociMenu READ vociMenu NOTIFY tipoChanged)
    Q_PROPERTY(bool azioniAperte READ azioniAperte WRITE setAzioniAperte NOTIFY azioniAperteChanged)
    Q_PROPERTY(QString idDocumento READ idDocumento NOTIFY identitaChanged)
    Q_PROPERTY(QString idPDF READ idPDF NOTIFY identitaChanged)
    Q_PROPERTY(QString nomePDF READ nomePDF NOTIFY identitaChanged)
    Q_PROPERTY(QString oldNumDoc READ oldNumDoc NOTIFY identitaChanged)
    Q_PROPERTY(QString idCliente READ idCliente NOTIFY clienteChanged)
    Q_PROPERTY(QString ragSociale READ ragSociale NOTIFY clienteChanged)
    Q_PROPERTY(QString emailCliente READ emailCliente NOTIFY clienteChanged)
    // The fields the user types or picks; the layout writes them back as they change.
    Q_PROPERTY(QString numero MEMBER m_numero NOTIFY campiChanged)
    Q_PROPERTY(QString dataFattura MEMBER m_dataFattura NOTIFY campiChanged)
    Q_PROPERTY(QString dataScadenza MEMBER m_dataScadenza NOTIFY campiChanged)
    Q_PROPERTY(QString oggetto MEMBER m_oggetto NOTIFY campiChanged)
    Q_PROPERTY(QString nota MEMBER m_nota NOTIFY campiChanged)
    Q_PROPERTY(bool liquidato MEMBER m_liquidato NOTIFY campiChanged)
    // The payment choice: its myID ("-1" while none is chosen) and the label it shows.
    Q_PROPERTY(QString idPagamento READ idPagamento NOTIFY pagamentoChanged)
    Q_PROPERTY(QString desPagamento READ desPagamento NOTIFY pagamentoChanged)
    // The line table, which opens the line entry and asks before removing a line.
    Q_PROPERTY(RigheDocumentoModel* tabella READ tabella CONSTANT)
    // The totals panel, as the service sends it; nettoAPagare is what the client pays.
    Q_PROPERTY(QString importoTotale READ importoTotale NOTIFY totaliChanged)
    Q_PROPERTY(QString inpsImporto READ inpsImporto NOTIFY totaliChanged)
    Q_PROPERTY(QString cassaImporto READ cassaImporto NOTIFY totaliChanged)
    Q_PROPERTY(QString imponibile READ imponibile NOTIFY totaliChanged)
    Q_PROPERTY(QString iva READ iva NOTIFY totaliChanged)
    Q_PROPERTY(QString raImporto READ raImporto NOTIFY totaliChanged)
    Q_PROPERTY(QString rpImporto READ rpImporto NOTIFY totaliChanged)
    Q_PROPERTY(QString totale READ totale NOTIFY totaliChanged)
    Q_PROPERTY(QString nettoAPagare READ nettoAPagare NOTIFY totaliChanged)
    // The four percentages, as the percentage inputs read them. Only modificaPercentuale changes
    // them from the layout: an edit by the user recalculates, a value set by the editor does not.
    Q_PROPERTY(QString inpsPercentuale READ inpsPercentuale NOTIFY percentualiChanged)
    Q_PROPERTY(QString cassaPercentuale READ cassaPercentuale NOTIFY percentualiChanged)
    Q_PROPERTY(QString raPercentuale READ raPercentuale NOTIFY percentualiChanged)
    Q_PROPERTY(QString rpPercentuale READ rpPercentuale NOTIFY percentualiChanged)

public:
    static inline const QString STATO_FATTURA = QStringLiteral("fattura");
    static inline const QString TIPO_FATTURA = QStringLiteral("1");
    static inline const QString TIPO_PROFORMA = QStringLiteral("5");
    // The entries of the actions menu, in the menu's order.
    static inline const QString B_CREA_FATTURA = QStringLiteral("bCreaFattura");
    static inline const QString B_ANTEPRIMA = QStringLiteral("bAnteprima");
    static inline const QString B_CANCELLA = QStringLiteral("bCancella");
    static inline const QString B_SALVA = QStringLiteral("bSalva");
    static inline const QString B_ALLEGATI = QStringLiteral("bAllegati");
    static inline const QString B_EMAIL = QStringLiteral("bEmail");
    static inline const QString B_STAMPA = QStringLiteral("bStampa");

    explicit DettaglioFattAttiva(QObject* parent = nullptr);
    DettaglioFattAttiva(QObject* app, const QVariantMap& dati, QObject* parent);

    // The handed record (`dati`) is a row of the document list, or a new record holding only
    // isProforma.
    [[nodiscard]] QString tipodoc() const { return m_tipodoc; }
    [[nodiscard]] QString titolo() const;
    [[nodiscard]] QString labelLiquidato() const;
    [[nodiscard]] QStringList vociMenu() const;
    [[nodiscard]] bool azioniAperte() const { return m_azioniAperte; }
    void setAzioniAperte(bool aperte);
    [[nodiscard]] QString idDocumento() const { return m_idDocumento; }
    [[nodiscard]] QString idPDF() const { return m_idPDF; }
    [[nodiscard]] QString nomePDF() const { return m_nomePDF; }
    [[nodiscard]] QString oldNumDoc() const { return m_oldNumDoc; }
    [[nodiscard]] QString idCliente() const { return m_idCliente; }
    [[nodiscard]] QString ragSociale() const { return m_ragSociale; }
    [[nodiscard]] QString emailCliente() const { return m_emailCliente; }
    [[nodiscard]] QString numero() const { return m_numero; }
    [[nodiscard]] QString dataFattura() const { return m_dataFattura; }
    [[nodiscard]] QString dataScadenza() const { return m_dataScadenza; }
    [[nodiscard]] QString oggetto() const { return m_oggetto; }
    [[nodiscard]] QString nota() const { return m_nota; }
    [[nodiscard]] bool liquidato() const { return m_liquidato; }
    [[nodiscard]] QString idPagamento() const { return m_idPagamento; }
    [[nodiscard]] QString desPagamento() const { return m_desPagamento; }
    [[nodiscard]] RigheDocumentoModel* tabella() const { return m_tabella; }
    [[nodiscard]] QVariantList allegati() const { return m_allegati; }
    [[nodiscard]] QString importoTotale() const { return m_importoTotale; }
    [[nodiscard]] QString inpsImporto() const { return m_inpsImporto; }
    [[nodiscard]] QString cassaImporto() const { return m_cassaImporto; }
    [[nodiscard]] QString imponibile() const { return m_imponibile; }
    [[nodiscard]] QString iva() const { return m_iva; }
    [[nodiscard]] QString raImporto() const { return m_raImporto; }
    [[nodiscard]] QString rpImporto() const { return m_rpImporto; }
    [[nodiscard]] QString totale() const { return m_totale; }
    [[nodiscard]] QString nettoAPagare() const { return m_nettoAPagare; }
    [[nodiscard]] QString inpsPercentuale() const { return m_inpsPercentuale; }
    [[nodiscard]] QString cassaPercentuale() const { return m_cassaPercentuale; }
    [[nodiscard]] QString raPercentuale() const { return m_raPercentuale; }
    [[nodiscard]] QString rpPercentuale() const { return m_rpPercentuale; }

    [[nodiscard]] const Richiesta& xml() const { return m_xml; }
    [[nodiscard]] const Richiesta& xmlNumFattura() const { return m_xmlNumFattura; }
    // Loads, saves and deletions go on `service`; recalculations and the number request each on
    // their own, where the latest request wins.
    [[nodiscard]] Servizio* conteggi() const { return m_conteggi; }
    [[nodiscard]] Servizio* nuovoNumero() const { return m_nuovoNumero; }

    // The first activation prepares the editor: the load of an existing document, or a new one.
    // Later activations (back from a picker, the line entry, the preview, the e-mail or the
    // attachments) prepare nothing, so that unsaved input is never discarded.
    Q_INVOKABLE void init();
    // The object handed back by the view just popped, before the editor becomes active again: a
    // client ("rubricaClienti") or a line ("itemFattura"); anything else changes nothing.
    Q_INVOKABLE void gestioneRitornoVoceDettaglio(const QVariant& ritorno);

    // The client row: the client list as a picker.
    Q_INVOKABLE void scegliCliente();
    // The payment choice picked by the user.
    Q_INVOKABLE void impostaPagamento(const QString& id, const QString& label);
    // A percentage input changed by the user ("inpsPercentuale", "cassaPercentuale",
    // "raPercentuale" or "rpPercentuale"): a value that differs recalculates.
    Q_INVOKABLE void modificaPercentuale(const QString& nome, const QString& valore);

    // Recalculation: the lines and the four percentages go to the service, the totals come back.
    Q_INVOKABLE void aggiornaImporti();
    Q_INVOKABLE void salva();
    Q_INVOKABLE void cancella();
    Q_INVOKABLE void proformaToFattura();
    Q_INVOKABLE void visualizzaAnteprima();
    Q_INVOKABLE void stampa();
    Q_INVOKABLE void inviaEmail();
    Q_INVOKABLE void visualizzaAllegati();

    // The address of the PDF's page picture and the one that prints it; empty without a PDF.
    [[nodiscard]] QString indirizzoAnteprima() const;
    [[nodiscard]] QString indirizzoStampa() const;

signals:
    void tipoChanged();
    void azioniAperteChanged();
    void identitaChanged();
    void clienteChanged();
    void campiChanged();
    void pagamentoChanged();
    void totaliChanged();
    void percentualiChanged();

protected:
    void appImpostata() override;
    void datiImpostati() override;
    [[nodiscard]] QVariantMap modulo() const override;

private:
    void numeroRicevuto(const Risposta& risposta);
    // A request of the document itself (load, save, deletion) on `service`.
    void inviaDocumento(const QString& azione, Servizio::SuRisultato suRisultato);
    // The failure of a request of the document: a refusal shows the service's message (or
    // `rifiuto`), anything else the generic failure.
    void guastoDocumento(const Guasto& guasto, const QString& rifiuto);

    void setTipodoc(const QString& tipodoc);
    void preparaNuovaFattura();
    void getNuovoNumFattura();
    void caricaDati();
    void leggiDocumento(const Elemento& fattura);
    void leggiSalvataggio(const Elemento& fattura);
    void leggiTotali(const Elemento& origine);
    void impostaPercentuali(const QString& inps, const QString& cassa, const QString& ra, const QString& rp);
    void impostaPagamentoDa(const QString& campo, const QString& valore);
    void apri(const QString& vista, const QVariantMap& dati);
    void setIdentita(const QString& idDocumento, const QString& idPDF, const QString& nomePDF);

    Servizio* m_conteggi = nullptr;
    Servizio* m_nuovoNumero = nullptr;
    // `service` and `conteggi` share one request object; the number request has its own.
    Richiesta m_xml;
    Richiesta m_xmlNumFattura;
    bool m_preparato = false;

    QString m_tipodoc = TIPO_FATTURA;
    bool m_azioniAperte = false;
    QString m_idDocumento;
    QString m_idPDF;
    QString m_nomePDF;
    QString m_oldNumDoc;
    QString m_idCliente = QStringLiteral("-1");
    QString m_ragSociale;
    QString m_emailCliente;
    QString m_numero;
    QString m_dataFattura;
    QString m_dataScadenza;
    QString m_oggetto;
    QString m_nota;
    bool m_liquidato = false;
    QString m_idPagamento = QStringLiteral("-1");
    QString m_desPagamento;
    RigheDocumentoModel* m_tabella;
    QVariantList m_allegati;
    QString m_importoTotale;
    QString m_inpsImporto;
    QString m_cassaImporto;
    QString m_imponibile;
    QString m_iva;
    QString m_raImporto;
    QString m_rpImporto;
    QString m_totale;
    QString m_nettoAPagare;
    QString m_inpsPercentuale;
    QString m_cassaPercentuale;
    QString m_raPercentuale;
    QString m_rpPercentuale;
};
