#pragma once

#include "http/ActionRegistry.h"

#include <vector>

namespace quillora::service {

// Every endpoint family's actions. Each family adds itself here; docs/protocol.md's action table
// lists exactly these (a test holds the two together).
[[nodiscard]] ActionRegistry buildActionRegistry();

// The registered (endpoint, action) pairs with their constant and session need.
[[nodiscard]] std::vector<RegisteredAction> registeredActions();

} // namespace quillora::service
