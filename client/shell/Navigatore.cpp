/*
 * Runs a stack of views whose entries keep a name and a data object even when their instance is
 * gone. push and radice build the new view first, then change the entries, emit the signals and
 * call init last; popView takes the top off, rebuilds the view below when it has no instance and
 * hands a live one the result. indietro, apri and esci pass their step through chiediPrima, which
 * runs it at once or after a yes. View methods are looked up by name, so a view may lack any of
 * them.
 */
#include "Navigatore.h"

#include "MessageBox.h"
#include "MessageBoxEvent.h"
#include "MessageBoxLayer.h"
#include "Registro.h"
#include "Schermata.h"

#include <QJSValue>
#include <QLoggingCategory>
#include <QMetaMethod>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickItem>

namespace {
bool haMetodo(const QObject* o, const char* nome)
{
    const QMetaObject* mo = o->metaObject();
    for (int i = 0; i < mo->methodCount(); ++i) {
        if (mo->method(i).name() == nome)
            return true;
    }
    return false;
}

// Bottom of the stack while nobody is signed in.
const QString kEmpty = QStringLiteral("Empty");
const QString kAttenzione = QStringLiteral("Attenzione");
const QString kDomanda = QStringLiteral("Ci sono modifiche non salvate. Vuoi uscire senza salvarle?");

Q_LOGGING_CATEGORY(lcNavigatore, "quillora.navigatore")
} // namespace

Navigatore::Navigatore(QObject* parent)
    : QObject(parent)
{
}

Navigatore::~Navigatore()
{
    // Views built from QML belong to the container, not to the stack, so they would outlive it
    // unless released here.
    for (Voce& v : m_voci)
        scarta(v);
}

void Navigatore::setContenitore(QQuickItem* contenitore, QObject* app)
{
    m_contenitore = contenitore;
    m_app = app;
    m_componenti.clear(); // those of an earlier container went with it
    if (m_voci.isEmpty())
        push(kEmpty, {}, true);
}

void Navigatore::setMessageBoxes(MessageBoxLayer* layer)
{
    m_messageBoxes = layer;
}

bool Navigatore::restaViva(const QString& nome)
{
    const Registro::Schermo* schermo = Registro::trova(nome);
    return schermo && schermo->restaViva;
}

QObject* Navigatore::crea(const QString& nome, const QVariantMap& dati)
{
    const Registro::Schermo* schermo = Registro::trova(nome);
    if (!schermo)
        return nullptr;
    if (m_fabbrica) {
        if (QObject* vista = m_fabbrica(nome, dati))
            return vista;
    }
    QQmlEngine* engine = m_contenitore ? qmlEngine(m_contenitore) : nullptr;
    if (!engine)
        return nullptr;
    // Null both on a screen's first use and after the component went with its container; the
    // reference stores the new one in the hash.
    QPointer<QQmlComponent>& componente = m_componenti[nome];
    if (!componente) {
        // The document names the screen's type and nothing else; the name comes from the
        // registry's table, never from the caller. The container owns it: it goes before its engine.
        componente = new QQmlComponent(engine, m_contenitore);
        // For Dashboard the text is `import Quillora`, a line break, then `Dashboard {}`.
        componente->setData(QByteArray("import Quillora\n") + schermo->nome + " {}\n", QUrl());
    }
    // Set at creation, so the view's own completion handlers already find `app` and `dati`. It
    // starts hidden, and the stack itself never shows it.
    QObject* vista = componente->createWithInitialProperties(
        { { QStringLiteral("app"), QVariant::fromValue(m_app.data()) }, { QStringLiteral("dati"), dati },
            { QStringLiteral("visible"), false } },
        qmlContext(m_contenitore));
    if (!vista) {
        qCWarning(lcNavigatore) << "the screen" << nome << "could not be built:" << componente->errorString();
        return nullptr;
    }
    // The QObject parent owns the view, the parent item puts it in the scene; neither implies the
    // other.
    vista->setParent(m_contenitore);
    if (auto* item = qobject_cast<QQuickItem*>(vista))
        item->setParentItem(m_contenitore);
    return vista;
}

