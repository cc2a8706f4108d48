#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariant>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <functional>

// The content stack. For each entry it holds the view's name, the data object it was pushed with,
// and its live instance or none: views that stay alive while covered keep their instance (and
// the user's input in it); every other view is discarded when covered and built again from its
// data object when it is uncovered. Views are created by name through a factory, never from an
// address. A view is any object that may offer:
//   init()                                   run each time it becomes the active view
//   createReturnObject() -> QVariant         asked when it is popped
//   gestioneRitornoVoceDettaglio(QVariant)   (or gestioneRitornoDettaglio) handed the popped view's
//                                            returned object before init, if it stayed alive
class Navigatore : public QObject {
    Q_OBJECT
    QML_ANONYMOUS
    Q_PROPERTY(int depth READ depth NOTIFY depthChanged)
    Q_PROPERTY(QObject* currentItem READ currentItem NOTIFY currentItemChanged)
    Q_PROPERTY(QString currentName READ currentName NOTIFY currentItemChanged)

public:
    // Creates the view of that name with its data object; null for a name it does not know.
    using Fabbrica = std::function<QObject*(const QString& nome, const QVariantMap& dati)>;

    explicit Navigatore(QObject* parent = nullptr);
    ~Navigatore() override;

    void setFabbrica(Fabbrica fabbrica) { m_fabbrica = std::move(fabbrica); }
    // A QML object whose function crea(nome, dati) builds the views (the shell's registry).
    Q_INVOKABLE void setRegistro(QObject* registro);

    // The views that keep their instance while covered.
    [[nodiscard]] static bool restaViva(const QString& nome);

    // Pushes the named view; false (and nothing changes) when no view of that name exists.
    // `immediata` asks for the instant transition.
    Q_INVOKABLE bool push(const QString& nome, const QVariantMap& dati = {}, bool immediata = false);
    // Pops the top view; the bottom view is never popped. Returns what the popped view handed back.
    Q_INVOKABLE QVariant popView();
    // Empties the stack down to a fresh bottom view (sign-out).
    Q_INVOKABLE void svuota();

    [[nodiscard]] int depth() const { return int(m_voci.size()); }
    [[nodiscard]] QObject* currentItem() const;
    [[nodiscard]] QString currentName() const;
    [[nodiscard]] QObject* itemAt(int index) const;
    [[nodiscard]] QString nameAt(int index) const;
    [[nodiscard]] QVariantMap dataAt(int index) const;
    [[nodiscard]] bool immediata() const { return m_immediata; }
    // Whether `vista` is the top view: the view itself, its layout's logic object, or an object
    // inside the layout. A late answer of a view no longer on top must not pop the view above it.
    [[nodiscard]] bool inCima(const QObject* vista) const;

signals:
    void depthChanged();
    void currentItemChanged();

private:
    struct Voce {
        QString nome;
        QVariantMap dati;
        QPointer<QObject> istanza;
    };

    QObject* crea(const QString& nome, const QVariantMap& dati) const;
    void scarta(Voce& voce);
    static void chiama(QObject* vista, const char* metodo, const QVariant& argomento = {});

    Fabbrica m_fabbrica;
    QPointer<QObject> m_registro;
    QList<Voce> m_voci;
    bool m_immediata = false;
};
