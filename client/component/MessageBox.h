#pragma once

#include "MessageBoxEvent.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

class MessageBoxLayer;

// One modal message, confirmation or wait notice. The box lives in a MessageBoxLayer, which
// owns it and which the overlay draws; a button press tells the listeners once and then asks
// the layer to take the box away. A box is never reused.
class MessageBox : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Message boxes are shown through their MessageBoxLayer")
    Q_PROPERTY(QString type READ type WRITE setType NOTIFY typeChanged)
    Q_PROPERTY(QString title READ title WRITE setTitle NOTIFY titleChanged)
    Q_PROPERTY(QString message READ message WRITE setMessage NOTIFY messageChanged)
    Q_PROPERTY(bool shown READ isShown NOTIFY shownChanged)

public:
    static const QString MB_OK;
    static const QString MB_OKCANCEL;
    static const QString MB_YESNO;
    static const QString MB_WAIT;

    explicit MessageBox(MessageBoxLayer* layer);

    // Creates a new box of the given kind, title and message over the whole window. The layer
    // names which window's pop-up layer holds it; it does not choose a place on screen.
    static MessageBox* show(MessageBoxLayer* parent, const QString& kind, const QString& title, const QString& message);

    [[nodiscard]] QString type() const { return m_type; }
    void setType(const QString& type);
    [[nodiscard]] QString title() const { return m_title; }
    void setTitle(const QString& title);
    [[nodiscard]] QString message() const { return m_message; }
    void setMessage(const QString& message);

    // True from the moment the layer shows the box until it is removed.
    [[nodiscard]] bool isShown() const { return m_shown; }

    // Presses one of the box's buttons: "okayBtn", "cancelBtn", "yesBtn" or "noBtn". Buttons the
    // box's kind does not have, and every press after the first, are ignored.
    Q_INVOKABLE void press(const QString& button);

    [[nodiscard]] static bool isKind(const QString& kind);

signals:
    void typeChanged();
    void titleChanged();
    void messageChanged();
    void shownChanged();
    void messageBoxEvent(const MessageBoxEvent& event);

private:
    friend class MessageBoxLayer;
    void setShown(bool shown);
    [[nodiscard]] QString eventFor(const QString& button) const;

    QPointer<MessageBoxLayer> m_layer;
    QString m_type;
    QString m_title;
    QString m_message;
    bool m_shown = false;
    bool m_pressed = false;
};
