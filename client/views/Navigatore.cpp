/*
 * Runs the content stack: push() builds a view and puts it on top, popView() takes it off and
 * brings back the one below, and svuota() starts again from the bottom view. Views come from
 * crea(), which uses the factory or the registry, and leave through scarta(). Their optional
 * methods are found by name at run time through chiama(), so a view needs no common base class.
 * The depth and current-item signals go out before the uncovered or new view gets its init.
 */
#include "Navigatore.h"

#include <QJSValue>
#include <QMetaMethod>
#include <QSet>

namespace {
// Compares names only, not parameters, and includes inherited methods. Callers use it to leave out
// calls a view does not offer.
bool haMetodo(const QObject* o, const char* nome)
{
    const QMetaObject* mo = o->metaObject();
    for (int i = 0; i < mo->methodCount(); ++i) {
        if (mo->method(i).name() == nome)
            return true;
    }
    return false;
}

// Bottom of the stack: shown until the first view is pushed after sign-in.
const QString kEmpty = QStringLiteral("Empty");
} // namespace

Navigatore::Navigatore(QObject* parent)
    : QObject(parent)
{
}

Navigatore::~Navigatore()
{
    for (Voce& v : m_voci)
        scarta(v);
}

void Navigatore::setRegistro(QObject* registro)
{
    m_registro = registro;
    // Only an empty stack gets the bottom view, so setting a registry again keeps the open views.
    if (m_voci.isEmpty())
        push(kEmpty, {}, true);
}

bool Navigatore::restaViva(const QString& nome)
{
    static const QSet<QString> vive = {
        QStringLiteral("DettaglioFattAttiva"),
        QStringLiteral("DettaglioPreventivo"),
        QStringLiteral("DettaglioFattPassiva"),
        QStringLiteral("ItemDetail"),
        QStringLiteral("RubricaClientiLista"),
        QStringLiteral("RubricaFornitoriLista"),
    };
    return vive.contains(nome);
}

QObject* Navigatore::crea(const QString& nome, const QVariantMap& dati) const
{
    // A factory takes precedence; the registry is then never asked.
    if (m_fabbrica)
        return m_fabbrica(nome, dati);
    if (!m_registro)
        return nullptr;
    QVariant creata;
    // Functions declared in QML without types take and return QVariant, hence the wrapping. If the
    // call fails, creata stays invalid and the result is null.
    QMetaObject::invokeMethod(
        m_registro, "crea", Q_RETURN_ARG(QVariant, creata), Q_ARG(QVariant, nome), Q_ARG(QVariant, dati));
    return creata.value<QObject*>();
}

void Navigatore::scarta(Voce& voce)
{
    if (voce.istanza) {
        // Deletion waits for the event loop because the view may itself be running the call that
        // discards it. The pointer is cleared at once, so the entry already counts as having no
        // instance.
        voce.istanza->deleteLater();
        voce.istanza = nullptr;
    }
}

void Navigatore::chiama(QObject* vista, const char* metodo, const QVariant& argomento)
{
    if (!vista || !haMetodo(vista, metodo))
        return;
    if (argomento.isValid())
        QMetaObject::invokeMethod(vista, metodo, Q_ARG(QVariant, argomento));
    else
        QMetaObject::invokeMethod(vista, metodo);
}

bool Navigatore::push(const QString& nome, const QVariantMap& dati, bool immediata)
{
    QObject* nuova = crea(nome, dati);
    if (!nuova)
        return false;
    // The covered view is discarded only now that the new one exists; a failed creation has
    // already returned with the stack untouched.
    if (!m_voci.isEmpty() && !restaViva(m_voci.last().nome))
        scarta(m_voci.last());
    // Set before the signals, so that a listener reading immediata() sees the transition of this
    // change.
    m_immediata = immediata;
    m_voci.append({ nome, dati, nuova });
    emit depthChanged();
    emit currentItemChanged();
    chiama(nuova, "init");
    return true;
}

QVariant Navigatore::popView()
{
    if (m_voci.size() < 2)
        return {};
    Voce uscente = m_voci.takeLast();
    QVariant ritorno;
    if (uscente.istanza && haMetodo(uscente.istanza, "createReturnObject"))
        QMetaObject::invokeMethod(uscente.istanza, "createReturnObject", Q_RETURN_ARG(QVariant, ritorno));
    // A QML view's function hands back a script value; the caller gets plain maps and lists.
    if (ritorno.metaType() == QMetaType::fromType<QJSValue>())
        ritorno = ritorno.value<QJSValue>().toVariant();
    scarta(uscente);

    Voce& sotto = m_voci.last();
    // Read before the rebuild, which would make every entry look alive. With ListaDocumenti,
    // DettaglioFattAttiva and ItemDetail stacked, popping ItemDetail hands its object to the live
    // detail; popping the detail then rebuilds ListaDocumenti, which gets only init.
    const bool viva = bool(sotto.istanza);
    if (!viva)
        sotto.istanza = crea(sotto.nome, sotto.dati);
    m_immediata = false;
    emit depthChanged();
    emit currentItemChanged();
    // Only a view that stayed alive was waiting for an answer; a rebuilt one starts afresh.
    if (viva && ritorno.isValid()) {
        if (haMetodo(sotto.istanza, "gestioneRitornoVoceDettaglio"))
            chiama(sotto.istanza, "gestioneRitornoVoceDettaglio", ritorno);
        else
            chiama(sotto.istanza, "gestioneRitornoDettaglio", ritorno);
    }
    chiama(sotto.istanza, "init");
    return ritorno;
}

void Navigatore::svuota()
{
    // Nothing is asked of the views here: no return object is collected and no covered view is
    // rebuilt on the way down.
    for (Voce& v : m_voci)
        scarta(v);
    m_voci.clear();
    emit depthChanged();
    emit currentItemChanged();
    push(kEmpty, {}, true);
}

bool Navigatore::inCima(const QObject* vista) const
{
    const QObject* cima = currentItem();
    if (!cima || !vista)
        return false;
    // A screen's logic object is matched through the layout's "logica" property first; the walk up
    // the parents then covers the view itself and objects it owns.
    if (cima->property("logica").value<QObject*>() == vista)
        return true;
    for (const QObject* o = vista; o; o = o->parent()) {
        if (o == cima)
            return true;
    }
    return false;
}

QObject* Navigatore::currentItem() const
{
    return m_voci.isEmpty() ? nullptr : m_voci.last().istanza.data();
}

QString Navigatore::currentName() const
{
    return m_voci.isEmpty() ? QString() : m_voci.last().nome;
}

// Null for an index out of range, and also for a covered entry whose view was discarded.
QObject* Navigatore::itemAt(int index) const
{
    return index >= 0 && index < m_voci.size() ? m_voci.at(index).istanza.data() : nullptr;
}

QString Navigatore::nameAt(int index) const
{
    return index >= 0 && index < m_voci.size() ? m_voci.at(index).nome : QString();
}

QVariantMap Navigatore::dataAt(int index) const
{
    return index >= 0 && index < m_voci.size() ? m_voci.at(index).dati : QVariantMap();
}
