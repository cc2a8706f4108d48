#pragma once

#include "Richiesta.h"
#include "Schermata.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

class Elemento;
class Risposta;

// The billing profile: the user's business identity on documents (company name, tax numbers,
// office, contacts, profession, default VAT rate, the default withholdings and contributions, a
// note) and the logo. It loads the stored profile ("UT64") each time it becomes active; picking a
// profession fills in its defaults; the save ("UT61") sends the whole form, and the stored profile
// it answers with becomes the session's user record, so a new document starts with its figures.
// Opened right after a sign-in without a company name, it keeps the user on it until saved. The
// logo is replaced on its own, by a picture picked on the device and uploaded at once ("88").
class ProfiloFatturazioneView : public Schermata {
    Q_OBJECT
    // The layout of the same name is the QML type "ProfiloFatturazioneView".
    QML_NAMED_ELEMENT(ProfiloFatturazioneViewLogica)
    Q_PROPERTY(bool isFirstView READ isFirstView NOTIFY datiChanged)
    // The logo's address for direct loading; empty while the profile has none.
    Q_PROPERTY(QString indirizzoLogo READ indirizzoLogo NOTIFY logoChanged)
    // A new logo is on its way to the service.
    Q_PROPERTY(bool caricamentoLogo READ caricamentoLogo NOTIFY caricamentoLogoChanged)
    Q_PROPERTY(QString ragSociale MEMBER m_ragSociale NOTIFY campiChanged)
    Q_PROPERTY(QString piva MEMBER m_piva NOTIFY campiChanged)
    Q_PROPERTY(QString codFiscale MEMBER m_codFiscale NOTIFY campiChanged)
    Q_PROPERTY(QString ufficioIndirizzo MEMBER m_ufficioIndirizzo NOTIFY campiChanged)
    Q_PROPERTY(QString ufficioCap MEMBER m_ufficioCap NOTIFY campiChanged)
    Q_PROPERTY(QString ufficioCitta MEMBER m_ufficioCitta NOTIFY campiChanged)
    Q_PROPERTY(QString ufficioPaese MEMBER m_ufficioPaese NOTIFY campiChanged)
    Q_PROPERTY(QString telefono MEMBER m_telefono NOTIFY campiChanged)
    Q_PROPERTY(QString fax MEMBER m_fax NOTIFY campiChanged)
    Q_PROPERTY(QString email MEMBER m_email NOTIFY campiChanged)
    Q_PROPERTY(QString web MEMBER m_web NOTIFY campiChanged)
    // The two choices: the chosen entry's id ("-1": none) and its label.
    Q_PROPERTY(QString idProfessione READ idProfessione NOTIFY campiChanged)
    Q_PROPERTY(QString desProfessione READ desProfessione NOTIFY campiChanged)
    Q_PROPERTY(QString ivaID READ ivaID NOTIFY campiChanged)
    Q_PROPERTY(QString desIva READ desIva NOTIFY campiChanged)
    Q_PROPERTY(QString raPercentuale MEMBER m_raPercentuale NOTIFY campiChanged)
    Q_PROPERTY(QString raPercImponibile MEMBER m_raPercImponibile NOTIFY campiChanged)
    Q_PROPERTY(QString cassaPercentuale MEMBER m_cassaPercentuale NOTIFY campiChanged)
    Q_PROPERTY(QString cassaDescrizione MEMBER m_cassaDescrizione NOTIFY campiChanged)
    Q_PROPERTY(QString inpsPercentuale MEMBER m_inpsPercentuale NOTIFY campiChanged)
    Q_PROPERTY(QString inpsDescrizione MEMBER m_inpsDescrizione NOTIFY campiChanged)
    Q_PROPERTY(QString rpPercentuale MEMBER m_rpPercentuale NOTIFY campiChanged)
    Q_PROPERTY(QString rpDescrizione MEMBER m_rpDescrizione NOTIFY campiChanged)
    Q_PROPERTY(QString rpMassimale MEMBER m_rpMassimale NOTIFY campiChanged)
    Q_PROPERTY(QString bolloImporto MEMBER m_bolloImporto NOTIFY campiChanged)
    Q_PROPERTY(QString bolloSoglia MEMBER m_bolloSoglia NOTIFY campiChanged)
    Q_PROPERTY(QString nota MEMBER m_nota NOTIFY campiChanged)

public:
    static inline const QString STATO_FORM = QStringLiteral("form");
    // The load never arrived: no form to edit (an empty one saved would blank the profile).
    static inline const QString STATO_GUASTO = QStringLiteral("guasto");
    // The largest picture the logo upload sends, as the service takes it.
    static constexpr qint64 MAX_LOGO = 5 * 1024 * 1024;
    // The text fields, each a property of this name that the load fills from the `profilo` child
    // and the save sends under the same name.
    static const QStringList CAMPI_TESTO;
    // The eleven withholding and contribution fields a profession's defaults overwrite, each with
    // the name of the default in the profession's entry.
    static const QList<std::pair<QString, QString>> DEFAULT_PROFESSIONE;
    // Every parameter of the save, in the order of the form.
    static const QStringList PARAMETRI;

