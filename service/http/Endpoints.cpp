/*
 * Gathers the protocol's paths in a function-local static, built thread-safely on the first call
 * and shared by reference with later callers.
 */
#include "Endpoints.h"

namespace quillora::service::endpoints {

const QStringList& all()
{
    static const QStringList paths { velmoraInfo, allegati, archiveImport, downloadFile, archiveExport, utente, rubrica,
        documenti, diagrammi, iva, webTwain, newsLetter, comunicazioni, tag, tipologica, email, amministrazione,
        crediti, templates, listino, vcard, rating, primaNota, link };
    return paths;
}

} // namespace quillora::service::endpoints
