#pragma once

#include "FormatoRighe.h"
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

class Elemento;

// What the document editors share (sales invoice and proforma, quote, purchase invoice): the
// preparation on the first activation only (the load of an existing document, or a new one), the
// counterparty picked from the address book, number, dates, subject, settled switch, the lines
// with the service's recalculation of the totals (only the latest counts) and the four percentages
// behind them, the note, the save with its checks in order and the shell's brief notice, the
// deletion behind its question, the preview of the PDF and the attachments. An editor states only
// what sets it apart: its actions, the answer element of its document, its counterparty, the order
// of its line fields, how a new document starts and what else it reads and sends. The editors
// stay alive while the views they open cover them, so what the user typed survives them; their
// unsaved changes are what differs from the document as loaded, saved or prepared new (the totals
// are the service's and do not count). The shared layout EditorDocumento.qml draws them.
class DettaglioDocumento : public Schermata {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Each editor creates its own logic")
    Q_PROPERTY(QString tipodoc READ tipodoc NOTIFY tipoChanged)
    Q_PROPERTY(QString titolo READ titolo NOTIFY tipoChanged)
    Q_PROPERTY(QString labelLiquidato READ labelLiquidato NOTIFY tipoChanged)
    Q_PROPERTY(QStringList vociMenu READ vociMenu NOTIFY tipoChanged)
    // The counterparty's caption: "Cliente" or "Fornitore".
    Q_PROPERTY(QString nomeControparte READ nomeControparte CONSTANT)
    Q_PROPERTY(bool azioniAperte READ azioniAperte WRITE setAzioniAperte NOTIFY azioniAperteChanged)
    Q_PROPERTY(QString idDocumento READ idDocumento NOTIFY identitaChanged)
    Q_PROPERTY(QString idPDF READ idPDF NOTIFY identitaChanged)
    Q_PROPERTY(QString nomePDF READ nomePDF NOTIFY identitaChanged)
    Q_PROPERTY(QString oldNumDoc READ oldNumDoc NOTIFY identitaChanged)
    // The counterparty's address-book id ("-1" while none is chosen) and name.
    Q_PROPERTY(QString idControparte READ idControparte NOTIFY controparteChanged)
    Q_PROPERTY(QString ragSociale READ ragSociale NOTIFY controparteChanged)
    // The fields the user types or picks; the layout writes them back as they change.
    Q_PROPERTY(QString numero MEMBER m_numero NOTIFY campiChanged)
    Q_PROPERTY(QString dataFattura MEMBER m_dataFattura NOTIFY campiChanged)
    Q_PROPERTY(QString dataScadenza MEMBER m_dataScadenza NOTIFY campiChanged)
    Q_PROPERTY(QString oggetto MEMBER m_oggetto NOTIFY campiChanged)
    Q_PROPERTY(QString nota MEMBER m_nota NOTIFY campiChanged)
    Q_PROPERTY(bool liquidato MEMBER m_liquidato NOTIFY campiChanged)
    // The line table, which opens the line entry and asks before removing a line.
    Q_PROPERTY(RigheDocumentoModel* tabella READ tabella CONSTANT)
    // The totals panel, as the service sends it; nettoAPagare is what the counterparty pays.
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
    // Document type codes, sent as `tipodoc` (and `tipoDoc` with a number request).
    static inline const QString TIPO_FATTURA = QStringLiteral("1");
    static inline const QString TIPO_PROFORMA = QStringLiteral("5");
    static inline const QString TIPO_PREVENTIVO = QStringLiteral("6");
    // The entries of the actions menu; each editor lists its own, in its menu's order.
    static inline const QString B_CREA_PROFORMA = QStringLiteral("bCreaProforma");
    static inline const QString B_CREA_FATTURA = QStringLiteral("bCreaFattura");
    static inline const QString B_ANTEPRIMA = QStringLiteral("bAnteprima");
    static inline const QString B_CANCELLA = QStringLiteral("bCancella");
    static inline const QString B_SALVA = QStringLiteral("bSalva");
    static inline const QString B_ALLEGATI = QStringLiteral("bAllegati");
    static inline const QString B_EMAIL = QStringLiteral("bEmail");
    static inline const QString B_STAMPA = QStringLiteral("bStampa");

