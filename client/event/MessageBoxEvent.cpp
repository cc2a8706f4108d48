/*
 * Defines the texts that tell one button's event from another; MessageBox::eventFor picks one and
 * the constructor stores it as given.
 */
#include "MessageBoxEvent.h"

const QString MessageBoxEvent::MESSAGEBOX_OK = QStringLiteral("messageBoxOK");
const QString MessageBoxEvent::MESSAGEBOX_CANCEL = QStringLiteral("messageBoxCANCEL");
const QString MessageBoxEvent::MESSAGEBOX_YES = QStringLiteral("messageBoxYES");
const QString MessageBoxEvent::MESSAGEBOX_NO = QStringLiteral("messageBoxNO");

MessageBoxEvent::MessageBoxEvent(const QString& type)
    : m_type(type)
{
}
