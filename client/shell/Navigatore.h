#pragma once

#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QQmlComponent>
#include <QQuickItem>
#include <QString>
#include <QVariant>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <functional>

class MessageBox;
class MessageBoxLayer;
class Schermata;

// The content stack. For each entry it holds the view's name, the data object it was pushed with,
// and its live instance or none: views that stay alive while covered keep their instance (and
// the user's input in it); every other view is discarded when covered and built again from its
// data object when it is uncovered. Only the screens of the registry (Registro) can be pushed, and
// the registry says which stay alive. A view is built from its screen's QML type into the shell's
// container, never from an address. A view is any object that may offer:
//   init()                                   run each time it becomes the active view
//   createReturnObject() -> QVariant         asked when it is popped
//   gestioneRitornoVoceDettaglio(QVariant)   (or gestioneRitornoDettaglio) handed the popped view's
//                                            returned object before init, if it stayed alive
//   confermaCampi()                          the layout writes a field still being typed in to its
//                                            logic, before the stack asks about unsaved changes
// A view whose logic is a screen (Schermata, the view itself or its `logica`) is asked about its
// unsaved changes before a leaving by the user would lose them.
class Navigatore : public QObject {
    Q_OBJECT
    QML_ANONYMOUS
    Q_PROPERTY(int depth READ depth NOTIFY depthChanged)
    Q_PROPERTY(QObject* currentItem READ currentItem NOTIFY currentItemChanged)
    Q_PROPERTY(QString currentName READ currentName NOTIFY currentItemChanged)
    // Whether the user can go Back from the top view: it is not the bottom one, and it is not a
    // screen that keeps the user on it (the billing profile right after sign-in).
    Q_PROPERTY(bool indietroVisibile READ indietroVisibile NOTIFY currentItemChanged)

public:
    // Builds a registered screen's view in place of its QML type (a seam for tests that look at
    // one screen beside simpler neighbours); null leaves the view to the screen's type. It is
    // asked only for names of the registry.
    using Fabbrica = std::function<QObject*(const QString& nome, const QVariantMap& dati)>;

    explicit Navigatore(QObject* parent = nullptr);
    ~Navigatore() override;

    void setFabbrica(Fabbrica fabbrica) { m_fabbrica = std::move(fabbrica); }
    // The window's layer that shows the question before unsaved changes are lost; without one the
    // stack does not ask.
    void setMessageBoxes(MessageBoxLayer* layer);
    // The shell's item that holds the views, and the application each view is handed as `app`.
    // The first call puts the placeholder at the bottom of an empty stack.
    Q_INVOKABLE void setContenitore(QQuickItem* contenitore, QObject* app);

    // Whether the registered screen keeps its instance while covered; false for any other name.
    [[nodiscard]] static bool restaViva(const QString& nome);

    // Pushes the named view; false (and nothing changes) when no screen of that name exists or
    // its view cannot be built. `immediata` asks for the instant transition.
    Q_INVOKABLE bool push(const QString& nome, const QVariantMap& dati = {}, bool immediata = false);
    // Makes the named view the only one, the bottom of the stack that Back returns to (the first
    // screen after sign-in); false (and nothing changes) as for push.
    Q_INVOKABLE bool radice(const QString& nome, const QVariantMap& dati = {});
    // Pops the top view; the bottom view is never popped. Returns what the popped view handed back.
    Q_INVOKABLE QVariant popView();
    // Empties the stack down to a fresh bottom view (sign-out).
    Q_INVOKABLE void svuota();

    // The user's own ways out: the bar's Back button and the back key (indietro, which does
    // nothing while indietroVisibile is false), a menu entry
    // (apri), signing out (esci, which runs `uscita`). When the step would lose the unsaved changes
    // of a screen (the top one when it is popped or discarded by the push, every live one on
    // sign-out), a yes/no question comes first: "Sì" takes the step, "No" leaves every screen as
    // it was. Nothing is asked while another such question is open. The plain pop, push and svuota
    // never ask: a screen that leaves after its own work (a save, a deletion) loses nothing.
    Q_INVOKABLE void indietro();
    Q_INVOKABLE void apri(const QString& nome, const QVariantMap& dati = {}, bool immediata = false);
    void esci(const std::function<void()>& uscita);

    [[nodiscard]] int depth() const { return int(m_voci.size()); }
    [[nodiscard]] bool indietroVisibile() const;
    [[nodiscard]] QObject* currentItem() const;
    [[nodiscard]] QString currentName() const;
    [[nodiscard]] QObject* itemAt(int index) const;
    [[nodiscard]] QString nameAt(int index) const;
    [[nodiscard]] QVariantMap dataAt(int index) const;
    [[nodiscard]] bool immediata() const { return m_immediata; }
    // Whether `vista` is the top view: the view itself, its layout's logic object, or an object
    // inside the layout. A late answer of a view no longer on top must not pop the view above it.
    [[nodiscard]] bool inCima(const QObject* vista) const;
    // The screen behind a view: the view itself or its layout's logic object; null for a view
    // that is no screen (a list, the placeholder).
    [[nodiscard]] static Schermata* schermataDi(QObject* vista);

signals:
    void depthChanged();
    void currentItemChanged();

private:
    struct Voce {
        QString nome;
        QVariantMap dati;
        QPointer<QObject> istanza;
    };

    QObject* crea(const QString& nome, const QVariantMap& dati);
    void scarta(Voce& voce);
    static void chiama(QObject* vista, const char* metodo, const QVariant& argomento = {});
    // Runs `passo` at once when none of `viste` has unsaved changes, after a "Sì" otherwise.
    void chiediPrima(const QList<QObject*>& viste, std::function<void()> passo);

    Fabbrica m_fabbrica;
    QPointer<QQuickItem> m_contenitore;
    QPointer<QObject> m_app;
    QHash<QString, QPointer<QQmlComponent>> m_componenti; // one per screen, made on its first push
    QList<Voce> m_voci;
    QPointer<MessageBoxLayer> m_messageBoxes;
    QPointer<MessageBox> m_domanda; // the open question about unsaved changes, if any
    bool m_immediata = false;
};
