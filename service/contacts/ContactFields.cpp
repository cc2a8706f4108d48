/*
 * Supplies the table that ties each contact field's name, caption and length limit to its Contact
 * member; the contact store walks it to build column lists, read rows and bind values.
 */
#include "ContactFields.h"

namespace quillora::service {

// Built once, on the first call. ContactFields::count has to grow with the rows: one row too many
// does not compile, while a count too high leaves a last entry with a null name and member.
const std::array<ContactField, ContactFields::count>& ContactFields::all()
{
    // The lengths match the columns of migrations 3 and 13.
    static const std::array<ContactField, count> fields { {
        { "ragSociale", "Ragione sociale", 200, &Contact::ragSociale, false },
        { "riferimento", "Riferimento", 100, &Contact::riferimento, false },
        { "indirizzo", "Indirizzo", 200, &Contact::indirizzo, false },
        { "cap", "CAP", 10, &Contact::cap, false },
        { "citta", "Città", 100, &Contact::citta, false },
        { "paese", "Paese", 100, &Contact::paese, false },
        { "piva", "Partita IVA", 30, &Contact::piva, false },
        { "codFiscale", "Codice fiscale", 30, &Contact::codFiscale, false },
        { "codiceDestinatario", "Codice destinatario", 7, &Contact::codiceDestinatario, false },
        { "pec", "PEC", 254, &Contact::pec, false },
        { "telefono", "Telefono", 30, &Contact::telefono, false },
        { "cellulare", "Cellulare", 30, &Contact::cellulare, false },
        { "fax", "Fax", 30, &Contact::fax, false },
        { "email", "Email", 254, &Contact::email, false },
        { "web", "Sito web", 254, &Contact::web, false },
        { "nota", "Note", 4000, &Contact::nota, true },
    } };
    return fields;
}

} // namespace quillora::service
