#include "Hex.h"
#include "TextRules.h"
#include "uSecurityCrypto.h"

#include <array>

// Positions count UTF-16 code units, so a character outside the BMP near the end of a
// value may come out as half a pair; the masks are for display only and never stored.

QString MaskDNI(const QString& AValue, bool AMask) {
    const QString value = TrimControl(AValue);
    const qsizetype length = value.size();
    if (!AMask || length <= 4)
        return value;
    // The last character is a DNI/NIF's control letter, so it is hidden with the rest.
    return QStringLiteral("***") + value.mid(length - 4, 3) + u'*';
}

QString MaskPhone(const QString& AValue, bool AMask) {
    const QString value = TrimControl(AValue);
    if (!AMask || value.size() <= 3)
        return value;
    return QStringLiteral("******") + value.right(3);
}

// A deliberately small RTF reader: enough to show clinical notes as plain text in a memo.
// It keeps the body text, turns par/line/tab into their characters, decodes \'hh escapes
// as U+0000..U+00FF whatever code page the document declares, and drops the destinations
// that hold no readable text (font, colour and style tables, document info, "\*" groups).

namespace {

class RtfScanner {
public:
    explicit RtfScanner(const QString& AText) : FText(AText) {}

    QString Run() {
        while (FPos < FText.size()) {
            if (!Step())
                break;
        }
        return TrimControl(FOutput);
    }

private:
    bool AtEnd() const { return FPos >= FText.size(); }
    QChar Current() const { return FText[FPos]; }

    // One step of the scan; false ends it (a lone backslash at the very end).
    bool Step() {
        const QChar current = Current();
        if (current == u'{') {
            OpenGroup();
        } else if (current == u'}') {
            CloseGroup();
        } else if (FSkipDepth > 0) {
            ++FPos;
        } else if (current == u'\\') {
            ++FPos;
            if (AtEnd())
                return false;
            ReadControl();
        } else {
            if (current != u'\r' && current != u'\n')
                FOutput += current;
            ++FPos;
        }
        return true;
    }

    void OpenGroup() {
        ++FDepth;
        if (FPos + 1 < FText.size() && FText[FPos + 1] == u'\\' && FSkipDepth == 0 &&
            StartsSkippedDestination(AsciiLower(FText.mid(FPos + 1, 12))))
            FSkipDepth = FDepth;
        ++FPos;
    }

    void CloseGroup() {
        if (FDepth == FSkipDepth)
            FSkipDepth = 0;
        --FDepth;
        ++FPos;
    }

    static bool StartsSkippedDestination(const QString& ALowerWord) {
        static const std::array<QString, 5> destinations = {
            QStringLiteral("\\fonttbl"), QStringLiteral("\\colortbl"),
            QStringLiteral("\\stylesheet"), QStringLiteral("\\info"), QStringLiteral("\\*")};
        for (const QString& destination : destinations) {
            if (ALowerWord.startsWith(destination))
                return true;
        }
        return false;
    }

    // FPos is on the character after the backslash.
    void ReadControl() {
        const QChar symbol = Current();
        if (symbol == u'\'') {
            ReadHexEscape();
        } else if (symbol == u'\\' || symbol == u'{' || symbol == u'}') {
            FOutput += symbol;
            ++FPos;
        } else {
            ReadControlWord();
        }
    }

    void ReadHexEscape() {
        if (FPos + 2 >= FText.size()) {
            ++FPos;
            return;
        }
        const int high = clinic::security::HexDigitValue(FText[FPos + 1]);
        const int low = clinic::security::HexDigitValue(FText[FPos + 2]);
        FOutput += (high >= 0 && low >= 0) ? QChar(char16_t(high * 16 + low)) : QChar(u' ');
        FPos += 3;
    }

    // Letters, then the numeric parameter, then one delimiting blank. A symbol that is
    // none of these (such as "~") is left to come out as ordinary text.
    void ReadControlWord() {
        const qsizetype start = FPos;
        while (!AtEnd() && IsAsciiLetter(Current()))
            ++FPos;
        const QString word = AsciiLower(FText.mid(start, FPos - start));
        while (!AtEnd() && (Current() == u'-' || (Current() >= u'0' && Current() <= u'9')))
            ++FPos;
        if (!AtEnd() && Current() == u' ')
            ++FPos;
        if (word == QLatin1String("par") || word == QLatin1String("line"))
            FOutput += QLatin1String("\r\n");
        else if (word == QLatin1String("tab"))
            FOutput += u'\t';
    }

    static bool IsAsciiLetter(QChar AChar) {
        const char16_t unit = AChar.unicode();
        return (unit >= u'a' && unit <= u'z') || (unit >= u'A' && unit <= u'Z');
    }

    const QString& FText;
    qsizetype FPos = 0;
    int FDepth = 0;
    int FSkipDepth = 0;
    QString FOutput;
};

} // namespace

QString RtfToPlainText(const QString& AText) {
    const QString trimmed = TrimControl(AText);
    if (!StartsTextAscii(trimmed, QStringLiteral("{\\rtf")))
        return AText;
    return RtfScanner(trimmed).Run();
}
