/*
 * Searches the QObject tree first, then the drawn children depth first, repeating both searches
 * from each child; the first match wins, and none gives null.
 */
#include "Trova.h"

#include <QQuickItem>

QQuickItem* trova(QObject* radice, const QString& nome)
{
    if (!radice)
        return nullptr;
    if (auto* trovato = radice->findChild<QQuickItem*>(nome))
        return trovato;
    auto* item = qobject_cast<QQuickItem*>(radice);
    if (!item)
        return nullptr;
    for (QQuickItem* figlio : item->childItems()) {
        if (figlio->objectName() == nome)
            return figlio;
        if (QQuickItem* trovato = trova(figlio, nome))
            return trovato;
    }
    return nullptr;
}
