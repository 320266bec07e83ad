#pragma once

#include <QByteArray>
#include <QTemporaryDir>

#include <optional>

namespace testsupport {

// XDG_CONFIG_HOME points at a fresh directory for the object's lifetime, so no test reads or
// creates the real account's protection key.
class ScopedConfigHome {
public:
    ScopedConfigHome();
    ~ScopedConfigHome();
    ScopedConfigHome(const ScopedConfigHome&) = delete;
    ScopedConfigHome& operator=(const ScopedConfigHome&) = delete;

private:
    QTemporaryDir FDir;
    std::optional<QByteArray> FPrevious;
};

} // namespace testsupport
