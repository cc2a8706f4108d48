#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

// What a message box tells its listeners when one of its buttons is pressed: a plain value
// carrying the button's event type. The constants are also readable on any event from QML
// (event.type === event.MESSAGEBOX_YES).
class MessageBoxEvent {
    Q_GADGET
    QML_VALUE_TYPE(messageBoxEvent)
    Q_PROPERTY(QString type READ type CONSTANT)
    Q_PROPERTY(QString MESSAGEBOX_OK READ okType CONSTANT)
    Q_PROPERTY(QString MESSAGEBOX_CANCEL READ cancelType CONSTANT)
    Q_PROPERTY(QString MESSAGEBOX_YES READ yesType CONSTANT)
    Q_PROPERTY(QString MESSAGEBOX_NO READ noType CONSTANT)

public:
    static const QString MESSAGEBOX_OK;
    static const QString MESSAGEBOX_CANCEL;
    static const QString MESSAGEBOX_YES;
    static const QString MESSAGEBOX_NO;

    MessageBoxEvent() = default;
    explicit MessageBoxEvent(const QString& type);

    [[nodiscard]] QString type() const { return m_type; }

    bool operator==(const MessageBoxEvent& other) const = default;

private:
    [[nodiscard]] static QString okType() { return MESSAGEBOX_OK; }
    [[nodiscard]] static QString cancelType() { return MESSAGEBOX_CANCEL; }
    [[nodiscard]] static QString yesType() { return MESSAGEBOX_YES; }
    [[nodiscard]] static QString noType() { return MESSAGEBOX_NO; }

    QString m_type;
};
