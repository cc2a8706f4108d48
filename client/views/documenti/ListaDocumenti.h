#pragma once

#include "ListaPaginata.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

// The list of the documents of one kind for the selected accounting year: sales invoices,
// proforma, purchase invoices or quotes. It queries on every activation, on Enter in the search
// box and on every change of year; a tap opens the tapped document in its kind's editor, the add
// button a new one. The layout ListaDocumenti.qml draws it, one ListaItem per row.
class ListaDocumenti : public ListaPaginata {
    Q_OBJECT
    // The layout of the same name is the QML type "ListaDocumenti"; the logic takes another name.
    QML_NAMED_ELEMENT(ListaDocumentiLogica)
    Q_PROPERTY(QString tipoDoc READ tipoDoc WRITE setTipoDoc NOTIFY tipoDocChanged)
    Q_PROPERTY(QString customTitle READ customTitle NOTIFY tipoDocChanged)
    Q_PROPERTY(bool cicloAttivo READ cicloAttivo NOTIFY tipoDocChanged)
    Q_PROPERTY(QString nomeNuovo READ nomeNuovo NOTIFY tipoDocChanged)
    Q_PROPERTY(bool apribile READ apribile NOTIFY tipoDocChanged)
    // Whether the list offers importing a received e-invoice (the purchase invoices only).
    Q_PROPERTY(bool importabile READ importabile NOTIFY tipoDocChanged)
    Q_PROPERTY(int selectedIndex READ selectedIndex WRITE setSelectedIndex NOTIFY selectedIndexChanged)

public:
    static inline const QString FATTURA_ATTIVA = QStringLiteral("fatturaAttiva");
    static inline const QString PROFORMA = QStringLiteral("proforma");
    static inline const QString FATTURA_PASSIVA = QStringLiteral("fatturaPassiva");
    static inline const QString PREVENTIVI = QStringLiteral("preventivi");

    // The largest e-invoice file the import sends; a larger one is refused before sending.
    static constexpr qint64 MAX_IMPORTAZIONE = 5 * 1024 * 1024;

    // For the layout: the application and the kind come later, through `app` and `tipoDoc`.
    explicit ListaDocumenti(QObject* parent = nullptr);
    ListaDocumenti(QObject* app, const QString& tipoDoc, QObject* parent);

    // One of the four kinds; any other text is a list that shows and asks nothing.
    [[nodiscard]] QString tipoDoc() const { return m_tipoDoc; }
    void setTipoDoc(const QString& tipoDoc);
    // The title of the shell's bar.
    [[nodiscard]] QString customTitle() const;
    // True for the sales side (sales invoices, proforma, quotes), false for purchase invoices: the
    // rows read their settlement flag accordingly.
    [[nodiscard]] bool cicloAttivo() const;
    // What the add button is called for a screen reader.
    [[nodiscard]] QString nomeNuovo() const;
    // Whether the kind's editor exists: only then do the rows open and the add button show.
    [[nodiscard]] bool apribile() const;
    [[nodiscard]] bool importabile() const;
    // The selected row, -1 for none.
    [[nodiscard]] int selectedIndex() const { return m_selectedIndex; }
    void setSelectedIndex(int riga);

    // What a quote's row says of the proforma or invoice made from it, as in "Convertito in
    // fattura n. 12 del 03/03/2025"; empty for a quote never converted and for any other kind's row.
    Q_INVOKABLE [[nodiscard]] static QString conversione(const QVariantMap& record);

    // Each activation: the query from page 1 and the subscription to the year selector
    // (subscribing again changes nothing).
    Q_INVOKABLE void init();
    // A tap on a row: selects it and opens its record, with `isProforma`, in the kind's editor.
    // A tap that selects no row opens nothing.
    Q_INVOKABLE void apriDocumento(int riga);
    // The add button: clears the selection and opens the kind's editor on a new record that holds
    // only `isProforma`.
    Q_INVOKABLE void nuovoDocumento();

    // "Importa fattura elettronica": the file the user picked on the device (a FatturaPA XML file, or
    // its signed .p7m envelope) goes to the service ("29") as an upload, under the shared waiter.
    // The service creates the purchase invoice: a brief notice names it and the editor opens on
    // it. A refusal shows the service's reason; a file that cannot be read or is larger than
    // MAX_IMPORTAZIONE is refused here, and nothing is sent.
    Q_INVOKABLE void importaFattura(const QUrl& file);

signals:
    void tipoDocChanged();
    void selectedIndexChanged();

protected:
    [[nodiscard]] QString endpoint() const override;
    [[nodiscard]] QString action() const override;
    [[nodiscard]] QString rowElement() const override;
    [[nodiscard]] QStringList parametriRicerca() const override;
    void parametriAggiuntivi(Richiesta& xml) const override;

private:
    struct Tipo;
    [[nodiscard]] static const Tipo* tipoDi(const QString& tipoDoc);
    // Pushes the kind's editor with that record and `isProforma` written into it.
    void apri(QVariantMap record);

    void importata(const Risposta& risposta);
    void avvisa(const QString& testo);

    Servizio* m_importazione = nullptr;
    Richiesta m_xmlImporta;
    QString m_tipoDoc;
    const Tipo* m_tipo = nullptr;
    int m_selectedIndex = -1;
};
