#pragma once

#include "Richiesta.h"
#include "Schermata.h"

#include <QObject>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

// The document templates of one kind ("1" invoices, "6" quotes, the handed `tipoDoc`), in one
// list the service sends whole ("TP04"): queried on every activation, waiting with a busy
// indicator in place of the rows. A row opens the template's sample page. A failure shows the
// list (with nothing in it) and the failure.
class TemplateLista : public Schermata {
    Q_OBJECT
    // The layout of the same name is the QML type "TemplateLista"; the logic takes another name.
    QML_NAMED_ELEMENT(TemplateListaLogica)
    Q_PROPERTY(QString customTitle READ customTitle NOTIFY customTitleChanged)
    Q_PROPERTY(QVariantList lista READ lista NOTIFY listaChanged)

public:
    static inline const QString STATO_LISTA = QStringLiteral("list");
    static inline const QString TIPO_FATTURA = QStringLiteral("1");
    static inline const QString TIPO_PREVENTIVO = QStringLiteral("6");

    explicit TemplateLista(QObject* parent = nullptr);

    [[nodiscard]] QString tipoDoc() const;
    [[nodiscard]] QString customTitle() const { return m_customTitle; }
    // The templates as the service sent them: `id`, `idTipoDocumento`, `nome`, `descrizione`,
    // `predefinito`.
    [[nodiscard]] QVariantList lista() const { return m_lista; }
    [[nodiscard]] const Richiesta& xml() const { return m_xml; }

    Q_INVOKABLE void init();
    // A row tapped: its sample page, on the content stack without a transition.
    Q_INVOKABLE void listChangeHandler(int riga);

signals:
    void customTitleChanged();
    void listaChanged();

private:
    // The answer element of the list's kind.
    [[nodiscard]] QString elemento() const;

    Richiesta m_xml;
    QString m_customTitle;
    QVariantList m_lista;
};
