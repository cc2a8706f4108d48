#pragma once

#include "Parameters.h"

#include <QByteArray>
#include <QString>

#include <functional>

namespace quillora::service {

// A page for people's browsers beside the protocol's endpoints (the password-reset page): GET
// and POST at its path, the same parameter parsing, an HTML answer with headers that keep it
// out of caches, frames and Referer headers.
struct WebPage {
    struct Response {
        int status = 200;
        QByteArray html; // UTF-8
    };
    using Handler = std::function<Response(bool post, const Parameters& parameters)>;

    QString path; // served at "/" + path
    Handler handler;
};

} // namespace quillora::service
