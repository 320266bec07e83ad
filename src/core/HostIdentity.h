#pragma once

// What the platform says about this workstation: its name and the first IPv4 address the
// resolver lists for it. Tests replace it to feed long names and failing resolvers.

#include <QString>

#include <optional>

class HostIdentity {
public:
    virtual ~HostIdentity() = default;
    // The computer's name; nothing when the platform cannot give one.
    virtual std::optional<QString> ComputerName() const = 0;
    // The first IPv4 address listed for the host name, dotted; nothing when there is none.
    virtual std::optional<QString> FirstIPv4() const = 0;
};

// gethostname, and getaddrinfo restricted to IPv4 with inet_ntop.
const HostIdentity& PlatformHostIdentity();
