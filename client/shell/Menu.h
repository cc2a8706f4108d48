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
// and the sign-out entry. Every entry that opens a page closes the menu first. An entry whose page
// is not in the registry (Registro) is not shown, and it shows by itself once its page is there.
class Menu : public QObject {
    Q_OBJECT
    QML_ANONYMOUS
    Q_PROPERTY(QVariantList voci READ voci NOTIFY vociNascosteChanged)
    Q_PROPERTY(bool vociNascoste READ vociNascoste NOTIFY vociNascosteChanged)

public:
    static inline const char* const CHIAVE_USCITA = "views.configurazione.Login";

    // `esci` signs out; `browser` opens an address in the system browser.
    Menu(Home* home, std::function<void()> esci, std::function<void(const QUrl&)> browser, QString paginaSocial,
        QObject* parent = nullptr);

    // Every entry of the table in its order: `chiave`, `titolo`, `sezione` (the section it is
    // in), `tipo` ("pagina", "rating", "contact" or "uscita") and `vista` (the page it opens, or
    // empty).
    [[nodiscard]] static QVariantList tutteLeVoci();
    // The entries shown, for the layout, with the same fields; `sezione` is set only on the first
    // entry shown of each section (the header drawn above it) and empty on the others.
    [[nodiscard]] QVariantList voci() const;
    [[nodiscard]] bool vociNascoste() const { return m_vociNascoste; }

    // Closes the menu, then opens the page of that key (or signs out), after the content stack's
    // question when unsaved changes would be lost. An unknown key opens nothing.
    Q_INVOKABLE void visualizzaPagina(const QString& chiave);
    // Hides (true) or shows the rating and contact entries.
    Q_INVOKABLE void nascondiItem(bool nascondi);
    // The year selector's "yearChangeEvent": closes the menu and sets the application's year.
    Q_INVOKABLE void aggiornaAnnoContabile(int anno);
    // The contact entry: the product's social page in the browser; the menu stays open.
    Q_INVOKABLE void apriContatti();

    // What a key opens: the view's name and its data object; false for a key not in the table or
    // whose page does not exist.
    [[nodiscard]] static bool pagina(const QString& chiave, QString* vista, QVariantMap* dati);

signals:
    void vociNascosteChanged();
    void annoScelto(int anno);

private:
    [[nodiscard]] bool visibile(const QVariantMap& voce) const;

    Home* m_home;
    std::function<void()> m_esci;
    std::function<void(const QUrl&)> m_browser;
    QString m_paginaSocial;
    bool m_vociNascoste = false;
};
