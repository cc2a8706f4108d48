#pragma once

#include <QHostAddress>
#include <QList>
#include <QString>

#include <string_view>

namespace quillora::service {

// The address a request comes from, as the sign-in throttle and the reminder's limits count it.
// Directly connected, it is the connection's peer. Behind a load balancer every peer is the
// balancer; when the peer is one of the proxies the service is told to trust, the client is the
// nearest address in X-Forwarded-For that is not itself a trusted proxy (each proxy appends the
// address it received the request from, so the entries before a trusted proxy's are the
// client's own word and may be forged). A peer that is no trusted proxy is never believed.
class ClientAddress {
public:
    // `forwardedFor`: the X-Forwarded-For header's values, joined with commas; empty when absent.
    [[nodiscard]] static QString of(
        const std::string& peer, std::string_view forwardedFor, const QList<QHostAddress>& trustedProxies);
};

} // namespace quillora::service
