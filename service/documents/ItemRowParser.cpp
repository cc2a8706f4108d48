#include "ItemRowParser.h"

#include "ItemRowMessages.h"
#include "fiscal/Decimal.h"
#include "http/TextLength.h"

#include <QStringDecoder>
#include <QXmlStreamReader>

#include <pugixml.hpp>

#include <array>
#include <cstring>
#include <vector>

namespace quillora::service {

namespace {

// Selects the check in wellFormed(). Every kind but Text is also trimmed before it is checked.
enum class Kind { Text, Figure, Id, IdOrNone, Word };

// `name` is compared with the element name, case included. `required` demands that the element is
// there; whether it may be empty depends on its kind.
struct Field {
    const char* name;
    QString ItemRow::*member;
    Kind kind;
    qsizetype maxLength;
    bool required;
};

// The children of `row`; the arithmetic needs the figures, the VAT code and the kind.
const std::array<Field, 12> fields { {
    { "id", &ItemRow::id, Kind::Id, ItemRowParser::maxShortField, false },
    { "nota", &ItemRow::nota, Kind::Text, ItemRowParser::maxNota, false },
    { "idIva", &ItemRow::idIva, Kind::Id, ItemRowParser::maxShortField, true },
    { "desIva", &ItemRow::desIva, Kind::Text, ItemRowParser::maxDesIva, false },
    { "imponibile", &ItemRow::imponibile, Kind::Text, ItemRowParser::maxShortField, false },
    { "nonImponibile", &ItemRow::nonImponibile, Kind::Text, ItemRowParser::maxShortField, false },
    { "tipoImporto", &ItemRow::tipoImporto, Kind::Word, ItemRowParser::maxShortField, true },
    { "quantita", &ItemRow::quantita, Kind::Figure, ItemRowParser::maxShortField, true },
    { "sconto", &ItemRow::sconto, Kind::Figure, ItemRowParser::maxShortField, true },
    { "importoUnitario", &ItemRow::importoUnitario, Kind::Figure, ItemRowParser::maxShortField, true },
    { "idListino", &ItemRow::idListino, Kind::IdOrNone, ItemRowParser::maxShortField, false },
    { "desListino", &ItemRow::desListino, Kind::Text, ItemRowParser::maxDesListino, false },
} };

// The fragment option allows several top-level nodes. Blank text is kept so that a description of
// spaces survives, which is why the loops must skip blanks between elements. DOCTYPE, processing
// instructions and declarations are kept as nodes because pugixml would otherwise drop them
// silently and they could not be refused.
constexpr unsigned parseOptions = pugi::parse_default | pugi::parse_fragment | pugi::parse_ws_pcdata
    | pugi::parse_doctype | pugi::parse_pi | pugi::parse_declaration;

bool isText(const pugi::xml_node& node)
{
    return node.type() == pugi::node_pcdata || node.type() == pugi::node_cdata;
}

// CDATA is never blank here, even when it holds only spaces, so between fields or rows it is
// refused.
bool isBlank(const pugi::xml_node& node)
{
    if (node.type() != pugi::node_pcdata)
        return false;
    for (const char* c = node.value(); *c; ++c) {
        if (!std::strchr(" \t\r\n", *c))
            return false;
    }
    return true;
}

// Whether the rows are well-formed XML as the standard has it, which the tree's lenient reader
// does not check: a bare "&", an entity no one declared, a character reference to a character
// XML does not allow ("&#0;"), "]]>" in text. The rows are read as the content of one element.
bool isWellFormed(const QString& item)
{
    QXmlStreamReader reader(QStringLiteral("<rows>") + item + QStringLiteral("</rows>"));
    // Names are plain names here, as the tree's reader takes them; "a:b" needs no declaration.
    reader.setNamespaceProcessing(false);
    while (!reader.atEnd())
        reader.readNext();
    return !reader.hasError();
}

// The text exactly as sent: a leading U+FEFF is a character of the text, not a byte-order mark.
QString exactUtf8(const QByteArray& utf8)
{
    QStringDecoder decoder(QStringConverter::Utf8, QStringConverter::Flag::ConvertInitialBom);
    return decoder(utf8);
}

bool isDigits(const QString& text, qsizetype from = 0)
{
    // At most 18 digits, so that the number fits a qint64: the largest, 999999999999999999, is
    // below 2^63.
    if (text.size() <= from || text.size() - from > 18)
        return false;
    for (qsizetype i = from; i < text.size(); ++i) {
        if (text[i] < u'0' || text[i] > u'9')
            return false;
    }
    return true;
}

bool wellFormed(const Field& field, const QString& value)
{
    switch (field.kind) {
    case Kind::Text:
        return true;
    case Kind::Figure:
        // An empty figure passes even in a required field: `<sconto/>` is accepted, a row without
        // sconto is not.
        return value.isEmpty() || Decimal::parse(value).has_value();
    case Kind::Id:
        // An empty `id` passes because that field is optional; an empty `idIva` is refused.
        return (value.isEmpty() && !field.required) || isDigits(value);
    case Kind::IdOrNone:
        return value.isEmpty() || value == u"-1" || isDigits(value);
    case Kind::Word:
        return value == u"imponibile" || value == u"nonImponibile";
    }
    return false;
}

QString rowError(const QString& text, qsizetype row, const char* field = nullptr)
{
    // Each arg() fills the lowest marker left: rowFieldTooLong for row 3 and nota becomes "Riga 3,
    // campo 'nota'" with %3 still open for the caller.
    QString message = text.arg(row);
    return field ? message.arg(QString::fromLatin1(field)) : message;
}

// One `row` element into `out`; an error text when it cannot be read.
QString readRow(const pugi::xml_node& row, qsizetype number, ItemRow& out)
{
    std::array<bool, fields.size()> seen {};
    for (const pugi::xml_node& child : row.children()) {
        if (isBlank(child))
            continue;
        if (child.type() != pugi::node_element)
            return rowError(messages::rowStrayText, number);
        size_t f = 0;
        while (f < fields.size() && std::strcmp(fields[f].name, child.name()) != 0)
            ++f;
        if (f == fields.size())
            continue; // a child this service does not know: nothing of the arithmetic depends on it
        const Field& field = fields[f];
        if (seen[f])
            return rowError(messages::rowFieldRepeated, number, field.name);
        seen[f] = true;

        // The text of every text and CDATA child together: a text split into several
        // sections (around "]]>") is one text again.
        QByteArray utf8;
        for (const pugi::xml_node& part : child.children()) {
            if (!isText(part))
                return rowError(messages::rowFieldNested, number, field.name);
            utf8 += part.value();
        }
        QString value = exactUtf8(utf8);
        if (field.kind != Kind::Text)
            value = value.trimmed();
        if (TextLength::of(value) > field.maxLength)
            return rowError(messages::rowFieldTooLong, number, field.name).arg(field.maxLength);
        if (!wellFormed(field, value)) {
            if (field.kind == Kind::Figure)
                return rowError(messages::rowFigureInvalid, number, field.name);
            if (field.kind == Kind::Word)
                return rowError(messages::rowKindInvalid, number);
            return rowError(messages::rowIdInvalid, number, field.name);
        }
        out.*field.member = value;
    }
    for (size_t f = 0; f < fields.size(); ++f) {
        if (fields[f].required && !seen[f])
            return rowError(messages::rowFieldMissing, number, fields[f].name);
    }
    return {};
}

} // namespace

ItemRowParser::Result ItemRowParser::parse(const QString& item)
{
    Result result;
    if (item.isEmpty())
        return result;
    if (item.contains(QChar(0))) {
        result.error = messages::itemMalformed;
        return result;
    }
    const QByteArray utf8 = item.toUtf8();
    pugi::xml_document doc;
    const pugi::xml_parse_result parsed
        = doc.load_buffer(utf8.constData(), size_t(utf8.size()), parseOptions, pugi::encoding_utf8);
    if (!parsed) {
        result.error = parsed.status == pugi::status_bad_doctype ? messages::itemDoctype : messages::itemMalformed;
        return result;
    }
    for (const pugi::xml_node& node : doc.children()) {
        if (node.type() == pugi::node_doctype) {
            result.error = messages::itemDoctype;
            return result;
        }
    }
    std::vector<pugi::xml_node> rows;
    for (const pugi::xml_node& node : doc.children()) {
        if (isBlank(node))
            continue;
        if (node.type() != pugi::node_element || std::strcmp(node.name(), "row") != 0) {
            result.error = messages::itemOnlyRows;
            return result;
        }
        if (qsizetype(rows.size()) == maxRows) {
            result.error = messages::itemTooManyRows.arg(maxRows);
            return result;
        }
        rows.push_back(node);
    }
    if (!isWellFormed(item)) {
        result.error = messages::itemMalformed;
        return result;
    }
    for (const pugi::xml_node& node : rows) {
        ItemRow row;
        result.error = readRow(node, qsizetype(result.rows.size()) + 1, row);
        if (!result.ok()) {
            result.rows.clear();
            return result;
        }
        result.rows.push_back(std::move(row));
    }
    return result;
}

} // namespace quillora::service
