#pragma once

#include <QObject>
#include <QString>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <functional>

class Home;
class QUrl;

// The menu: opens each area of the system on the content stack, holds the year selector's handler
// and the sign-out entry. Every entry that opens a page closes the menu first.
class Menu : public QObject {
    Q_OBJECT
    QML_ANONYMOUS
    Q_PROPERTY(QVariantList voci READ voci CONSTANT)
    Q_PROPERTY(bool vociNascoste READ vociNascoste NOTIFY vociNascosteChanged)

public:
    static inline const char* const CHIAVE_USCITA = "views.configurazione.Login";

    // `esci` signs out; `browser` opens an address in the system browser.
    Menu(Home* home, std::function<void()> esci, std::function<void(const QUrl&)> browser, QString paginaSocial,
        QObject* parent = nullptr);

    // The entries in their order, for the layout: `chiave`, `titolo`, `sezione` (a header shown
    // above the entry, or empty), `tipo` ("pagina", "rating", "contact" or "uscita").
    [[nodiscard]] QVariantList voci() const;
    [[nodiscard]] bool vociNascoste() const { return m_vociNascoste; }

    // Closes the menu, then opens the page of that key (or signs out). An unknown key opens nothing.
    Q_INVOKABLE void visualizzaPagina(const QString& chiave);
    // Hides (true) or shows the rating and contact entries, which then take no room.
    Q_INVOKABLE void nascondiItem(bool nascondi);
    // The year selector's "yearChangeEvent": closes the menu and sets the application's year.
    Q_INVOKABLE void aggiornaAnnoContabile(int anno);
    // The contact entry: the product's social page in the browser; the menu stays open.
    Q_INVOKABLE void apriContatti();

    // What a key opens: the view's name and its data object; false for a key not in the table.
    [[nodiscard]] static bool pagina(const QString& chiave, QString* vista, QVariantMap* dati);

signals:
    void vociNascosteChanged();
    void annoScelto(int anno);

private:
    Home* m_home;
    std::function<void()> m_esci;
    std::function<void(const QUrl&)> m_browser;
    QString m_paginaSocial;
    bool m_vociNascoste = false;
};
