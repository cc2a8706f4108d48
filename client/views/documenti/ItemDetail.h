#pragma once

#include "Schermata.h"

#include <QObject>
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

// The line entry: creates or edits one line of a document and hands it back to the editor that
// pushed it as an "itemFattura" object (an empty object when the user cancels or goes back). The
// line's total is the only figure it computes. It stays alive while the price list above it is
// used as a picker, so what the user typed survives the pick. Going back loses what was typed:
// its unsaved changes are what differs from the line as handed or the new line, and the content
// stack asks about them before the user's Back (its own cancel control asks nothing: it is the
// user's choice to drop the line). The layout ItemDetail.qml creates it with the application and
// the handed record.
class ItemDetail : public Schermata {
    Q_OBJECT
    // The layout of the same name is the QML type "ItemDetail"; the logic takes another name.
    QML_NAMED_ELEMENT(ItemDetailLogica)
    Q_PROPERTY(QString titolo READ titolo NOTIFY datiChanged)
    Q_PROPERTY(QString myID READ myID NOTIFY myIDChanged)
    // The description (the text area `testo`), handed back as `nota`.
    Q_PROPERTY(QString testo READ testo WRITE setTesto NOTIFY testoChanged)
    Q_PROPERTY(QString idListino READ idListino NOTIFY listinoChanged)
    Q_PROPERTY(QString desListino READ desListino NOTIFY listinoChanged)
    Q_PROPERTY(QString importoUnitario READ importoUnitario WRITE setImportoUnitario NOTIFY importoUnitarioChanged)
    Q_PROPERTY(QString quantita READ quantita WRITE setQuantita NOTIFY quantitaChanged)
    Q_PROPERTY(QString sconto READ sconto WRITE setSconto NOTIFY scontoChanged)
    Q_PROPERTY(QString importo READ importo NOTIFY importoChanged)
    // The VAT choice `iva`: the entries it offers, its `myID` ("-1" while nothing is chosen) and
    // the label it shows.
    Q_PROPERTY(QVariantList ivaXCombo READ ivaXCombo NOTIFY ivaXComboChanged)
    Q_PROPERTY(QString idIva READ idIva NOTIFY ivaChanged)
    Q_PROPERTY(QString desIva READ desIva NOTIFY ivaChanged)
    // The taxable switch `imponibile`.
    Q_PROPERTY(bool imponibile READ imponibile WRITE setImponibile NOTIFY imponibileChanged)

public:
    static inline const QString NESSUNA_IVA = QStringLiteral("-1");
    // The picker of the price list, and the kind of the entry it hands back.
    static inline const QString VISTA_LISTINO = QStringLiteral("ListinoLista");
    static inline const QString TIPOLOGIA_LISTINO = QStringLiteral("listino");
    static inline const QString MSG_IVA_OBBLIGATORIA = QStringLiteral("Il campo IVA è obbligatorio");

    explicit ItemDetail(QObject* parent = nullptr);

    // The handed record (`dati`) is the line to edit; an empty map for a new line.

    [[nodiscard]] QString titolo() const;
    [[nodiscard]] QString myID() const { return m_myID; }
    [[nodiscard]] QString testo() const { return m_testo; }
    void setTesto(const QString& testo);
    [[nodiscard]] QString idListino() const { return m_idListino; }
    [[nodiscard]] QString desListino() const { return m_desListino; }
    [[nodiscard]] QString importoUnitario() const { return m_importoUnitario; }
    // The three figures are the user's edits: each one computes the total again.
    void setImportoUnitario(const QString& valore);
    [[nodiscard]] QString quantita() const { return m_quantita; }
    void setQuantita(const QString& valore);
    [[nodiscard]] QString sconto() const { return m_sconto; }
    void setSconto(const QString& valore);
    // The total as plain text with two decimals; empty while an operand is no figure.
    [[nodiscard]] QString importo() const { return m_importo; }
    [[nodiscard]] QVariantList ivaXCombo() const { return m_ivaXCombo; }
    [[nodiscard]] QString idIva() const { return m_idIva; }
    [[nodiscard]] QString desIva() const { return m_desIva; }
    [[nodiscard]] bool imponibile() const { return m_imponibile; }
    void setImponibile(bool imponibile);
    [[nodiscard]] bool annullato() const { return m_annullato; }

    // Each activation. The first one fills the form from the handed record, or with the values of
    // a new line; the later ones are returns from the price-list picker, which must not undo what
    // the user typed, so they change nothing.
    Q_INVOKABLE void init();
    // The user picked an entry of the VAT choice.
    Q_INVOKABLE void scegliIva(const QString& data, const QString& label);
    // The price-list row: pushes the price list as a picker. False when the content stack has no
    // such view.
    Q_INVOKABLE bool apriListino();
    // The price-list link's clear control.
    Q_INVOKABLE void cancellaListino();
    // Confirm: without a VAT rate an OK box titled "Info" asks for one and the view stays;
    // otherwise the view pops and hands back the line.
    Q_INVOKABLE void conferma();
    // Cancel: the view pops and hands back an empty object.
    Q_INVOKABLE void annulla();

    // What the content stack hands the editor below on pop: the "itemFattura" object after a
    // confirmation, an empty object otherwise.
    Q_INVOKABLE [[nodiscard]] QVariant createReturnObject() const;
    // What the view above handed back on its pop, before this view's init. A "listino" entry fills
    // the description, the price, the VAT rate and the price-list link; the discount becomes 0;
    // anything else changes nothing.
    Q_INVOKABLE void gestioneRitornoDettaglio(const QVariant& ritorno);

signals:
    void myIDChanged();
    void testoChanged();
    void listinoChanged();
    void importoUnitarioChanged();
    void quantitaChanged();
    void scontoChanged();
    void importoChanged();
    void ivaXComboChanged();
    void ivaChanged();
    void imponibileChanged();

protected:
    [[nodiscard]] QVariantMap modulo() const override;

private:
    void prepara();
    void calcolaImporto();
    // The VAT choice on the entry whose `data` is `id` (the last one, when several are); empty
    // ("-1") when none is.
    void preimpostaIva(const QString& id);
    void setIva(const QString& id, const QString& label);
    void setListino(const QString& id, const QString& descrizione);
    void setImporto(const QString& importo);
    bool setCampo(QString& campo, const QString& valore, void (ItemDetail::*segnale)());

    bool m_preparato = false;
    bool m_annullato = true;
    QString m_myID = QStringLiteral("0");
    QString m_testo;
    QString m_idListino = QStringLiteral("-1");
    QString m_desListino;
    QString m_importoUnitario;
    QString m_quantita;
    QString m_sconto;
    QString m_importo;
    QVariantList m_ivaXCombo;
    QString m_idIva = NESSUNA_IVA;
    QString m_desIva;
    bool m_imponibile = true;
};
