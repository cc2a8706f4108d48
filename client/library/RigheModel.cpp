/*
 * Serves the stored rows to QML views, each as one map, and announces every change to them. The
 * list changes only between the model's begin and end calls, and `countChanged` follows once the
 * new count can be read.
 */
#include "RigheModel.h"

RigheModel::RigheModel(QObject* parent)
    : QAbstractListModel(parent)
{
}

int RigheModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : count();
}

QVariant RigheModel::data(const QModelIndex& index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    if (role != RecordRole)
        return {};
    return m_righe.at(index.row()).toVariantMap();
}

QHash<int, QByteArray> RigheModel::roleNames() const
{
    return { { RecordRole, QByteArrayLiteral("record") } };
}

Elemento RigheModel::elemento(int riga) const
{
    return riga >= 0 && riga < count() ? m_righe.at(riga) : Elemento();
}

void RigheModel::append(const QList<Elemento>& righe)
{
    // An empty page must stop here: its last row would come before its first.
    if (righe.isEmpty())
        return;
    const int primo = count();
    // Both ends are inclusive: with 20 rows held, 10 more are announced as 20 to 29.
    beginInsertRows({}, primo, primo + int(righe.size()) - 1);
    m_righe.append(righe);
    endInsertRows();
    emit countChanged();
}

void RigheModel::clear()
{
    if (m_righe.isEmpty())
        return;
    beginResetModel();
    m_righe.clear();
    endResetModel();
    emit countChanged();
}

QVariantMap RigheModel::get(int riga) const
{
    return elemento(riga).toVariantMap();
}

QString RigheModel::testo(int riga, const QString& campo) const
{
    const Elemento e = elemento(riga);
    return e.isNull() ? QString() : e.testo(campo);
}
