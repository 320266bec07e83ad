// The named-parameter parser on any statement text.

#include "FuzzInput.h"
#include "NamedStatement.h"

#include <cstdlib>

namespace {

bool IsName(const QString& AName) {
    if (AName.isEmpty())
        return false;
    for (const QChar c : AName) {
        const char16_t u = c.unicode();
        if (!((u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z') || (u >= u'0' && u <= u'9') ||
              u == u'_'))
            return false;
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* AData, size_t ASize) {
    const QString sql = clinic::fuzz::Text(clinic::fuzz::Bytes(AData, ASize));
    const NamedStatement statement = ParseNamedStatement(sql);
    // Each parameter, colon and name, becomes one "?"; every other character is copied.
    if (statement.Text.count(u'?') != sql.count(u'?') + statement.Placeholders.size())
        std::abort();
    if (statement.Text.size() > sql.size())
        std::abort();
    if (statement.Names.size() > statement.Placeholders.size())
        std::abort();
    for (const QString& name : statement.Placeholders) {
        if (!IsName(name) || !statement.Names.contains(name, Qt::CaseInsensitive))
            std::abort();
    }
    // A statement without parameters goes to the server exactly as written.
    if (statement.Placeholders.isEmpty() && statement.Text != sql)
        std::abort();
    return 0;
}
