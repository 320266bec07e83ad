/*
 * Converts TDBConnectionConfig to and from its Key=value text, and supplies the defaults both
 * sides rely on. Building skips empty values and trims control characters from every text field
 * except Password. Parsing starts from CreateDefault and takes the first line for each key. A text
 * key replaces its default only with a non-empty value. An integer that does not parse exactly
 * falls back to its default, while Password is always taken as found, or left empty.
 */
#include "ConfigText.h"

#include "TextRules.h"

#include <QStringList>

#include <optional>

namespace clinic::security {

namespace {

constexpr qint32 DefaultPort = 3306;
constexpr qint32 DefaultInactivityMinutes = 10;

// Empty values write no line, so a blank Password is read back as a missing key, which also gives
// an empty string.
void AppendLine(QString& AText, const char* AKey, const QString& AValue) {
    if (AValue.isEmpty())
        return;
    AText += QLatin1String(AKey) + QLatin1Char('=') + AValue + QLatin1String("\r\n");
}

// Lines end at CR LF, at a lone LF and at a lone CR.
QStringList SplitLines(const QString& AText) {
    // Example: "a\r\nb\rc\n" gives "a", "b", "c" and a last empty line. The CR at index 1 ends "a"
    // and skips the LF at index 2, and the final LF leaves an empty piece at the end.
    QStringList lines;
    qsizetype start = 0;
    for (qsizetype i = 0; i < AText.size(); ++i) {
        const QChar unit = AText[i];
        if (unit != u'\r' && unit != u'\n')
            continue;
        lines << AText.mid(start, i - start);
        // Skipping the LF of a CR LF pair keeps it from producing an extra empty line.
        if (unit == u'\r' && i + 1 < AText.size() && AText[i + 1] == u'\n')
            ++i;
        start = i + 1;
    }
    lines << AText.mid(start);
    return lines;
}

// The first line that begins with the key (ASCII case ignored) followed at once by "=".
std::optional<QString> FindValue(const QStringList& ALines, const QString& AKey) {
    for (const QString& line : ALines) {
        // The size test keeps line[AKey.size()] in range. "port=5" matches the key Port, but "Port
        // =5" and "PortX=5" do not.
        if (line.size() > AKey.size() && line[AKey.size()] == u'=' && StartsTextAscii(line, AKey))
            return line.mid(AKey.size() + 1);
    }
    return std::nullopt;
}

// Only an optional "-" and decimal digits count as an integer: this file is written by
// BuildConfigPlaintext, so blanks, a "+" or a hexadecimal prefix mean it was edited or
// damaged, and such a value falls back to the default like an out-of-range one.
std::optional<qint32> ParseInt32(const QString& AText) {
    const bool negative = AText.startsWith(u'-');
    const qsizetype firstDigit = negative ? 1 : 0;
    // Rejects both "" and a lone "-".
    if (AText.size() == firstDigit)
        return std::nullopt;
    // The negative limit is one larger, so "-2147483648" parses. The check after each digit stops
    // the loop before magnitude can grow past about ten times that limit, well inside qint64.
    const qint64 limit = negative ? qint64(1) << 31 : (qint64(1) << 31) - 1;
    qint64 magnitude = 0;
    for (qsizetype i = firstDigit; i < AText.size(); ++i) {
        const char16_t unit = AText[i].unicode();
        if (unit < u'0' || unit > u'9')
            return std::nullopt;
        magnitude = magnitude * 10 + (unit - u'0');
        if (magnitude > limit)
            return std::nullopt;
    }
    return qint32(negative ? -magnitude : magnitude);
}

void TakeTextIfNotEmpty(const QStringList& ALines, const char* AKey, QString& AField) {
    const std::optional<QString> value = FindValue(ALines, QLatin1String(AKey));
    // A missing key or an empty value keeps the default already in AField.
    if (value && !value->isEmpty())
        AField = *value;
}

qint32 TakeInteger(const QStringList& ALines, const char* AKey, qint32 ADefault) {
    const std::optional<QString> value = FindValue(ALines, QLatin1String(AKey));
    const std::optional<qint32> number = value ? ParseInt32(*value) : std::nullopt;
    return number.value_or(ADefault);
}

} // namespace

QByteArray BuildConfigPlaintext(const TDBConnectionConfig& AConfig) {
    QString text;
    AppendLine(text, "Host", TrimControl(AConfig.Host));
    AppendLine(text, "Port", QString::number(AConfig.Port));
    AppendLine(text, "Database", TrimControl(AConfig.Database));
    AppendLine(text, "Username", TrimControl(AConfig.Username));
    AppendLine(text, "Password", AConfig.Password);
    AppendLine(text, "VendorLib", TrimControl(AConfig.VendorLib));
    AppendLine(text, "InactivityMinutes", QString::number(AConfig.InactivityMinutes));
    AppendLine(text, "PrivacyMaskDefault", AConfig.PrivacyMaskDefault ? "1" : "0");
    return text.toUtf8();
}

TDBConnectionConfig ParseConfigPlaintext(const QByteArray& APlaintext, const QString& ABaseDir) {
    TDBConnectionConfig config = CreateDefault(ABaseDir);
    const QStringList lines = SplitLines(QString::fromUtf8(APlaintext));
    TakeTextIfNotEmpty(lines, "Host", config.Host);
    // Any value that fits in 32 bits is taken; no port range is enforced here.
    config.Port = TakeInteger(lines, "Port", DefaultPort);
    TakeTextIfNotEmpty(lines, "Database", config.Database);
    TakeTextIfNotEmpty(lines, "Username", config.Username);
    // Unlike the text keys, Password never keeps a default: a missing key gives an empty string.
    config.Password = FindValue(lines, QStringLiteral("Password")).value_or(QString());
    TakeTextIfNotEmpty(lines, "VendorLib", config.VendorLib);
    config.InactivityMinutes = TakeInteger(lines, "InactivityMinutes", DefaultInactivityMinutes);
    // Only exactly "1" gives true. "true", "01" or a missing key give false, because an empty
    // optional never equals a string.
    config.PrivacyMaskDefault =
        FindValue(lines, QStringLiteral("PrivacyMaskDefault")) == QStringLiteral("1");
    return config;
}

} // namespace clinic::security

// The separator avoids a doubled slash: "/opt/app" and "/opt/app/" both give
// "/opt/app/libmariadb.so.3", and an empty ABaseDir gives "/libmariadb.so.3".
TDBConnectionConfig CreateDefault(const QString& ABaseDir) {
    // The client library ships beside the executable under its name on this platform.
    const QString separator = ABaseDir.endsWith(u'/') ? QString() : QStringLiteral("/");
    TDBConnectionConfig config;
    config.Host = QStringLiteral("127.0.0.1");
    config.Port = clinic::security::DefaultPort;
    config.Database = QStringLiteral("merolan");
    config.Username = QStringLiteral("root");
    config.VendorLib = ABaseDir + separator + QStringLiteral("libmariadb.so.3");
    config.InactivityMinutes = clinic::security::DefaultInactivityMinutes;
    config.PrivacyMaskDefault = false;
    return config;
}
