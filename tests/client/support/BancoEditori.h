#pragma once

#include "BancoSchermi.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <QUrlQuery>
#include <QVariantMap>

class DettaglioDocumento;
class QObject;
class QQuickItem;
class QQuickView;

// The bench of the document editors' tests: a signed-in application (VAT rates, the profile's
// percentages, three payment methods of which the second is the default, the day 15/03/2024) whose
// content stack builds the document screens from their C++ classes, with the user's steps of an
// editor: a document started from its list's add button or opened from a row, a counterparty
// picked from the address book, a line typed into the line entry.
class BancoEditori : public BancoSchermi {
public:
    static inline const QString OGGI = QStringLiteral("15/03/2024");

    BancoEditori();

    // The document requests since the sign-in, all or those of one action.
    [[nodiscard]] QList<QUrlQuery> documenti(const QString& azione = QString()) const;
    // Waits until `n` requests of that action have gone out and no request is under way.
    [[nodiscard]] bool attendi(const QString& azione, int n) const;
    // The editor on top of the content stack, or null.
    [[nodiscard]] DettaglioDocumento* editor() const;

    // The list of that kind, then its add button; `risposte` answer what the new editor sends
    // first (its number request, if it has one). The editor once prepared, or null.
    DettaglioDocumento* nuovo(const QString& tipoDoc, const QList<QByteArray>& risposte = {});
    // A document opened from a list row (`record`) in the editor `schermo`, loaded with `risposta`.
    DettaglioDocumento* esistente(const QString& schermo, const QVariantMap& record, const QByteArray& risposta);
    // The editor's address-book picker, its one row (`id`, `ragSociale`) tapped.
    bool scegliControparte(DettaglioDocumento* e, const QString& id, const QString& ragSociale);
    // A line typed into the line entry and confirmed; its recalculation is answered with `totale`.
    bool aggiungiRiga(DettaglioDocumento* e, const QString& nota, const QString& prezzo, const QString& sconto,
        const QString& totale);

    // The shell drawn in `view` (a phone-sized window), the content stack building the screens
    // from the shell's registry, as in the app.
    bool disegna(QQuickView& view);
    // An entry of an editor's actions drop-down (`azioni`), drawn once the drop-down has opened.
    [[nodiscard]] static QQuickItem* voce(QObject* azioni, const QString& nome);

    // The answers the editors read.
    [[nodiscard]] static QByteArray conteggi(const QString& totale);
    // The rows of an `item` parameter, read back as a parser reads them.
    [[nodiscard]] static QList<QVariantMap> righe(const QString& item);
    [[nodiscard]] static QString valore(const QUrlQuery& q, const QString& nome);
};
