#include "EInvoiceSchema.h"

#include "EInvoiceMessages.h"

#include <QFile>
#include <QRegularExpression>

#include <libxml/parser.h>
#include <libxml/xmlschemas.h>

#include <mutex>
#include <new>
#include <stdexcept>

namespace quillora::service {

namespace {

const char* const invoiceNamespace = "http://ivaservizi.agenziaentrate.gov.it/docs/xsd/fatture/v1.2";
const char* const mainSchema = "Schema_VFPR12_v1.2.3.xsd";
const char* const signatureSchema = "xmldsig-core-schema.xsd";

// The two schema files, as built into the service's resources (unchanged copies).
const QByteArray& schemaBytes(const char* name)
{
    static const QByteArray main = [] {
        QFile f(QStringLiteral(":/einvoice/Schema_VFPR12_v1.2.3.xsd"));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }();
    static const QByteArray signature = [] {
        QFile f(QStringLiteral(":/einvoice/xmldsig-core-schema.xsd"));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }();
    return qstrcmp(name, mainSchema) == 0 ? main : signature;
}

// The process's one libxml2 loader of outside resources. It serves the imported signature schema
// from memory and refuses everything else, so that no file is ever read from disk or network.
xmlParserInputPtr loadEntity(const char* url, const char*, xmlParserCtxtPtr ctxt)
{
    const QByteArray name = QByteArray(url ? url : "").split('/').last();
    if (name != signatureSchema)
        return nullptr;
    const QByteArray& bytes = schemaBytes(signatureSchema);
    xmlParserInputBufferPtr buffer
        = xmlParserInputBufferCreateMem(bytes.constData(), int(bytes.size()), XML_CHAR_ENCODING_NONE);
    return buffer ? xmlNewIOInputStream(ctxt, buffer, XML_CHAR_ENCODING_NONE) : nullptr;
}

void quiet(void*, const char*, ...) { }

struct Compiled {
    xmlSchemaPtr schema = nullptr;
};

// Compiled once; a compiled schema is only read afterwards, so validations on several threads may
// share it, each with its own validation context.
xmlSchemaPtr schema()
{
    static Compiled compiled;
    static std::once_flag once;
    std::call_once(once, [] {
        xmlInitParser();
        xmlSetExternalEntityLoader(loadEntity);
        const QByteArray& bytes = schemaBytes(mainSchema);
        xmlDocPtr doc = xmlReadMemory(bytes.constData(), int(bytes.size()), mainSchema, nullptr,
            XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
        if (!doc)
            return;
        xmlSchemaParserCtxtPtr parser = xmlSchemaNewDocParserCtxt(doc);
        if (parser) {
            xmlSchemaSetParserErrors(parser, quiet, quiet, nullptr);
            compiled.schema = xmlSchemaParse(parser);
            xmlSchemaFreeParserCtxt(parser);
        }
        // The compiled schema keeps the document it was read from.
        if (!compiled.schema)
            xmlFreeDoc(doc);
    });
    return compiled.schema;
}

// libxml2's own words for the first problem: "Element 'Numero': [facet 'minLength'] ..." becomes
// "elemento 'Numero': [facet 'minLength'] ...", namespaces left out.
QString describe(const xmlError* error)
{
    static const QRegularExpression namespaceName(QStringLiteral("\\{[^}]*\\}"));
    QString text = QString::fromUtf8(error && error->message ? error->message : "").trimmed();
    text.remove(namespaceName);
    static const QRegularExpression element(QStringLiteral("^Element '([^']*)'(?:, attribute '([^']*)')?: "));
    const QRegularExpressionMatch m = element.match(text);
    if (m.hasMatch()) {
        QString where = QStringLiteral("elemento '%1'").arg(m.captured(1));
        if (!m.captured(2).isEmpty())
            where += QStringLiteral(", attributo '%1'").arg(m.captured(2));
        text = where + QStringLiteral(": ") + text.mid(m.capturedLength());
    }
    if (error && error->line > 0)
        text += QStringLiteral(" (riga %1)").arg(error->line);
    return text;
}

// Keeps the first of the validation's errors.
void firstError(void* data, xmlErrorPtr error)
{
    auto* first = static_cast<QString*>(data);
    if (first->isEmpty())
        *first = describe(error);
}

EInvoiceSchema::Result refused(const QString& message)
{
    return { nullptr, message };
}

} // namespace

void EInvoiceSchema::DocFree::operator()(_xmlDoc* doc) const
{
    xmlFreeDoc(doc);
}

EInvoiceSchema::Result EInvoiceSchema::read(const QByteArray& xml)
{
    const xmlSchemaPtr compiled = schema();
    if (!compiled)
        throw std::runtime_error("EInvoiceSchema: the built-in schema did not compile");

    // No DTD is loaded and no entity substituted (neither XML_PARSE_DTDLOAD nor XML_PARSE_NOENT),
    // nothing is fetched (XML_PARSE_NONET) and XInclude is never processed.
    const std::unique_ptr<xmlParserCtxt, decltype(&xmlFreeParserCtxt)> parser(xmlNewParserCtxt(), xmlFreeParserCtxt);
    if (!parser)
        throw std::bad_alloc();
    Document doc(xmlCtxtReadMemory(parser.get(), xml.constData(), int(xml.size()), "fattura.xml", nullptr,
        XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING));
    if (!doc)
        return refused(messages::notXml.arg(describe(xmlCtxtGetLastError(parser.get()))));
    if (doc->intSubset || doc->extSubset)
        return refused(messages::doctypeRefused);

    const xmlNode* root = xmlDocGetRootElement(doc.get());
    if (!root || xmlStrcmp(root->name, BAD_CAST "FatturaElettronica") != 0 || !root->ns
        || xmlStrcmp(root->ns->href, BAD_CAST invoiceNamespace) != 0)
        return refused(messages::notAnInvoice);

    const std::unique_ptr<xmlSchemaValidCtxt, decltype(&xmlSchemaFreeValidCtxt)> validation(
        xmlSchemaNewValidCtxt(compiled), xmlSchemaFreeValidCtxt);
    if (!validation)
        throw std::bad_alloc();
    QString first;
    xmlSchemaSetValidStructuredErrors(validation.get(), firstError, &first);
    if (xmlSchemaValidateDoc(validation.get(), doc.get()) != 0)
        return refused(messages::schemaInvalid.arg(first.isEmpty() ? messages::schemaNoDetail : first));
    return { std::move(doc), QString() };
}

} // namespace quillora::service
