// RtfToPlainText on any text: no crash, no undefined behaviour, and the two promises a memo
// relies on.

#include "FuzzInput.h"
#include "TextRules.h"
#include "uSecurityCrypto.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* AData, size_t ASize) {
    const QString text = clinic::fuzz::Text(clinic::fuzz::Bytes(AData, ASize));
    const QString plain = RtfToPlainText(text);
    // Text that is not RTF is shown as it is.
    if (!StartsTextAscii(TrimControl(text), QStringLiteral("{\\rtf")) && plain != text)
        std::abort();
    // Every character written stands for at least one character read: "\par" gives two
    // for five, an escape one for four.
    if (plain.size() > text.size())
        std::abort();
    return 0;
}
