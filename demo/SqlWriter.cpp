/*
 * Implements the buffered sink and the INSERT builder. SqlOutput collects text in FBuffer and
 * hands it to the file or the target string on flush, or once the buffer reaches 4 MiB.
 * InsertBatch appends straight into that buffer and checks its size only between rows. A batch
 * opens a statement at its first row. At each later row it closes the statement and starts another
 * once the statement's text reaches 512 KiB or the content it inserts reaches 16 MiB; blobs count
 * at their full server size.
 */
#include "SqlWriter.h"

namespace demo {

namespace {

// A statement is closed once its text passes this size, or once the rows it builds on the
// server pass the content limit (documents made with REPEAT are short in text only).
constexpr std::int64_t StatementTextLimit = 512 * 1024;
constexpr std::int64_t StatementContentLimit = 16 * 1024 * 1024;
constexpr std::size_t BufferFlushSize = 4 * 1024 * 1024;

void appendCount(std::string& AOut, std::int64_t AValue) {
    AOut += std::to_string(AValue);
}

// Builds the SQL expression for one part: a hex literal for plain bytes, REPEAT of the single fill
// byte, or CONCAT of both, wrapped in an outer REPEAT when Times is not 1. Example: bytes 0x25
// 0x50, fill byte 0 with FillCount 1000 and Times 3 gives REPEAT(CONCAT(0x2550, REPEAT(0x00,
// 1000)), 3).
std::string blobPartExpression(const BlobPart& APart) {
    std::string inner;
    if (APart.FillCount == 0) {
        appendHexLiteral(inner, APart.Bytes);
    } else {
        std::string fill;
        appendHexLiteral(fill, std::string_view(&APart.FillByte, 1));
        const std::string repeatFill =
            "REPEAT(" + fill + ", " + std::to_string(APart.FillCount) + ")";
        if (APart.Bytes.empty()) {
            inner = repeatFill;
        } else {
            inner = "CONCAT(";
            appendHexLiteral(inner, APart.Bytes);
            inner += ", " + repeatFill + ")";
        }
    }
    if (APart.Times == 1)
        return inner;
    return "REPEAT(" + inner + ", " + std::to_string(APart.Times) + ")";
}

} // namespace

BlobValue BlobValue::literal(std::string ABytes) {
    BlobValue value;
    value.Parts.push_back(BlobPart{std::move(ABytes)});
    return value;
}

std::int64_t BlobValue::size() const {
    std::int64_t total = 0;
    for (const BlobPart& part : Parts)
        total += part.size();
    return total;
}

// Builds one unit per part and appends it Times times; reserving size() first lets the whole
// result grow without reallocating.
std::string BlobValue::flatten() const {
    std::string bytes;
    bytes.reserve(static_cast<std::size_t>(size()));
    for (const BlobPart& part : Parts) {
        std::string unit = part.Bytes;
        unit.append(static_cast<std::size_t>(part.FillCount), part.FillByte);
        for (std::int64_t i = 0; i < part.Times; ++i)
            bytes += unit;
    }
    return bytes;
}

// Copies runs of ordinary bytes in one append and breaks a run only at the six bytes that need a
// backslash escape; runStart marks the first byte not yet copied. Example: it's becomes 'it\'s'.
void appendQuoted(std::string& AOut, std::string_view AText) {
    AOut += '\'';
    std::size_t runStart = 0;
    for (std::size_t i = 0; i < AText.size(); ++i) {
        const char c = AText[i];
        const char* escape = nullptr;
        switch (c) {
        case '\0':
            escape = "\\0";
            break;
        case '\'':
            escape = "\\'";
            break;
        case '\\':
            escape = "\\\\";
            break;
        case '\n':
            escape = "\\n";
            break;
        case '\r':
            escape = "\\r";
            break;
        case '\x1a':
            escape = "\\Z";
            break;
        default:
            continue;
        }
        AOut.append(AText.substr(runStart, i - runStart));
        AOut += escape;
        runStart = i + 1;
    }
    AOut.append(AText.substr(runStart));
    AOut += '\'';
}

// An empty value is written as '' rather than a bare 0x. Otherwise the output is grown once and
// filled in place, with two upper-case digits per byte.
void appendHexLiteral(std::string& AOut, std::string_view ABytes) {
    static constexpr char digits[] = "0123456789ABCDEF";
    if (ABytes.empty()) {
        AOut += "''";
        return;
    }
    const std::size_t start = AOut.size();
    AOut.resize(start + 2 + 2 * ABytes.size());
    char* out = AOut.data() + start;
    *out++ = '0';
    *out++ = 'x';
    for (unsigned char byte : ABytes) {
        *out++ = digits[byte >> 4];
        *out++ = digits[byte & 0x0F];
    }
}

SqlOutput::SqlOutput(std::FILE* AFile) : FFile(AFile) {
    // Reserving the flush size plus one statement's text lets the appends between flushes run
    // without reallocating in the usual case.
    FBuffer.reserve(BufferFlushSize + StatementTextLimit);
}

// In string mode flush always appends to the target, and FFailed stays false.
SqlOutput::SqlOutput(std::string& ATarget) : FTarget(&ATarget) {}

SqlOutput::~SqlOutput() {
    flush();
}

void SqlOutput::write(std::string_view AText) {
    FBuffer.append(AText);
    flushIfLarge();
}

void SqlOutput::flushIfLarge() {
    if (FBuffer.size() >= BufferFlushSize)
        flush();
}

// After a failed fwrite, later buffers are dropped unwritten while FWritten keeps growing. So
// bytesWritten counts what was produced, and failed() reports whether the file got it all.
void SqlOutput::flush() {
    if (FBuffer.empty())
        return;
    if (FTarget) {
        FTarget->append(FBuffer);
    } else if (!FFailed) {
        FFailed = std::fwrite(FBuffer.data(), 1, FBuffer.size(), FFile) != FBuffer.size();
    }
    FWritten += std::int64_t(FBuffer.size());
    FBuffer.clear();
}

// FHead holds the statement opening up to the first row's parenthesis and is reused each time a
// new statement starts.
InsertBatch::InsertBatch(SqlOutput& AOut, std::string_view ATable, std::string_view AColumns)
    : FOut(AOut) {
    FHead = "INSERT INTO ";
    FHead.append(ATable);
    FHead += " (";
    FHead.append(AColumns);
    FHead += ") VALUES\n(";
}

// Closing any open statement here means a batch that goes out of scope leaves complete SQL; the
// writers in this program rely on this and do not call finish themselves.
InsertBatch::~InsertBatch() {
    finish();
}

// The limits are checked before the new row is added. A statement therefore always holds at least
// one row and can pass a limit by one row's text. FStatementStart is a bytesWritten position,
// which keeps counting across flushes, so the text size stays right after the buffer has been
// handed on.
InsertBatch& InsertBatch::row() {
    const bool full = FOut.bytesWritten() - FStatementStart >= StatementTextLimit ||
                      FStatementContent >= StatementContentLimit;
    if (FInStatement && full)
        endStatement();
    // Values are appended without any size check, so this call between rows is what keeps the
    // buffer near the flush size.
    FOut.flushIfLarge();
    if (!FInStatement) {
        FStatementStart = FOut.bytesWritten();
        FStatementContent = 0;
        FOut.buffer() += FHead;
        FInStatement = true;
    } else {
        FOut.buffer() += "),\n(";
    }
    FFirstValue = true;
    ++FRows;
    return *this;
}

// row() resets FFirstValue, so the first value of each row gets no comma.
void InsertBatch::separate() {
    if (!FFirstValue)
        FOut.buffer() += ", ";
    FFirstValue = false;
}

InsertBatch& InsertBatch::integer(std::int64_t AValue) {
    separate();
    appendCount(FOut.buffer(), AValue);
    return *this;
}

InsertBatch& InsertBatch::text(std::string_view AValue) {
    separate();
    appendQuoted(FOut.buffer(), AValue);
    // Only text and blob values count toward the content limit; integers, NULLs, dates, stamps and
    // amounts do not.
    FStatementContent += std::int64_t(AValue.size());
    return *this;
}

InsertBatch& InsertBatch::null() {
    separate();
    FOut.buffer() += "NULL";
    return *this;
}

// The sign is written once, then the magnitude is split into whole units and two digits. Example:
// -1234 gives -12.34 and 5 gives 0.05.
InsertBatch& InsertBatch::cents(std::int64_t AValue) {
    separate();
    std::string& out = FOut.buffer();
    if (AValue < 0) {
        out += '-';
        AValue = -AValue;
    }
    appendCount(out, AValue / 100);
    out += '.';
    out += static_cast<char>('0' + AValue % 100 / 10);
    out += static_cast<char>('0' + AValue % 10);
    return *this;
}

InsertBatch& InsertBatch::date(int ADayNumber) {
    separate();
    FOut.buffer() += '\'';
    appendDate(FOut.buffer(), ADayNumber);
    FOut.buffer() += '\'';
    return *this;
}

InsertBatch& InsertBatch::stamp(const Stamp& AValue) {
    separate();
    FOut.buffer() += '\'';
    appendStamp(FOut.buffer(), AValue);
    FOut.buffer() += '\'';
    return *this;
}

InsertBatch& InsertBatch::blob(const BlobValue& AValue) {
    separate();
    std::string& out = FOut.buffer();
    // A single plain part becomes a bare hex literal; anything with fill or repetition goes inside
    // CONCAT, even when it is a single part.
    if (AValue.Parts.size() == 1 && AValue.Parts.front().FillCount == 0 &&
        AValue.Parts.front().Times == 1) {
        appendHexLiteral(out, AValue.Parts.front().Bytes);
    } else {
        out += "CONCAT(";
        for (std::size_t i = 0; i < AValue.Parts.size(); ++i) {
            if (i > 0)
                out += ", ";
            out += blobPartExpression(AValue.Parts[i]);
        }
        out += ')';
    }
    // The server-side size is added, not the length of the expression, so one short REPEAT can
    // reach the content limit on its own.
    FStatementContent += AValue.size();
    return *this;
}

void InsertBatch::endStatement() {
    FOut.buffer() += ");\n";
    FInStatement = false;
}

// Can be called more than once; with no open statement it only checks the buffer size.
void InsertBatch::finish() {
    if (FInStatement)
        endStatement();
    FOut.flushIfLarge();
}

} // namespace demo
