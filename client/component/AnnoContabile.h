#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

// The accounting-year selector: the current calendar year and the four before it, newest first,
// the current one selected. Picking another year closes the callout and sends "yearChangeEvent"
// to the subscribers in the order they subscribed (the menu first, so the application's year is
// set before any view queries).
class AnnoContabile : public QObject {
    Q_OBJECT
    QML_ANONYMOUS
    Q_PROPERTY(QVariantList lista READ lista CONSTANT)
    Q_PROPERTY(int selectedIndex READ selectedIndex NOTIFY selectedIndexChanged)
    Q_PROPERTY(int anno READ anno NOTIFY selectedIndexChanged)

public:
    static inline const char* const YEAR_CHANGE_EVENT = "yearChangeEvent";

    // `annoCorrente` comes from the device clock when the selector is built.
    explicit AnnoContabile(int annoCorrente, QObject* parent = nullptr);

    [[nodiscard]] QVariantList lista() const { return m_lista; }
    [[nodiscard]] int selectedIndex() const { return m_selectedIndex; }
    [[nodiscard]] int anno() const;

    // The user touched an entry. The selected one changes nothing: no event, the callout stays open.
    Q_INVOKABLE void scegli(int index);

    // Subscribes one operation (a method without arguments, or taking the year) of one object;
    // subscribing the same again has no effect. A subscriber that is destroyed drops out.
    void iscrivi(QObject* vista, const char* metodo);
    [[nodiscard]] int iscritti() const;

signals:
    void selectedIndexChanged();
    void chiudiCallout();
    void yearChangeEvent(int anno);

private:
    struct Iscrizione {
        QPointer<QObject> vista;
        QByteArray metodo;
    };
    QVariantList m_lista;
    int m_selectedIndex = 0;
    QList<Iscrizione> m_iscrizioni;
};
