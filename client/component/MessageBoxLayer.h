#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

class MessageBox;

// The window's pop-up layer of message boxes, oldest first and newest last. The newest box is
// the one on top that takes the input. The layer owns its boxes; a removed box is deleted
// later, so callers that keep one hold it in a QPointer.
class MessageBoxLayer : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QList<MessageBox*> boxes READ boxes NOTIFY boxesChanged)
    Q_PROPERTY(int count READ count NOTIFY boxesChanged)
    Q_PROPERTY(MessageBox* top READ top NOTIFY boxesChanged)

public:
    explicit MessageBoxLayer(QObject* parent = nullptr);

    // Creates a new box (kind, then title, then message), puts it on top and returns it. An empty
    // title or message keeps the default, so a box never shows a blank header or body.
    Q_INVOKABLE MessageBox* show(const QString& kind, const QString& title, const QString& message);
    // Takes a shown box away; a box that is no longer shown is left alone.
    Q_INVOKABLE void remove(MessageBox* box);

    [[nodiscard]] QList<MessageBox*> boxes() const { return m_boxes; }
    [[nodiscard]] int count() const { return static_cast<int>(m_boxes.size()); }
    [[nodiscard]] MessageBox* top() const { return m_boxes.isEmpty() ? nullptr : m_boxes.last(); }

signals:
    void boxesChanged();
    // Sent once per box, after it has been put on top, so the overlay can draw it.
    void boxShown(MessageBox* box);

private:
    QList<MessageBox*> m_boxes;
};
