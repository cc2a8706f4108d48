#include "MessageBoxLayer.h"

#include "MessageBox.h"

#include <QQmlEngine>

MessageBoxLayer::MessageBoxLayer(QObject* parent)
    : QObject(parent)
{
}

MessageBox* MessageBoxLayer::show(const QString& kind, const QString& title, const QString& message)
{
    auto* box = new MessageBox(this);
    // The layer owns its boxes; QML must not collect one it received from show().
    QQmlEngine::setObjectOwnership(box, QQmlEngine::CppOwnership);
    box->setType(kind);
    // A caller that gives no title or text gets the defaults rather than an empty box.
    if (!title.isEmpty())
        box->setTitle(title);
    if (!message.isEmpty())
        box->setMessage(message);
    // A box deleted by someone else must not stay in the list as a dangling pointer.
    connect(box, &QObject::destroyed, this, [this, box] {
        if (m_boxes.removeOne(box))
            emit boxesChanged();
    });
    m_boxes.append(box);
    box->setShown(true);
    emit boxesChanged();
    emit boxShown(box);
    return box;
}

void MessageBoxLayer::remove(MessageBox* box)
{
    if (!box || !m_boxes.removeOne(box))
        return;
    box->setShown(false);
    emit boxesChanged();
    box->deleteLater();
}
