#pragma once

#include "Richiesta.h"
#include "Schermata.h"

#include <QObject>
#include <QString>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <functional>

class Risposta;

// The payment method editor: a method's name (`descrizione`), its text (`testo`) and whether new
// documents preselect it (`isDefault`). A new method starts with an empty name and the
// bank-transfer template. A save ("UT60.01", with the shell's brief notice) keeps the editor open:
// the id the service gave (`idSaved`) goes into `id_mod`, so a further save updates the same
// method. A deletion ("UT60.02", after a yes) goes back to the list. Every accepted answer carries
// the user's methods, which replace the session's list that the document editors offer. A method
// of another owner is read-only: its fields are disabled, a notice says why, and neither a save
// nor a deletion is sent.
class PagamentoDettaglio : public Schermata {
    Q_OBJECT
    // The layout of the same name is the QML type "PagamentoDettaglio"; the logic takes another name.
    QML_NAMED_ELEMENT(PagamentoDettaglioLogica)
    Q_PROPERTY(QString descrizione MEMBER m_descrizione NOTIFY campiChanged)
    Q_PROPERTY(QString testo MEMBER m_testo NOTIFY campiChanged)
    Q_PROPERTY(bool isDefault MEMBER m_isDefault NOTIFY campiChanged)
    // The method's id as text; empty for a method not yet saved.
    Q_PROPERTY(QString id_mod READ id_mod NOTIFY identitaChanged)
    // Set once a deletion has been sent (cleared again if it fails).
    Q_PROPERTY(bool cancelCammand READ cancelCammand NOTIFY identitaChanged)
    // The method belongs to another owner: the form only shows it.
    Q_PROPERTY(bool soloLettura READ soloLettura NOTIFY identitaChanged)
    // A save can be sent: the method is the user's own.
    Q_PROPERTY(bool salvabile READ salvabile NOTIFY identitaChanged)
    // Only a method of the user's that the service holds can be deleted.
    Q_PROPERTY(bool cancellabile READ cancellabile NOTIFY identitaChanged)
    // The default can be given to this method: it is the user's own and not already the default
    // the service holds (the default moves only by giving it to another method).
    Q_PROPERTY(bool defaultModificabile READ defaultModificabile NOTIFY identitaChanged)
    // The notice shown above a method of another owner.
    Q_PROPERTY(QString msgText READ msgText CONSTANT)
    // The actions drop-down (`myCB`: save, delete) in the action bar.
    Q_PROPERTY(bool azioniAperte READ azioniAperte WRITE setAzioniAperte NOTIFY azioniAperteChanged)

public:
    static inline const QString STATO_FORM = QStringLiteral("form");
    // The text a new method starts with: four lines, no line feed after the last.
    static inline const QString TESTO_NUOVO
        = QStringLiteral("Pagamento da bonificare su:\nIntesto a:\nIndirizzo:\nIBAN:");
    static inline const QString MSG_SOLO_LETTURA
        = QStringLiteral("Questa modalità di pagamento appartiene a un altro profilo: puoi consultarla e "
                         "usarla nei documenti, ma non modificarla né eliminarla.");
    static inline const QString DOMANDA_CANCELLAZIONE = QStringLiteral("Vuoi procedere con la cancellazione?");

    explicit PagamentoDettaglio(QObject* parent = nullptr);

    // Whether a method record belongs to an owner other than the profile `idProfilo`; a record
    // without an owner counts as another's.
    [[nodiscard]] static bool diAltroProprietario(const QVariantMap& record, const QString& idProfilo);

    [[nodiscard]] QString id_mod() const { return m_idMod; }
    [[nodiscard]] bool cancelCammand() const { return m_cancelCammand; }
    [[nodiscard]] bool soloLettura() const { return m_soloLettura; }
    [[nodiscard]] bool salvabile() const { return !m_soloLettura; }
    [[nodiscard]] bool cancellabile() const { return !m_soloLettura && !m_idMod.isEmpty(); }
    [[nodiscard]] bool defaultModificabile() const { return !m_soloLettura && !m_defaultSalvato; }
    [[nodiscard]] QString msgText() const { return MSG_SOLO_LETTURA; }
    [[nodiscard]] bool azioniAperte() const { return m_azioniAperte; }
    void setAzioniAperte(bool aperte);
    [[nodiscard]] QString descrizione() const { return m_descrizione; }
    [[nodiscard]] QString testo() const { return m_testo; }
    [[nodiscard]] bool isDefault() const { return m_isDefault; }

    [[nodiscard]] const Richiesta& xmlModPagamento() const { return m_xml; }

    // The first activation fills the form from the handed record, or with the new method's
    // template; later ones leave what the user typed.
    Q_INVOKABLE void init();
    Q_INVOKABLE void salva();
    // Asks first; only yes sends the deletion.
    Q_INVOKABLE void cancella();

signals:
    void campiChanged();
    void identitaChanged();
    void azioniAperteChanged();

protected:
    [[nodiscard]] QVariantMap modulo() const override;

private:
    // Sends one of the method's actions; `fatto` runs on an answer that carries the user's methods,
    // after they have replaced the session's list. On a failure (a fault, a refusal or an answer of
    // another code) `fallito` runs, then the shared failure path shows why.
    void inviaAzione(
        const QString& azione, std::function<void(const Risposta&)> fatto, std::function<void()> fallito = {});
    // The form from a method record as the service holds it.
    void riempi(const QVariantMap& record);
    void setIdMod(const QString& id);
    void setCancelCammand(bool inviata);

    Richiesta m_xml;
    QString m_descrizione;
    QString m_testo;
    bool m_isDefault = false;
    QString m_idMod;
    bool m_cancelCammand = false;
    bool m_soloLettura = false;
    bool m_defaultSalvato = false; // the service holds this method as the default
    bool m_azioniAperte = false;
    bool m_pronto = false;
};
