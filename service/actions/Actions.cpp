#include "Actions.h"

#include "Tipologica.h"

namespace quillora::service {

ActionRegistry buildActionRegistry()
{
    ActionRegistry registry;
    Tipologica::registerActions(registry);
    return registry;
}

std::vector<RegisteredAction> registeredActions()
{
    return buildActionRegistry().registered();
}

} // namespace quillora::service
