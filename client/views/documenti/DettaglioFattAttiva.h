#pragma once

#include "DettaglioDocumento.h"
#include "Richiesta.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

class Elemento;
class Risposta;

// The editor of one sales invoice or proforma, on the shared document editor: its client (with
// the e-mail address the PDF goes to), the payment method, the next free number asked of the
// service for a new document ("FA19", with today's date and the default payment method), print
// and e-mail of the PDF, a saved invoice's e-invoice file ("FA40") handed to the device, and a
// proforma turned into a new invoice. It loads with "FA10", saves
// with "FA11.1" (the service renders the PDF and may give another number) and deletes with
// "FA12". The layout DettaglioFattAttiva.qml draws it.
class DettaglioFattAttiva : public DettaglioDocumento {
    Q_OBJECT
    // The layout of the same name is the QML type "DettaglioFattAttiva"; the logic takes another name.
    QML_NAMED_ELEMENT(DettaglioFattAttivaLogica)
    Q_PROPERTY(QString idCliente READ idCliente NOTIFY controparteChanged)
    Q_PROPERTY(QString emailCliente READ emailCliente NOTIFY controparteChanged)
    // The payment choice: its myID ("-1" while none is chosen) and the label it shows.
    Q_PROPERTY(QString idPagamento READ idPagamento NOTIFY pagamentoChanged)
    Q_PROPERTY(QString desPagamento READ desPagamento NOTIFY pagamentoChanged)
    Q_PROPERTY(bool pagamentoVisibile READ pagamentoVisibile NOTIFY tipoChanged)

public:
    // The menu entry of the e-invoice file (FatturaPA) of a saved invoice.
    static inline const QString B_FATTURA_ELETTRONICA = QStringLiteral("bFatturaElettronica");

    explicit DettaglioFattAttiva(QObject* parent = nullptr);
    DettaglioFattAttiva(QObject* app, const QVariantMap& dati, QObject* parent);

    // The handed record (`dati`) is a row of the document list, or a new record holding only
    // isProforma.
    [[nodiscard]] QString titolo() const override;
    [[nodiscard]] QString labelLiquidato() const override;
    [[nodiscard]] QStringList vociMenu() const override;
    [[nodiscard]] QString idCliente() const { return idControparte(); }
    [[nodiscard]] QString emailCliente() const { return m_emailCliente; }
    [[nodiscard]] QString idPagamento() const { return m_idPagamento; }
    [[nodiscard]] QString desPagamento() const { return m_desPagamento; }
    // Whether the payment method shows (and can be chosen).
    [[nodiscard]] virtual bool pagamentoVisibile() const { return true; }

    [[nodiscard]] const Richiesta& xmlNumFattura() const { return m_xmlNumFattura; }
    // The number request, where the latest request wins.
    [[nodiscard]] Servizio* nuovoNumero() const { return m_nuovoNumero; }

    void esegui(const QString& voce) override;
    // The client row: the client list as a picker.
    Q_INVOKABLE void scegliCliente() { scegliControparte(); }
    // The payment choice picked by the user.
    Q_INVOKABLE void impostaPagamento(const QString& id, const QString& label);

    // Only while its entry is in the menu: a proforma becomes a new invoice.
    Q_INVOKABLE void proformaToFattura();
    Q_INVOKABLE void stampa();
    Q_INVOKABLE void inviaEmail();
    // The saved invoice as its e-invoice file, made by the service and handed to the device's
    // share (on the desktop, kept in the downloads); the box says where, or what is missing.
    Q_INVOKABLE void fatturaElettronica();

    // The address that prints the PDF; empty without a PDF.
    [[nodiscard]] QString indirizzoStampa() const;

signals:
    void pagamentoChanged();

protected:
    void appImpostata() override;

    [[nodiscard]] const Controparte& controparte() const override;
    [[nodiscard]] QString tipoIniziale() const override;
    [[nodiscard]] const Azioni& azioni() const override;
    // Whether a loaded document's payment method is shown.
    [[nodiscard]] virtual bool pagamentoDalDocumento() const { return true; }
    void preparaNuovo() override;
    void leggiDocumento(const Elemento& documento) override;
    [[nodiscard]] QVariantMap campiPropri() const override;
    void controparteScelta(const QVariantMap& contatto) override;
    [[nodiscard]] QVariantMap datiAllegati() const override;

    // The document becomes a new one of kind `tipo`: the next save creates it, with new lines,
    // the profile's percentages, a new number, today's date and the default payment method; the
    // client, subject, lines, totals and settled switch stay. The old document is left as it is.
    void converti(const QString& tipo);

private:
    void getNuovoNumFattura();
    void numeroRicevuto(const Elemento& documento);
    void impostaPagamentoDa(const QString& campo, const QString& valore);
    void fileRicevuto(const Elemento& file);

    Servizio* m_nuovoNumero = nullptr;
    // The number request's own request object.
    Richiesta m_xmlNumFattura;
    // The e-invoice request's own request object, apart from the document's.
    Richiesta m_xmlFatturaElettronica;
    QString m_emailCliente;
    QString m_idPagamento = QStringLiteral("-1");
    QString m_desPagamento;
};
