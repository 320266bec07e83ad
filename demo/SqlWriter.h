#pragma once

// Streams the demo script: a buffered sink, and multi-row INSERT statements that close
// themselves before they grow too large for a comfortable client packet.

#include "DemoCalendar.h"

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

namespace demo {

// A piece of binary content: Bytes followed by FillCount copies of FillByte, all of it
// Times times over. Large documents are made of a few such pieces, so that the script
// carries a short REPEAT expression instead of megabytes of hexadecimal digits.
struct BlobPart {
    std::string Bytes;
    char FillByte = 0;
    std::int64_t FillCount = 0;
    std::int64_t Times = 1;

    std::int64_t size() const { return (std::int64_t(Bytes.size()) + FillCount) * Times; }
};

struct BlobValue {
    std::vector<BlobPart> Parts;

    static BlobValue literal(std::string ABytes);
    std::int64_t size() const;
    // The content as the server will hold it.
    std::string flatten() const;
};

class SqlOutput {
public:
    // Writes to a C stream (standard output or a file), or collects into a string.
    explicit SqlOutput(std::FILE* AFile);
    explicit SqlOutput(std::string& ATarget);
    ~SqlOutput();
    SqlOutput(const SqlOutput&) = delete;
    SqlOutput& operator=(const SqlOutput&) = delete;

    void write(std::string_view AText);
    std::string& buffer() { return FBuffer; }
    // Hands the buffer on when it has grown; called between rows.
    void flushIfLarge();
    void flush();
    bool failed() const { return FFailed; }
    std::int64_t bytesWritten() const { return FWritten + std::int64_t(FBuffer.size()); }

private:
    std::FILE* FFile = nullptr;
    std::string* FTarget = nullptr;
    std::string FBuffer;
    std::int64_t FWritten = 0;
    bool FFailed = false;
};

// Rows of one table. Values are appended in column order between row() calls; the
// statement is ended when its text or its content passes the limits, and by finish().
class InsertBatch {
public:
    InsertBatch(SqlOutput& AOut, std::string_view ATable, std::string_view AColumns);
    ~InsertBatch();
    InsertBatch(const InsertBatch&) = delete;
    InsertBatch& operator=(const InsertBatch&) = delete;

    InsertBatch& row();
    InsertBatch& integer(std::int64_t AValue);
    InsertBatch& text(std::string_view AValue);
    InsertBatch& null();
    // An amount in cents, written as a decimal with two places.
    InsertBatch& cents(std::int64_t AValue);
    InsertBatch& date(int ADayNumber);
    InsertBatch& stamp(const Stamp& AValue);
    InsertBatch& blob(const BlobValue& AValue);
    void finish();

    std::int64_t rowCount() const { return FRows; }

private:
    void separate();
    void endStatement();

    SqlOutput& FOut;
    std::string FHead;
    std::int64_t FStatementStart = 0;
    std::int64_t FStatementContent = 0;
    std::int64_t FRows = 0;
    bool FInStatement = false;
    bool FFirstValue = true;
};

// Appends AText as a quoted string literal, escaped for the server's default SQL mode.
void appendQuoted(std::string& AOut, std::string_view AText);
void appendHexLiteral(std::string& AOut, std::string_view ABytes);

} // namespace demo