    explicit ProfiloFatturazioneView(QObject* parent = nullptr);

    [[nodiscard]] bool isFirstView() const;
    [[nodiscard]] bool senzaIndietro() const override { return isFirstView(); }
    [[nodiscard]] QString indirizzoLogo() const;
    [[nodiscard]] bool caricamentoLogo() const { return m_caricamentoLogo; }
    [[nodiscard]] QString idProfessione() const { return m_idProfessione; }
    [[nodiscard]] QString desProfessione() const { return m_desProfessione; }
    [[nodiscard]] QString ivaID() const { return m_ivaID; }
    [[nodiscard]] QString desIva() const { return m_desIva; }
    [[nodiscard]] QString regimeFiscale() const { return m_regimeFiscale; }
    // A field of the form by its parameter's name; empty for a name that is none.
    [[nodiscard]] QString campo(const QString& nome) const;

    [[nodiscard]] const Richiesta& xml() const { return m_xml; }

    // Each activation: loads the stored profile.
    Q_INVOKABLE void init();
    // The user picked a profession in its combo: its defaults overwrite the eleven fields, and its
    // VAT rate the default one when that rate is in the list.
    Q_INVOKABLE void scegliProfessione(const QString& id);
    Q_INVOKABLE void scegliIva(const QString& id, const QString& label);
    Q_INVOKABLE void salva();
    // The picture the user picked on the device becomes the logo: a PNG or JPEG (told by its first
    // bytes) of at most MAX_LOGO goes to the service as the upload's `Filedata`, under the shared
    // waiter; anything else is refused here and nothing is sent. Accepted, the logo shows again
    // from its new address and a brief notice says so; refused, the service's reason shows and the
    // logo stays as it was. The form's unsaved fields are not touched either way.
    Q_INVOKABLE void caricaLogo(const QUrl& file);

signals:
    void campiChanged();
    void logoChanged();
    void caricamentoLogoChanged();

protected:
    [[nodiscard]] QVariantMap modulo() const override;

private:
    void riempi(const Elemento& profilo);
    void setIdLogo(const QString& idLogo);
    void setCaricamentoLogo(bool caricamento);
    void logoCaricato(const Risposta& risposta);
    void setCampo(const QString& nome, const QString& valore);
    // The last entry of the list whose `data` is `id`; an empty map when none is.
    [[nodiscard]] static QVariantMap voce(const QVariantList& lista, const QString& id);

    Richiesta m_carica;
    Richiesta m_xml;
    Richiesta m_xmlLogo;
    QString m_idLogo;
    bool m_caricamentoLogo = false;
    QString m_regimeFiscale;

    QString m_ragSociale;
    QString m_piva;
    QString m_codFiscale;
    QString m_ufficioIndirizzo;
    QString m_ufficioCap;
    QString m_ufficioCitta;
    QString m_ufficioPaese;
    QString m_telefono;
    QString m_fax;
    QString m_email;
    QString m_web;
    QString m_idProfessione = QStringLiteral("-1");
    QString m_desProfessione;
    QString m_ivaID = QStringLiteral("-1");
    QString m_desIva;
    QString m_raPercentuale;
    QString m_raPercImponibile;
    QString m_cassaPercentuale;
    QString m_cassaDescrizione;
    QString m_inpsPercentuale;
    QString m_inpsDescrizione;
    QString m_rpPercentuale;
    QString m_rpDescrizione;
    QString m_rpMassimale;
    QString m_bolloImporto;
    QString m_bolloSoglia;
    QString m_nota;
};
