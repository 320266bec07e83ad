#pragma once

// A shared library loaded at run time. One implementation per platform sits beside this
// header (dlopen here; LoadLibrary would be the Windows one). A library once loaded is never
// unloaded: connections and statements keep pointers into it for the life of the process.

#include <QString>

#include <optional>

namespace clinic::core {

class SharedLibrary {
public:
    // The library, or nothing with the loader's reason in AError.
    static std::optional<SharedLibrary> Open(const QString& APath, QString& AError);

    // The address of an exported symbol, or nullptr with the loader's reason in AError.
    void* Resolve(const char* ASymbol, QString& AError) const;

private:
    explicit SharedLibrary(void* AHandle) : FHandle(AHandle) {}

    void* FHandle;
};

} // namespace clinic::core
