#pragma once

#include "http/ActionRegistry.h"

#include <QStringList>

namespace quillora::service {

// The endpoint family GestioneDiagrammi.do: statistics of one accounting year, all read from the
// sums the database keeps in step with the documents, so none of them grows with their number.
// Revenue is the sales invoices' taxable amount (proforma and quotes never count), costs the
// purchase invoices'; a negative document subtracts. Also the tag list of Tag.do, which the
// three-year chart asks for.
class Diagrammi {
public:
    static inline const QString actionDashboard = QStringLiteral("DI19"); // ACTION_DI_DASHBOARD
    static inline const QString actionTotal = QStringLiteral("DI00"); // ACTION_DI_TOTAL
    static inline const QString actionLastYears = QStringLiteral("DI12"); // ACTION_DI_LAST_YEAR
    static inline const QString actionVat = QStringLiteral("DI06"); // ACTION_DI_DATI_IVA
    static inline const QString actionByClient = QStringLiteral("DI03"); // ACTION_DI_XCLIENTE
    static inline const QString actionBySupplier = QStringLiteral("DI20"); // ACTION_DI_XFORNITORE
    static inline const QString actionTagList = QStringLiteral("142"); // ACTION_TAG_LIST

    // The month names, January first, as the answers write them.
    static inline const QStringList mesi { QStringLiteral("Gennaio"), QStringLiteral("Febbraio"),
        QStringLiteral("Marzo"), QStringLiteral("Aprile"), QStringLiteral("Maggio"), QStringLiteral("Giugno"),
        QStringLiteral("Luglio"), QStringLiteral("Agosto"), QStringLiteral("Settembre"), QStringLiteral("Ottobre"),
        QStringLiteral("Novembre"), QStringLiteral("Dicembre") };
    // A pie by counterparty shows this many slices at most: past it, the smallest ones are
    // gathered into one slice named `altri`.
    static constexpr int fetteMassime = 8;
    static inline const QString altri = QStringLiteral("Altri");

    static void registerActions(ActionRegistry& registry);

    // "DI19": twelve `mese` elements, each with numero, nome, totImp and totIva (sales invoices),
    // totImpPassivo and totIvaPassivo (purchase invoices).
    [[nodiscard]] static Answer dashboard(const Parameters& parameters, ActionContext& context);
    // "DI00": twelve `mese` elements with numero, nome, ricavi and costi.
    [[nodiscard]] static Answer total(const Parameters& parameters, ActionContext& context);
    // "DI12": twelve `mese` elements with numero, nome and the revenue of the year and of the two
    // before it (ricavi, ricaviAnnoPrecedente, ricaviDueAnniPrima).
    [[nodiscard]] static Answer lastYears(const Parameters& parameters, ActionContext& context);
    // "DI06": 24 `datiIva` elements, month by month: tipo E (VAT on sales) then U (on purchases),
    // mese and importo.
    [[nodiscard]] static Answer vat(const Parameters& parameters, ActionContext& context);
    // "DI03" and "DI20": one `voce` per client (supplier) with nome, data (the taxable amount) and
    // quanti (documents), the largest first, at most fetteMassime.
    [[nodiscard]] static Answer byClient(const Parameters& parameters, ActionContext& context);
    [[nodiscard]] static Answer bySupplier(const Parameters& parameters, ActionContext& context);
    // "142" at Tag.do: the user's tags, as `tag` elements. The service keeps no tags of its own
    // yet, so the list is empty; the chart that asks reads only the result code.
    [[nodiscard]] static Answer tagList(const Parameters& parameters, ActionContext& context);
};

} // namespace quillora::service
