/*
 * Turns the bytes of an e-invoice into a ReceivedInvoice. The bytes are unwrapped first if they
 * are a signed envelope, then parsed and validated by EInvoiceSchema, and the resulting libxml2
 * tree is walked by small helpers that copy its texts out unconverted. The helpers accept a null
 * node and answer with null, an empty list or an empty text, so optional elements need no checks
 * along the way. Node pointers are borrowed from the validated document and must not outlive it.
 */
#include "EInvoiceReader.h"

#include "EInvoiceMessages.h"
#include "EInvoiceSchema.h"
#include "SignedEnvelope.h"

#include <QStringList>

#include <libxml/tree.h>

#include <vector>

namespace quillora::service {

namespace {

// The invoice's elements carry no namespace below the root; only the name is compared.
bool named(const xmlNode* node, const char* name)
{
    // The type is tested because the white space and comments between elements are sibling nodes
    // too.
    return node->type == XML_ELEMENT_NODE && xmlStrcmp(node->name, BAD_CAST name) == 0;
}

// Direct children only, in file order; a name repeated deeper in the tree is not picked up.
std::vector<const xmlNode*> children(const xmlNode* parent, const char* name)
{
    std::vector<const xmlNode*> out;
    if (!parent)
        return out;
    for (const xmlNode* n = parent->children; n; n = n->next) {
        if (named(n, name))
            out.push_back(n);
    }
    return out;
}

// The first match wins; use children() where an element may repeat.
const xmlNode* child(const xmlNode* parent, const char* name)
{
    if (!parent)
        return nullptr;
    for (const xmlNode* n = parent->children; n; n = n->next) {
        if (named(n, name))
            return n;
    }
    return nullptr;
}

// A path of single children, "DatiGenerali/DatiGeneraliDocumento".
const xmlNode* at(const xmlNode* from, std::initializer_list<const char*> path)
{
    // Once a step is missing, from is null and stays null through the remaining names.
    for (const char* name : path)
        from = child(from, name);
    return from;
}

QString text(const xmlNode* node)
{
    if (!node)
        return QString();
    // libxml2 returns a newly allocated copy, which must be released with xmlFree once QString has
    // taken its own.
    xmlChar* content = xmlNodeGetContent(node);
    const QString out = QString::fromUtf8(reinterpret_cast<const char*>(content)).trimmed();
    xmlFree(content);
    return out;
}

QString text(const xmlNode* parent, const char* name)
{
    return text(child(parent, name));
}

// A supplier is given either by Denominazione or by Nome and Cognome, so one side stays empty.
ReceivedInvoice::Party party(const xmlNode* cedente)
{
    const xmlNode* anagrafici = child(cedente, "DatiAnagrafici");
    const xmlNode* iva = child(anagrafici, "IdFiscaleIVA");
    const xmlNode* anagrafica = child(anagrafici, "Anagrafica");
    const xmlNode* sede = child(cedente, "Sede");
    ReceivedInvoice::Party p;
    p.idPaese = text(iva, "IdPaese");
    p.idCodice = text(iva, "IdCodice");
    p.codiceFiscale = text(anagrafici, "CodiceFiscale");
    p.denominazione = text(anagrafica, "Denominazione");
    p.nome = text(anagrafica, "Nome");
    p.cognome = text(anagrafica, "Cognome");
    p.indirizzo = text(sede, "Indirizzo");
    p.numeroCivico = text(sede, "NumeroCivico");
    p.cap = text(sede, "CAP");
    p.comune = text(sede, "Comune");
    p.provincia = text(sede, "Provincia");
    p.nazione = text(sede, "Nazione");
    p.email = text(at(cedente, { "Contatti", "Email" }));
    return p;
}

std::vector<ReceivedInvoice::Adjustment> adjustments(const xmlNode* parent)
{
    std::vector<ReceivedInvoice::Adjustment> out;
    // The braces fill Adjustment by position and its fields are all QString, so a swapped pair
    // would compile unnoticed. The same holds for the other lists built this way below.
    for (const xmlNode* s : children(parent, "ScontoMaggiorazione"))
        out.push_back({ text(s, "Tipo"), text(s, "Percentuale"), text(s, "Importo") });
    return out;
}

void readGeneral(const xmlNode* d, ReceivedInvoice& r)
{
    r.tipoDocumento = text(d, "TipoDocumento");
    r.divisa = text(d, "Divisa");
    r.data = text(d, "Data");
    r.numero = text(d, "Numero");
    for (const xmlNode* w : children(d, "DatiRitenuta"))
        r.ritenute.push_back({ text(w, "TipoRitenuta"), text(w, "ImportoRitenuta"), text(w, "AliquotaRitenuta") });
    // The flag is kept apart from the amount because DatiBollo may come without ImportoBollo.
    if (const xmlNode* bollo = child(d, "DatiBollo")) {
        r.bollo = true;
        r.importoBollo = text(bollo, "ImportoBollo");
    }
    for (const xmlNode* c : children(d, "DatiCassaPrevidenziale")) {
        r.casse.push_back({ text(c, "TipoCassa"), text(c, "AlCassa"), text(c, "ImportoContributoCassa"),
            text(c, "AliquotaIVA"), text(c, "Natura") });
    }
    r.scontiDocumento = adjustments(d);
    r.importoTotale = text(d, "ImportoTotaleDocumento");
    QStringList causale;
    for (const xmlNode* c : children(d, "Causale"))
        causale.append(text(c));
    // Each piece was trimmed, so the space keeps words apart: "Lavori di" and "marzo" give "Lavori
    // di marzo".
    r.causale = causale.join(u' ');
}

void readGoods(const xmlNode* beni, ReceivedInvoice& r)
{
    for (const xmlNode* l : children(beni, "DettaglioLinee")) {
        r.righe.push_back(
            { text(l, "NumeroLinea"), text(l, "Descrizione"), text(l, "Quantita"), text(l, "PrezzoUnitario"),
                adjustments(l), text(l, "PrezzoTotale"), text(l, "AliquotaIVA"), text(l, "Natura") });
    }
    for (const xmlNode* s : children(beni, "DatiRiepilogo")) {
        r.riepilogo.push_back(
            { text(s, "AliquotaIVA"), text(s, "Natura"), text(s, "ImponibileImporto"), text(s, "Imposta") });
    }
}

// Flattens two levels: two DatiPagamento blocks with one and two details give three payments, and
// which block they came from is not kept.
void readPayments(const xmlNode* body, ReceivedInvoice& r)
{
    for (const xmlNode* p : children(body, "DatiPagamento")) {
        for (const xmlNode* d : children(p, "DettaglioPagamento")) {
            r.pagamenti.push_back({ text(d, "ModalitaPagamento"), text(d, "DataScadenzaPagamento"),
                text(d, "ImportoPagamento"), text(d, "IBAN") });
        }
    }
}

} // namespace

// Problems with the file come back in error, but EInvoiceSchema::read can still throw when the
// built-in schema does not compile or memory runs out.
EInvoiceReader::Result EInvoiceReader::read(const QByteArray& file, bool signedFile)
{
    Result result;
    // Set before any check, so a refused result still carries bytes: the original file if
    // unwrapping failed, the unwrapped XML if the schema refused it.
    result.xml = file;
    if (signedFile || SignedEnvelope::looksSigned(file)) {
        SignedEnvelope::Result unwrapped = SignedEnvelope::unwrap(file);
        if (!unwrapped.ok()) {
            result.error = unwrapped.error;
            return result;
        }
        result.xml = std::move(*unwrapped.content);
    }
    // Owns the tree that the node pointers below refer to, so it has to stay alive until the last
    // text is copied.
    const EInvoiceSchema::Result valid = EInvoiceSchema::read(result.xml);
    if (!valid.ok()) {
        result.error = valid.error;
        return result;
    }

    const xmlNode* root = xmlDocGetRootElement(valid.document.get());
    ReceivedInvoice r;
    xmlChar* versione = xmlGetProp(root, BAD_CAST "versione");
    r.versione = QString::fromUtf8(reinterpret_cast<const char*>(versione));
    xmlFree(versione);
    r.cedente = party(at(root, { "FatturaElettronicaHeader", "CedentePrestatore" }));
    const std::vector<const xmlNode*> bodies = children(root, "FatturaElettronicaBody");
    // Counts all the bodies although only the first is read: a file of three gives 3 here with the
    // first one's data.
    r.bodies = int(bodies.size());
    // The schema requires at least one body; a file of several is refused by the caller.
    const xmlNode* body = bodies.front();
    readGeneral(at(body, { "DatiGenerali", "DatiGeneraliDocumento" }), r);
    readGoods(child(body, "DatiBeniServizi"), r);
    readPayments(body, r);
    // Assigned last, so ok() turns true only once the whole invoice has been read.
    result.invoice = std::move(r);
    return result;
}

} // namespace quillora::service