    explicit DettaglioDocumento(QObject* parent = nullptr);

    [[nodiscard]] QString tipodoc() const { return m_tipodoc; }
    [[nodiscard]] virtual QString titolo() const = 0;
    [[nodiscard]] virtual QString labelLiquidato() const = 0;
    [[nodiscard]] virtual QStringList vociMenu() const = 0;
    [[nodiscard]] QString nomeControparte() const { return controparte().nome; }
    [[nodiscard]] bool azioniAperte() const { return m_azioniAperte; }
    void setAzioniAperte(bool aperte);
    [[nodiscard]] QString idDocumento() const { return m_idDocumento; }
    [[nodiscard]] QString idPDF() const { return m_idPDF; }
    [[nodiscard]] QString nomePDF() const { return m_nomePDF; }
    [[nodiscard]] QString oldNumDoc() const { return m_oldNumDoc; }
    [[nodiscard]] QString idControparte() const { return m_idControparte; }
    [[nodiscard]] QString ragSociale() const { return m_ragSociale; }
    [[nodiscard]] QString numero() const { return m_numero; }
    [[nodiscard]] QString dataFattura() const { return m_dataFattura; }
    [[nodiscard]] QString dataScadenza() const { return m_dataScadenza; }
    [[nodiscard]] QString oggetto() const { return m_oggetto; }
    [[nodiscard]] QString nota() const { return m_nota; }
    [[nodiscard]] bool liquidato() const { return m_liquidato; }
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
    // Loads, saves and deletions go on `service`; recalculations on their own, where the latest
    // request wins.
    [[nodiscard]] Servizio* conteggi() const { return m_conteggi; }

    // The first activation prepares the editor: the load of an existing document, or a new one.
    // Later activations (back from a picker, the line entry, the preview or any other view it
    // opened) prepare nothing, so that unsaved input is never discarded.
    Q_INVOKABLE void init();
    // The object handed back by the view just popped, before the editor becomes active again: a
    // counterparty of the editor's kind or a line ("itemFattura"); anything else changes nothing.
    Q_INVOKABLE void gestioneRitornoVoceDettaglio(const QVariant& ritorno);
    // An entry of the actions menu, which closes before the entry acts.
    Q_INVOKABLE virtual void esegui(const QString& voce);

    // The counterparty row: the address book's clients or suppliers as a picker.
    Q_INVOKABLE void scegliControparte();
    // A percentage input changed by the user ("inpsPercentuale", "cassaPercentuale",
    // "raPercentuale" or "rpPercentuale"): a value that differs recalculates.
    Q_INVOKABLE void modificaPercentuale(const QString& nome, const QString& valore);

    // Recalculation: the lines and the four percentages go to the service, the totals come back.
    Q_INVOKABLE void aggiornaImporti();
    Q_INVOKABLE void salva();
    Q_INVOKABLE void cancella();
    Q_INVOKABLE void visualizzaAnteprima();
    Q_INVOKABLE void visualizzaAllegati();