void Navigatore::scarta(Voce& voce)
{
    if (voce.istanza) {
        // Deferred, because a handler of the view itself may be what is running. The pointer is
        // cleared at once, since until the real deletion it would still pass for a live instance.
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
    // Built before anything is discarded, so a failure leaves the old top alive.
    QObject* nuova = crea(nome, dati);
    if (!nuova)
        return false;
    // Dashboard covered by ItemDetail loses its instance here but keeps its name and data for
    // popView; ItemDetail covered by PreviewDocumento stays alive.
    if (!m_voci.isEmpty() && !restaViva(m_voci.last().nome))
        scarta(m_voci.last());
    // Set before the signals, so that a slot reading immediata() gets the value of this change.
    m_immediata = immediata;
    m_voci.append({ nome, dati, nuova });
    emit depthChanged();
    emit currentItemChanged();
    chiama(nuova, "init");
    return true;
}

bool Navigatore::radice(const QString& nome, const QVariantMap& dati)
{
    QObject* nuova = crea(nome, dati);
    if (!nuova)
        return false;
    // Views that stay alive when covered go too: nothing is left to return to.
    for (Voce& v : m_voci)
        scarta(v);
    m_voci.clear();
    m_immediata = true;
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
    // Already off the list while createReturnObject runs, so currentItem() then gives the view
    // below, or null if that was discarded.
    Voce uscente = m_voci.takeLast();
    QVariant ritorno;
    if (uscente.istanza && haMetodo(uscente.istanza, "createReturnObject"))
        QMetaObject::invokeMethod(uscente.istanza, "createReturnObject", Q_RETURN_ARG(QVariant, ritorno));
    // A QML view's function hands back a script value; the caller gets plain maps and lists.
    if (ritorno.metaType() == QMetaType::fromType<QJSValue>())
        ritorno = ritorno.value<QJSValue>().toVariant();
    scarta(uscente);

    Voce& sotto = m_voci.last();
    // Noted before the rebuild, which would hide the difference. Popping PreviewDocumento off
    // ItemDetail hands ItemDetail the result and then runs init; popping ItemDetail off Dashboard
    // builds Dashboard anew from its data and runs init alone.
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
    for (Voce& v : m_voci)
        scarta(v);
    m_voci.clear();
    emit depthChanged();
    emit currentItemChanged();
    push(kEmpty, {}, true);
}

bool Navigatore::indietroVisibile() const
{
    if (m_voci.size() < 2)
        return false;
    const Schermata* schermata = schermataDi(currentItem());
    return !schermata || !schermata->senzaIndietro();
}

void Navigatore::indietro()
{
    if (!indietroVisibile())
        return;
    QObject* cima = currentItem();
    chiediPrima({ cima }, [this, cima = QPointer<QObject>(cima)] {
        // Only the view the question was about: one that has gone meanwhile took nothing with it.
        if (cima && currentItem() == cima)
            popView();
    });
}

void Navigatore::apri(const QString& nome, const QVariantMap& dati, bool immediata)
{
    if (!Registro::trova(nome))
        return;
    // A view kept alive under the new one keeps what was typed in it: nothing to ask.
    QList<QObject*> perse;
    // The same test push uses to discard the top, so the question covers just the view that push
    // would lose.
    if (!m_voci.isEmpty() && !restaViva(m_voci.last().nome))
        perse.append(currentItem());
    chiediPrima(perse, [this, nome, dati, immediata] { push(nome, dati, immediata); });
}

void Navigatore::esci(const std::function<void()>& uscita)
{
    QList<QObject*> viste;
    for (const Voce& v : std::as_const(m_voci))
        viste.append(v.istanza.data());
    chiediPrima(viste, uscita);
}

void Navigatore::chiediPrima(const QList<QObject*>& viste, std::function<void()> passo)
{
    // A second step is dropped, not queued.
    if (m_domanda && m_domanda->isShown())
        return;
    bool modifiche = false;
    // Goes on after finding changes, so that each live view commits the field still being typed
    // in.
    for (QObject* vista : viste) {
        if (!vista)
            continue;
        chiama(vista, "confermaCampi");
        if (const Schermata* schermata = schermataDi(vista); schermata && schermata->modificheNonSalvate())
            modifiche = true;
    }
    if (!modifiche || !m_messageBoxes) {
        if (passo)
            passo();
        return;
    }
    m_domanda = MessageBox::show(m_messageBoxes, MessageBox::MB_YESNO, kAttenzione, kDomanda);
    // With the stack as context, the connection ends when the stack does. Any answer but yes
    // leaves the step undone.
    connect(m_domanda, &MessageBox::messageBoxEvent, this, [passo = std::move(passo)](const MessageBoxEvent& e) {
        if (e.type() == MessageBoxEvent::MESSAGEBOX_YES && passo)
            passo();
    });
}

Schermata* Navigatore::schermataDi(QObject* vista)
{
    if (!vista)
        return nullptr;
    if (auto* schermata = qobject_cast<Schermata*>(vista))
        return schermata;
    // A view without that property yields an invalid variant, which turns into null.
    return qobject_cast<Schermata*>(vista->property("logica").value<QObject*>());
}

bool Navigatore::inCima(const QObject* vista) const
{
    const QObject* cima = currentItem();
    if (!cima || !vista)
        return false;
    if (cima->property("logica").value<QObject*>() == vista)
        return true;
    // Follows QObject parents, not visual ones, starting with `vista` itself.
    for (const QObject* o = vista; o; o = o->parent()) {
        if (o == cima)
            return true;
    }
    return false;
}

QObject* Navigatore::currentItem() const
{
    // Null for an empty stack and also for a top entry whose instance is gone.
    return m_voci.isEmpty() ? nullptr : m_voci.last().istanza.data();
}

QString Navigatore::currentName() const
{
    return m_voci.isEmpty() ? QString() : m_voci.last().nome;
}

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
