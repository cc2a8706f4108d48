#pragma once

#include "Elemento.h"

#include <QAbstractListModel>
#include <QList>
#include <QString>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

// The rows of a paged list: the row elements of every page received, in the order received.
// A row is an Elemento, a handle on the parsed answer, so holding a page costs no conversion;
// a row's texts become QML values only when a delegate reads them.
//
// One role, `record`: the row's children as a map (Elemento::toVariantMap), built when a
// delegate asks for that row. Roles named after the children cannot work here: a view reads
// roleNames() once, when it binds the model, and at that moment the list is still empty.
class RigheModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The rows belong to their list")
    Q_PROPERTY(int count READ count NOTIFY countChanged)

public:
    enum Ruolo { RecordRole = Qt::UserRole + 1 };

    explicit RigheModel(QObject* parent = nullptr);

    [[nodiscard]] int rowCount(const QModelIndex& parent = {}) const override;
    [[nodiscard]] QVariant data(const QModelIndex& index, int role) const override;
    [[nodiscard]] QHash<int, QByteArray> roleNames() const override;

    [[nodiscard]] int count() const { return int(m_righe.size()); }
    [[nodiscard]] Elemento elemento(int riga) const;
    [[nodiscard]] const QList<Elemento>& righe() const { return m_righe; }

    // Appends after the rows already there, as one insertion: delegates already made stay.
    void append(const QList<Elemento>& righe);
    // Removes every row (a model reset).
    Q_INVOKABLE void clear();
    // The record of one row; an empty map out of range.
    Q_INVOKABLE [[nodiscard]] QVariantMap get(int riga) const;
    // One field of one row, converting nothing else; empty when either is missing.
    Q_INVOKABLE [[nodiscard]] QString testo(int riga, const QString& campo) const;

signals:
    void countChanged();

private:
    QList<Elemento> m_righe;
};
