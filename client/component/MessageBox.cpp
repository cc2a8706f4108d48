/*
 * Holds the state of one message box and turns a button name into a single event. The setters stay
 * silent when nothing changes; press asks eventFor whether the current type has the button, emits
 * the event, then hands the box back to its layer. The order matters: the box still counts as
 * shown while listeners run.
 */
#include "MessageBox.h"

#include "MessageBoxLayer.h"

const QString MessageBox::MB_OK = QStringLiteral("ST_OK");
const QString MessageBox::MB_OKCANCEL = QStringLiteral("ST_OKCANCEL");
const QString MessageBox::MB_YESNO = QStringLiteral("ST_YESNO");
const QString MessageBox::MB_WAIT = QStringLiteral("ST_WAIT");

MessageBox::MessageBox(MessageBoxLayer* layer)
    : QObject(layer)
    , m_layer(layer)
    , m_type(MB_OK)
    , m_title(QStringLiteral("Information"))
    , m_message(QStringLiteral("Default Message"))
{
}

MessageBox* MessageBox::show(MessageBoxLayer* parent, const QString& kind, const QString& title, const QString& message)
{
    return parent ? parent->show(kind, title, message) : nullptr;
}

bool MessageBox::isKind(const QString& kind)
{
    return kind == MB_OK || kind == MB_OKCANCEL || kind == MB_YESNO || kind == MB_WAIT;
}

void MessageBox::setType(const QString& type)
{
    // An unknown type is dropped, so a new box given one stays at MB_OK and keeps a button that
    // closes it.
    if (!isKind(type) || type == m_type)
        return;
    m_type = type;
    emit typeChanged();
}

void MessageBox::setTitle(const QString& title)
{
    if (title == m_title)
        return;
    m_title = title;
    emit titleChanged();
}

void MessageBox::setMessage(const QString& message)
{
    if (message == m_message)
        return;
    m_message = message;
    emit messageChanged();
}

void MessageBox::setShown(bool shown)
{
    if (shown == m_shown)
        return;
    m_shown = shown;
    emit shownChanged();
}

QString MessageBox::eventFor(const QString& button) const
{
    if (button == QLatin1String("okayBtn") && (m_type == MB_OK || m_type == MB_OKCANCEL))
        return MessageBoxEvent::MESSAGEBOX_OK;
    if (button == QLatin1String("cancelBtn") && m_type == MB_OKCANCEL)
        return MessageBoxEvent::MESSAGEBOX_CANCEL;
    if (button == QLatin1String("yesBtn") && m_type == MB_YESNO)
        return MessageBoxEvent::MESSAGEBOX_YES;
    if (button == QLatin1String("noBtn") && m_type == MB_YESNO)
        return MessageBoxEvent::MESSAGEBOX_NO;
    // MB_WAIT reaches this line for every button, so press cannot close a wait box; the layer's
    // remove does that.
    return {};
}

void MessageBox::press(const QString& button)
{
    if (!m_shown || m_pressed)
        return;
    const QString eventType = eventFor(button);
    if (eventType.isEmpty())
        return;
    // Marked before the listeners run, so a press they trigger themselves is ignored too.
    m_pressed = true;
    // A listener may delete the box during the emit; the guard then reads null and no member is
    // touched.
    const QPointer<MessageBox> self(this);
    emit messageBoxEvent(MessageBoxEvent(eventType));
    if (self && m_layer)
        m_layer->remove(this);
}
