#pragma once

#include <QByteArray>
#include <QString>

#include <memory>

struct _xmlDoc;

namespace quillora::service {

// The e-invoice schema (FatturaPA 1.2.3, which imports the XML-Signature schema), compiled once
// from the copies built into the service, and the safe reading of a file against it with libxml2:
// no network, no DTD loaded or allowed, no entity expanded, no XInclude, and no other file read
// than the two schemas.
class EInvoiceSchema {
public:
    struct DocFree {
        void operator()(_xmlDoc* doc) const;
    };
    using Document = std::unique_ptr<_xmlDoc, DocFree>;

    struct Result {
        Document document; // valid against the schema
        QString error; // an Italian message naming the element, when document is null

        [[nodiscard]] bool ok() const { return bool(document); }
    };

    // Parses the file and validates it. The root must be the schema's FatturaElettronica.
    [[nodiscard]] static Result read(const QByteArray& xml);
};

} // namespace quillora::service