    // The address of the PDF's page picture; empty without a PDF.
    [[nodiscard]] QString indirizzoAnteprima() const;

signals:
    void tipoChanged();
    void azioniAperteChanged();
    void identitaChanged();
    void controparteChanged();
    void campiChanged();
    void totaliChanged();
    void percentualiChanged();

protected:
    // The editor's counterparty: who it is, where it is picked, how the document names it.
    struct Controparte {
        QString nome; // the caption, "Cliente"
        QString vista; // the address book's picker, "RubricaClientiLista"
        QString tipologia; // the kind of the picker's returned object, "rubricaClienti"
        QString elementoId; // its id in the document and in the save, "destinatarioIdRubrica"
        QString elementoNome; // its name in the loaded document, "destinatario"
        QString parametroConteggi; // its id in the recalculation (and the save), "idDestinatario"
        QString obbligatoria; // what a save without one says
    };
    [[nodiscard]] virtual const Controparte& controparte() const = 0;
    // The type code the editor starts with (from the handed record); empty for none.
    [[nodiscard]] virtual QString tipoIniziale() const = 0;
    // The action codes of the document's operations, as the editor's kind is now.
    struct Azioni {
        QString carica;
        QString salva;
        QString cancella;
        QString numero; // the next free number; empty where the number is the user's
    };
    [[nodiscard]] virtual const Azioni& azioni() const = 0;
    // The answer element that carries the document, in the answer to that action.
    [[nodiscard]] virtual QString elementoDocumento(const QString& azione) const;
    // The settled flag's name in the document and in the save.
    [[nodiscard]] virtual QString campoLiquidato() const;
    [[nodiscard]] virtual FormatoRighe::Ordine ordineRighe() const { return FormatoRighe::Vendita; }
    // Whether the service assigns the number: the save answer's number is shown then, with a
    // message when it is not the one sent.
    [[nodiscard]] virtual bool numeroDalServizio() const { return true; }
    // A new document, as the editor prepares it (in its form state, before the form is fixed).
    virtual void preparaNuovo() = 0;
    // Reads a loaded document; an editor that reads more calls this first.
    virtual void leggiDocumento(const Elemento& documento);
    // The editor's own fields beside the shared ones, by their parameter's name: each is sent with
    // a save and counts in the form's unsaved changes.
    [[nodiscard]] virtual QVariantMap campiPropri() const { return {}; }
    // Parameters a save sends beside the form, by name, that are no field of it and so no unsaved
    // change: an empty value clears the parameter, so that a later save does not carry it.
    [[nodiscard]] virtual QVariantMap parametriSalvataggio() const { return {}; }
    // The picked counterparty; an editor that keeps more of it calls this first.
    virtual void controparteScelta(const QVariantMap& contatto);
    // What the attachment list is handed.
    [[nodiscard]] virtual QVariantMap datiAllegati() const;

    void appImpostata() override;
    void datiImpostati() override;
    [[nodiscard]] QVariantMap modulo() const override;

    void setTipodoc(const QString& tipodoc);
    // The editor has been prepared (its first activation is over).
    [[nodiscard]] bool preparato() const { return m_preparato; }
    void setIdentita(const QString& idDocumento, const QString& idPDF, const QString& nomePDF);
    // The document as the service will take it again: no id, no PDF, no attachments, every line
    // new (a conversion into another kind of document).
    void rendiNuovo();
    void impostaPercentuali(const QString& inps, const QString& cassa, const QString& ra, const QString& rp);
    // Pushes a view onto the content stack; a view it does not know opens nothing.
    void apri(const QString& vista, const QVariantMap& dati);
    // The failure of a request of the document: a refusal shows the service's message (or
    // `rifiuto`), anything else the generic failure.
    void guastoDocumento(const Guasto& guasto, const QString& rifiuto);

    QString m_numero;
    QString m_dataFattura;
    QString m_dataScadenza;
    QString m_oggetto;
    QString m_nota;
    bool m_liquidato = false;

private:
    // A request of the document itself (load, save, deletion) on `service`.
    void inviaDocumento(const QString& azione, Servizio::SuRisultato suRisultato);
    void caricaDati();
    void leggiSalvataggio(const Elemento& documento);
    void leggiTotali(const Elemento& origine);

    Servizio* m_conteggi = nullptr;
    // `service` and `conteggi` share one request object.
    Richiesta m_xml;
    bool m_preparato = false;

    QString m_tipodoc;
    bool m_azioniAperte = false;
    QString m_idDocumento;
    QString m_idPDF;
    QString m_nomePDF;
    QString m_oldNumDoc;
    QString m_idControparte = QStringLiteral("-1");
    QString m_ragSociale;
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
