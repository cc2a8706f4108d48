/*
 * Builds the answers for requests that end without a handler's result, pairing a protocol code
 * with a message and, where given, an HTTP status. Dispatcher::runOnce keeps neither codeRefused
 * nor codeFailed for replay, so a request answered with either can run again under the same id.
 */
#include "ErrorAnswers.h"

#include "Messages.h"

namespace quillora::service::errors {

Answer unknownAction()
{
    return Answer::failure(messages::codeRefused, messages::unknownAction);
}

Answer missingAction()
{
    return Answer::failure(messages::codeRefused, messages::missingAction);
}

Answer unknownEndpoint()
{
    return Answer::failure(messages::codeRefused, messages::unknownEndpoint, 404);
}

Answer badEncoding()
{
    return Answer::failure(messages::codeRefused, messages::badEncoding, 400);
}

Answer sessionRequired()
{
    return Answer::failure(messages::codeRefused, messages::sessionRequired);
}

Answer busy()
{
    return Answer::failure(messages::codeRefused, messages::busy);
}

Answer internalError()
{
    return Answer::failure(messages::codeFailed, messages::internalError);
}

Answer forHttpStatus(int status)
{
    switch (status) {
    case 404:
        return unknownEndpoint();
    case 408:
        return Answer::failure(messages::codeRefused, messages::requestTimeout, 408);
    case 405:
        return Answer::failure(messages::codeRefused, messages::methodNotAllowed, 405);
    case 413:
        return Answer::failure(messages::codeRefused, messages::tooLarge, 413);
    case 414:
        return Answer::failure(messages::codeRefused, messages::uriTooLong, 414);
    case 415:
        return Answer::failure(messages::codeRefused, messages::unsupportedMedia, 415);
    case 503:
        return Answer::failure(messages::codeFailed, messages::overloaded, 503);
    default:
        break;
    }
    // Other server errors keep their status: 502 gives codeFailed with 502.
    if (status >= 500)
        return Answer::failure(messages::codeFailed, messages::internalError, status);
    // What remains is blamed on the request. A status below 400 would not read as an error, so 302
    // becomes 400, while 431 stays 431.
    return Answer::failure(messages::codeRefused, messages::badRequest, status >= 400 ? status : 400);
}

} // namespace quillora::service::errors
