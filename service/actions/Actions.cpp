#include "Actions.h"

#include "Allegati.h"
#include "Conteggi.h"
#include "Diagrammi.h"
#include "Documenti.h"
#include "DocumentiImportazione.h"
#include "DocumentiSalvataggio.h"
#include "Email.h"
#include "FatturaElettronica.h"
#include "FattureAcquisto.h"
#include "Immagini.h"
#include "Listino.h"
#include "ModalitaPagamento.h"
#include "ProfiloFatturazione.h"
#include "ProfiloUtente.h"
#include "Rubrica.h"
#include "Template.h"
#include "Tipologica.h"
#include "Utente.h"

namespace quillora::service {

ActionRegistry buildActionRegistry()
{
    ActionRegistry registry;
    Tipologica::registerActions(registry);
    Utente::registerActions(registry);
    ProfiloFatturazione::registerActions(registry);
    ProfiloUtente::registerActions(registry);
    ModalitaPagamento::registerActions(registry);
    Rubrica::registerActions(registry);
    Listino::registerActions(registry);
    Documenti::registerActions(registry);
    Diagrammi::registerActions(registry);
    Conteggi::registerActions(registry);
    DocumentiSalvataggio::registerActions(registry);
    FattureAcquisto::registerActions(registry);
    FatturaElettronica::registerActions(registry);
    DocumentiImportazione::registerActions(registry);
    Allegati::registerActions(registry);
    Immagini::registerActions(registry);
    Email::registerActions(registry);
    Template::registerActions(registry);
    // The saves, uploads and the e-mail send whose answers are kept under the client's request id
    // (a send repeated by the network stack would reach the recipient twice). Sign-in,
    // registration and the billing profile's save are not among them: their answers carry a
    // session token, which is never stored (a registration sent twice is refused by its taken
    // user name; the billing profile's save replaces the whole profile, so a resend changes nothing).
    registry.markCreating({ QStringLiteral("ACTION_FA_SAVE_GEN"), QStringLiteral("ACTION_PR_SAVE_GEN"),
        QStringLiteral("ACTION_FP_SAVE"), QStringLiteral("ACTION_FP_IMPORT"), QStringLiteral("ACTION_CO_SAVE"),
        QStringLiteral("ACTION_UT_MP_SAVE"), QStringLiteral("ACTION_IM_SAVE"), QStringLiteral("ACTION_UT_SAVE_PU"),
        QStringLiteral("ACTION_LS_SAVE"), QStringLiteral("ACTION_AL_SAVE"), QStringLiteral("ACTION_EM_SEND_FA") });
    return registry;
}

std::vector<RegisteredAction> registeredActions()
{
    // Taken from a registry built the same way, so the list cannot drift from the real one.
    return buildActionRegistry().registered();
}

} // namespace quillora::service
