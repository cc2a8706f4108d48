#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>

#include <optional>

class Elemento;

// One line of a document as the editors keep it in their line table: a described quantity at a
// unit price, with a discount, a VAT rate and a taxable or non-taxable total. Every field is a
// text; numbers are plain decimal texts ("." before the decimals, no grouping), as the numeric
// inputs hand them out and as the service sends them.
class RigaDocumento {
public:
    static inline const QString IMPONIBILE = QStringLiteral("imponibile");
    static inline const QString NON_IMPONIBILE = QStringLiteral("nonImponibile");
    // The kind of the object the line entry hands back on confirmation.
    static inline const QString TIPOLOGIA = QStringLiteral("itemFattura");
    static inline const QString SENZA_LISTINO = QStringLiteral("-1");
    static inline const QString SENZA_TAG = QStringLiteral("-1");
    static inline const QString NUOVA = QStringLiteral("0");

    // The record's fields, by the names they carry in maps, in `item` elements and in the row format.
    [[nodiscard]] static const QStringList& campi();

    // A map of the record's fields (a row of the table, handed to the line entry, or a loaded
    // document's `item` as a map). A field the map lacks keeps the value of a new line.
    [[nodiscard]] static RigaDocumento daMappa(const QVariantMap& mappa);
    // A document's `item` element, its fields as children.
    [[nodiscard]] static RigaDocumento daElemento(const Elemento& item);
    // The "itemFattura" object of the line entry: `id` comes from `myID`, `importo` is not kept.
    [[nodiscard]] static RigaDocumento daRitorno(const QVariantMap& ritorno);

    [[nodiscard]] QVariantMap toVariantMap() const;
    // One field by its name; empty for a name that is no field.
    [[nodiscard]] QString campo(const QString& nome) const;
    // False, and nothing changes, for a name that is no field.
    bool setCampo(const QString& nome, const QString& valore);
    // The total the line carries: `imponibile` for a taxable line, `nonImponibile` otherwise.
    [[nodiscard]] QString totale() const;

    // The line's total: (unit price - unit price / 100 x discount) x quantity, computed exactly on
    // the decimal digits and rounded half away from zero to two decimals ("270.00"). An empty
    // operand counts as zero, as an emptied input shows zero once left; an operand that is no
    // plain decimal figure gives no total.
    [[nodiscard]] static std::optional<QString> calcolaImporto(
        const QString& importoUnitario, const QString& quantita, const QString& sconto);

    bool operator==(const RigaDocumento&) const = default;

    QString id = NUOVA;
    QString nota;
    QString idIva;
    QString desIva;
    QString imponibile;
    QString nonImponibile;
    QString tipoImporto;
    QString quantita;
    QString sconto;
    QString importoUnitario;
    QString idListino = SENZA_LISTINO;
    QString desListino;
    // Tags are the web application's; a line entered on the phone has none, and none is sent.
    QString tagId = SENZA_TAG;
    QString tagDes;
};
