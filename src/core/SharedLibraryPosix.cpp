#include "SharedLibrary.h"

#include <QFile>

#include <dlfcn.h>

namespace clinic::core {

namespace {

QString LoaderError() {
    const char* text = ::dlerror();
    return text ? QString::fromLocal8Bit(text) : QStringLiteral("error desconocido del cargador");
}

} // namespace

std::optional<SharedLibrary> SharedLibrary::Open(const QString& APath, QString& AError) {
    // RTLD_LOCAL keeps the client library's symbols out of the global namespace, so two
    // vendors' libraries never resolve against each other.
    void* handle = ::dlopen(QFile::encodeName(APath).constData(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        AError = LoaderError();
        return std::nullopt;
    }
    return SharedLibrary(handle);
}

void* SharedLibrary::Resolve(const char* ASymbol, QString& AError) const {
    ::dlerror();
    void* address = ::dlsym(FHandle, ASymbol);
    if (!address)
        AError = LoaderError();
    return address;
}

} // namespace clinic::core
