#pragma once

#include "Richiesta.h"
#include "Schermata.h"

#include <QObject>
#include <QString>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

// The user's payment methods, in one list the service sends whole ("UT60.03"): queried on every
// activation (the list is built again when the editor above it pops, so it always shows what the
// service holds). A row opens the method in the editor, the add button opens the editor on a new
// method. A failed query shows the list (with nothing in it) and the failure.
class PagamentoLista : public Schermata {
    Q_OBJECT
    // The layout of the same name is the QML type "PagamentoLista"; the logic takes another name.
    QML_NAMED_ELEMENT(PagamentoListaLogica)
    Q_PROPERTY(QVariantList lista READ lista NOTIFY listaChanged)

public:
    static inline const QString STATO_LISTA = QStringLiteral("list");

    explicit PagamentoLista(QObject* parent = nullptr);

    // The methods as the service sent them, each a record of `data`, `label`, `testo`,
    // `isDefault` and `owner`.
    [[nodiscard]] QVariantList lista() const { return m_lista; }
    [[nodiscard]] const Richiesta& xmlModPagamento() const { return m_xml; }

    // Each activation: the query, with the busy indicator in place of the rows.
    Q_INVOKABLE void init();
    // A row tapped: the editor on that method.
    Q_INVOKABLE void listChangeHandler(int riga);
    // The add button: the editor on a new method.
    Q_INVOKABLE void nuovo();
    // Whether the row's method belongs to another owner, so that the editor only shows it.
    Q_INVOKABLE [[nodiscard]] bool soloLettura(int riga) const;

signals:
    void listaChanged();

private:
    void setLista(const QVariantList& lista);

    Richiesta m_xml;
    QVariantList m_lista;
};
