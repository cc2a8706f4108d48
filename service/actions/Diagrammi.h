#pragma once

#include "http/ActionRegistry.h"

#include <QStringList>

namespace quillora::service {

// The endpoint family GestioneDiagrammi.do: statistics of one accounting year. So far the
// dashboard's monthly figures.
class Diagrammi {
public:
    static inline const QString actionDashboard = QStringLiteral("DI19"); // ACTION_DI_DASHBOARD

    // The month names, January first, as the answers write them.
    static inline const QStringList mesi { QStringLiteral("Gennaio"), QStringLiteral("Febbraio"),
        QStringLiteral("Marzo"), QStringLiteral("Aprile"), QStringLiteral("Maggio"), QStringLiteral("Giugno"),
        QStringLiteral("Luglio"), QStringLiteral("Agosto"), QStringLiteral("Settembre"), QStringLiteral("Ottobre"),
        QStringLiteral("Novembre"), QStringLiteral("Dicembre") };

    static void registerActions(ActionRegistry& registry);

    // "DI19": twelve `mese` elements, each with numero, nome, totImp and totIva (sales invoices),
    // totImpPassivo and totIvaPassivo (purchase invoices).
    [[nodiscard]] static Answer dashboard(const Parameters& parameters, ActionContext& context);
};

} // namespace quillora::service
