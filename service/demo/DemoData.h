#pragma once

#include "contacts/Contact.h"
#include "documents/Document.h"
#include "pricelist/PriceListEntry.h"

#include <QDate>

#include <optional>
#include <random>
#include <vector>

namespace quillora::service {

// The demo account's address book and five years of documents of a freelance IT consultant:
// Italian clients and suppliers in real towns with valid VAT numbers and fiscal codes, and sales
// invoices, proforma, quotes and purchase invoices spread over the months of the current year
// (up to today) and the four before. The same `today` always gives the same data.
class DemoData {
public:
    static constexpr int clientCount = 40;
    static constexpr int supplierCount = 15;
    static constexpr int years = 5;

    explicit DemoData(QDate today);

    // The clients, then the suppliers.
    [[nodiscard]] std::vector<Contact> contacts();
    // The consultant's price list: services by the hour and the day, fixed-price work, the
    // hosting and support they resell, a book at 4 % and the stamp duty outside the VAT field.
    [[nodiscard]] static std::vector<PriceListEntry> priceList();
    // The documents, each drawn on one of `stored`: contacts() as stored, with their ids.
    // `idBonifico`: the payment method of the sales invoices and proforma.
    [[nodiscard]] std::vector<Document> documents(const std::vector<Contact>& stored, std::optional<qint64> idBonifico);

private:
    [[nodiscard]] int below(int n);
    [[nodiscard]] int between(int low, int high); // both included
    [[nodiscard]] bool chance(int percent);
    [[nodiscard]] QDate dayIn(int year, int month);
    [[nodiscard]] QString vatNumber();
    [[nodiscard]] Contact company(const QString& name);
    [[nodiscard]] Contact person(bool female);
    void placeIn(Contact& contact);

    [[nodiscard]] Document sale(int tipo, QDate data, const Contact& client, std::optional<qint64> idBonifico);
    [[nodiscard]] Document purchase(int category, QDate data, const Contact& supplier, int supplierNumber);
    void number(std::vector<Document>& documents) const;

    QDate m_today;
    std::mt19937 m_random;
};

} // namespace quillora::service
