#include "ErrorText.h"

#include "EDatabaseError.h"
#include "uSecurityCrypto.h"

QString ErrorText(const std::exception& AError) {
    if (const auto* database = dynamic_cast<const EDatabaseError*>(&AError))
        return database->Message();
    if (const auto* file = dynamic_cast<const ESecurityIOError*>(&AError))
        return file->Message();
    return QString::fromLocal8Bit(AError.what());
}
