#pragma once

#include "Answer.h"

namespace quillora::service::errors {

[[nodiscard]] Answer unknownAction();
[[nodiscard]] Answer missingAction();
[[nodiscard]] Answer unknownEndpoint(); // HTTP 404
[[nodiscard]] Answer badEncoding(); // HTTP 400
[[nodiscard]] Answer sessionRequired();
// "-1": the database stayed busy for the whole of the request's wait; nothing was changed.
[[nodiscard]] Answer busy();
[[nodiscard]] Answer internalError(); // "-2", HTTP 200: a handler failed
// The envelope for an HTTP error status that arises outside any handler (bad request line,
// oversized body, unknown path, wrong method, an exception escaping everything).
[[nodiscard]] Answer forHttpStatus(int status);

} // namespace quillora::service::errors
