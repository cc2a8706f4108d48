#pragma once

#include <QString>

class QObject;
class QQuickItem;

// An item by its name, through the QObject tree and the tree of drawn items: a Repeater's rows
// are reached only by the second.
QQuickItem* trova(QObject* radice, const QString& nome);
