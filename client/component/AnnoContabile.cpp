/*
 * Turns the choice of a year into notifications of two kinds: Qt signals first, then calls by name
 * on the objects stored by iscrivi. scegli moves m_selectedIndex, and anno reads the year back
 * from the entry at that index, so the index must stay inside m_lista. Stored objects are held
 * weakly and swept out after a delivery.
 */
#include "AnnoContabile.h"

#include <QMetaMethod>

AnnoContabile::AnnoContabile(int annoCorrente, QObject* parent)
    : QObject(parent)
{
    for (int i = 0; i < 5; ++i)
        m_lista.append(QVariantMap { { QStringLiteral("label"), annoCorrente - i } });
}

int AnnoContabile::anno() const
{
    return m_lista.at(m_selectedIndex).toMap().value(QStringLiteral("label")).toInt();
}

void AnnoContabile::scegli(int index)
{
    if (index < 0 || index >= m_lista.size() || index == m_selectedIndex)
        return;
    // Stored before the first signal, so a slot that reads anno() already gets the new year.
    m_selectedIndex = index;
    emit selectedIndexChanged();
    emit chiudiCallout();
    const int scelto = anno();
    emit yearChangeEvent(scelto);
    // A copy: a subscriber may subscribe others while the event is delivered.
    const auto iscrizioni = m_iscrizioni;
    for (const Iscrizione& i : iscrizioni) {
        if (!i.vista)
            continue;
        const QMetaObject* mo = i.vista->metaObject();
        // With "ricarica" as metodo this looks up "ricarica(int)"; -1 means no such overload, and
        // the call goes out without the year.
        const int conAnno = mo->indexOfMethod(i.metodo + "(int)");
        if (conAnno >= 0)
            mo->method(conAnno).invoke(i.vista, Q_ARG(int, scelto));
        else
            QMetaObject::invokeMethod(i.vista, i.metodo.constData());
    }
    m_iscrizioni.removeIf([](const Iscrizione& i) { return !i.vista; });
}

void AnnoContabile::iscrivi(QObject* vista, const char* metodo)
{
    if (!vista)
        return;
    for (const Iscrizione& i : m_iscrizioni) {
        if (i.vista == vista && i.metodo == metodo)
            return;
    }
    m_iscrizioni.append({ vista, QByteArray(metodo) });
}

int AnnoContabile::iscritti() const
{
    return int(std::count_if(
        m_iscrizioni.cbegin(), m_iscrizioni.cend(), [](const Iscrizione& i) { return !i.vista.isNull(); }));
}
