/*
 * Finds the client by walking the forwarded addresses from the nearest hop outwards, starting from
 * the connection's peer and stopping at the first hop that is not a listed proxy.
 */
#include "ClientAddress.h"

#include <QStringList>

namespace quillora::service {

namespace {

bool trusted(const QHostAddress& address, const QList<QHostAddress>& proxies)
{
    for (const QHostAddress& proxy : proxies) {
        // Tolerant, so that an IPv4 peer seen in its IPv6-mapped form still matches a proxy listed
        // as IPv4.
        if (address.isEqual(proxy, QHostAddress::TolerantConversion))
            return true;
    }
    return false;
}

} // namespace

QString ClientAddress::of(
    const std::string& peer, std::string_view forwardedFor, const QList<QHostAddress>& trustedProxies)
{
    const QString direct = QString::fromStdString(peer);
    if (trustedProxies.isEmpty() || forwardedFor.empty() || !trusted(QHostAddress(direct), trustedProxies))
        return direct;
    const QStringList hops
        = QString::fromLatin1(forwardedFor.data(), qsizetype(forwardedFor.size())).split(u',', Qt::SkipEmptyParts);
    QString client = direct;
    // With P and Q trusted, peer P and header "X, C, Q" give C; X is not read.
    for (qsizetype i = hops.size() - 1; i >= 0; --i) {
        const QHostAddress hop(hops.at(i).trimmed());
        if (hop.isNull())
            break; // not an address: what stands before it cannot be told apart from a forgery
        client = hop.toString();
        if (!trusted(hop, trustedProxies))
            break;
    }
    return client;
}

} // namespace quillora::service
