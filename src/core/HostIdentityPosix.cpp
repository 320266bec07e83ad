/*
 * Implements HostIdentity on POSIX, with one static instance handed out by PlatformHostIdentity.
 * Both queries start from gethostname. FirstIPv4 passes that name to getaddrinfo limited to
 * AF_INET and formats the first entry's address with inet_ntop.
 */
#include "HostIdentity.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

std::optional<QByteArray> HostName() {
    char buffer[256] = {};
    // Passing one byte less than the buffer keeps its last zero byte untouched, so the name stays
    // terminated even when it is truncated.
    if (::gethostname(buffer, sizeof(buffer) - 1) != 0)
        return std::nullopt;
    return QByteArray(buffer);
}

class PlatformIdentity final : public HostIdentity {
public:
    std::optional<QString> ComputerName() const override {
        const std::optional<QByteArray> name = HostName();
        if (!name || name->isEmpty())
            return std::nullopt;
        return QString::fromUtf8(*name);
    }

    // Whatever the resolver lists first is taken, loopback and virtual adapters included.
    std::optional<QString> FirstIPv4() const override {
        const std::optional<QByteArray> name = HostName();
        if (!name || name->isEmpty())
            return std::nullopt;
        addrinfo hints{};
        hints.ai_family = AF_INET;
        addrinfo* found = nullptr;
        // A non-zero result means no list was allocated, so returning here needs no freeaddrinfo.
        if (::getaddrinfo(name->constData(), nullptr, &hints, &found) != 0 || !found)
            return std::nullopt;
        std::optional<QString> address;
        char text[INET_ADDRSTRLEN] = {};
        // Only the first entry is read. Its text is copied into a QString before the list is freed
        // below, on both the success and the failure path.
        const auto* ipv4 = reinterpret_cast<const sockaddr_in*>(found->ai_addr);
        if (ipv4 && ::inet_ntop(AF_INET, &ipv4->sin_addr, text, sizeof(text)))
            address = QString::fromLatin1(text);
        ::freeaddrinfo(found);
        return address;
    }
};

} // namespace

const HostIdentity& PlatformHostIdentity() {
    static const PlatformIdentity identity;
    return identity;
}
