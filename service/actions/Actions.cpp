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
    return registry;
}

std::vector<RegisteredAction> registeredActions()
{
    return buildActionRegistry().registered();
}

} // namespace quillora::service
