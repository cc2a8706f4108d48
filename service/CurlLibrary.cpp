/*
 * Runs curl_global_init at most once per process and throws to each caller, not just the first,
 * when it failed.
 */
#include "CurlLibrary.h"

#include <curl/curl.h>

#include <mutex>
#include <stdexcept>

namespace quillora::service {

void CurlLibrary::ensureInitialised()
{
    static std::once_flag once;
    static CURLcode result = CURLE_OK;
    std::call_once(once, [] { result = curl_global_init(CURL_GLOBAL_DEFAULT); });
    if (result != CURLE_OK)
        throw std::runtime_error("libcurl could not be initialised");
}

} // namespace quillora::service
