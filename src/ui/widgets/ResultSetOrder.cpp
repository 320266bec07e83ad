#include "ResultSetOrder.h"

#include <QCollator>
#include <QCollatorSortKey>
#include <QLocale>

#include <algorithm>
#include <charconv>
#include <numeric>
#include <optional>
#include <string_view>

namespace {

// The rows of a column: those holding NULL, and the others with the key each sorts by, both
// in the statement's order. A value that cannot be read as its type counts as NULL.
template <typename Key> struct KeyedRows {
    std::vector<int> Nulls;
    std::vector<int> Rows;
    std::vector<Key> Keys; // Keys[i] is the key of Rows[i]
};

template <typename Key, typename ReadKey>
KeyedRows<Key> ReadKeys(const ResultSet& ARows, int AColumn, ReadKey AReadKey) {
    KeyedRows<Key> keyed;
    keyed.Rows.reserve(std::size_t(ARows.RowCount()));
    keyed.Keys.reserve(std::size_t(ARows.RowCount()));
    for (int row = 0; row < ARows.RowCount(); ++row) {
        std::optional<Key> key;
        if (!ARows.IsNull(row, AColumn))
            key = AReadKey(row);
        if (!key) {
            keyed.Nulls.push_back(row);
            continue;
        }
        keyed.Rows.push_back(row);
        keyed.Keys.push_back(std::move(*key));
    }
    return keyed;
}

// Sorts the positions of the keys, not the keys, and stably, so that equal values keep the
// statement's order; NULLs go below every value.
template <typename Key, typename Less>
std::vector<int> Ordered(const KeyedRows<Key>& AKeyed, Qt::SortOrder AOrder, Less ALess) {
    std::vector<int> positions(AKeyed.Rows.size());
    std::iota(positions.begin(), positions.end(), 0);
    const std::vector<Key>& keys = AKeyed.Keys;
    const bool ascending = AOrder == Qt::AscendingOrder;
    if (ascending)
        std::stable_sort(positions.begin(), positions.end(),
                         [&](int A, int B) { return ALess(keys[A], keys[B]); });
    else
        std::stable_sort(positions.begin(), positions.end(),
                         [&](int A, int B) { return ALess(keys[B], keys[A]); });

    std::vector<int> order;
    order.reserve(AKeyed.Nulls.size() + positions.size());
    if (ascending)
        order.insert(order.end(), AKeyed.Nulls.begin(), AKeyed.Nulls.end());
    for (int position : positions)
        order.push_back(AKeyed.Rows[std::size_t(position)]);
    if (!ascending)
        order.insert(order.end(), AKeyed.Nulls.begin(), AKeyed.Nulls.end());
    return order;
}

std::string_view CellView(const ResultSet& ARows, int ARow, int AColumn) {
    const QByteArrayView bytes = ARows.CellBytes(ARow, AColumn);
    return {bytes.data(), std::size_t(bytes.size())};
}

// Decimals, and floating-point values in the server's notation ("1.5e-05").
std::optional<double> NumberValue(std::string_view AText) {
    double value = 0;
    const char* end = AText.data() + AText.size();
    const auto [next, error] = std::from_chars(AText.data(), end, value);
    if (error != std::errc() || next != end)
        return std::nullopt;
    return value;
}

// A time of day or a duration, "[-]H:MM:SS[.ffffff]" with as many hour digits as it needs,
// in microseconds.
std::optional<qint64> TimeValue(std::string_view AText) {
    const bool negative = !AText.empty() && AText.front() == '-';
    if (negative)
        AText.remove_prefix(1);
    qint64 parts[3] = {};
    for (int i = 0; i < 3; ++i) {
        const auto [next, error] =
            std::from_chars(AText.data(), AText.data() + AText.size(), parts[i]);
        if (error != std::errc())
            return std::nullopt;
        AText.remove_prefix(std::size_t(next - AText.data()));
        if (i < 2) {
            if (AText.empty() || AText.front() != ':')
                return std::nullopt;
            AText.remove_prefix(1);
        }
    }
    qint64 fraction = 0;
    if (!AText.empty()) {
        if (AText.front() != '.' || AText.size() > 7)
            return std::nullopt;
        AText.remove_prefix(1);
        int digits = 0;
        for (char digit : AText) {
            if (digit < '0' || digit > '9')
                return std::nullopt;
            fraction = fraction * 10 + (digit - '0');
            ++digits;
        }
        for (; digits < 6; ++digits)
            fraction *= 10;
    }
    const qint64 total = ((parts[0] * 60 + parts[1]) * 60 + parts[2]) * 1'000'000 + fraction;
    return negative ? -total : total;
}

std::vector<int> ByInteger(const ResultSet& ARows, int AColumn, Qt::SortOrder AOrder) {
    if (ARows.Column(AColumn).IsUnsigned) {
        const auto keyed = ReadKeys<quint64>(ARows, AColumn, [&](int ARow) {
            return std::optional<quint64>(quint64(ARows.CellInteger(ARow, AColumn).value_or(0)));
        });
        return Ordered(keyed, AOrder, std::less<quint64>());
    }
    const auto keyed = ReadKeys<qint64>(ARows, AColumn,
                                        [&](int ARow) { return ARows.CellInteger(ARow, AColumn); });
    return Ordered(keyed, AOrder, std::less<qint64>());
}

std::vector<int> ByNumber(const ResultSet& ARows, int AColumn, Qt::SortOrder AOrder) {
    const auto keyed = ReadKeys<double>(
        ARows, AColumn, [&](int ARow) { return NumberValue(CellView(ARows, ARow, AColumn)); });
    return Ordered(keyed, AOrder, std::less<double>());
}

std::vector<int> ByTime(const ResultSet& ARows, int AColumn, Qt::SortOrder AOrder) {
    const auto keyed = ReadKeys<qint64>(
        ARows, AColumn, [&](int ARow) { return TimeValue(CellView(ARows, ARow, AColumn)); });
    return Ordered(keyed, AOrder, std::less<qint64>());
}

// Dates and date-times come as "yyyy-mm-dd hh:mm:ss[.ffffff]", so their bytes are in time
// order; blobs and unknown types have no better order than their bytes. The views point into
// the result, which outlives the sort.
std::vector<int> ByBytes(const ResultSet& ARows, int AColumn, Qt::SortOrder AOrder) {
    const auto keyed = ReadKeys<std::string_view>(ARows, AColumn, [&](int ARow) {
        return std::optional<std::string_view>(CellView(ARows, ARow, AColumn));
    });
    return Ordered(keyed, AOrder, std::less<std::string_view>());
}

// Each text's collation key is made once; comparing two keys is then a plain byte compare.
// The order is Spanish whatever locale the process runs in: the lists are the practice's.
std::vector<int> ByText(const ResultSet& ARows, int AColumn, Qt::SortOrder AOrder) {
    QCollator collator{QLocale(QLocale::Spanish, QLocale::Spain)};
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    collator.setNumericMode(true);
    const auto keyed = ReadKeys<QCollatorSortKey>(ARows, AColumn, [&](int ARow) {
        const QByteArrayView bytes = ARows.CellBytes(ARow, AColumn);
        return std::optional<QCollatorSortKey>(collator.sortKey(QString::fromUtf8(bytes)));
    });
    return Ordered(keyed, AOrder, [](const QCollatorSortKey& A, const QCollatorSortKey& B) {
        return A.compare(B) < 0;
    });
}

} // namespace

std::vector<int> SortedRows(const ResultSet& ARows, int AColumn, Qt::SortOrder AOrder) {
    switch (ARows.Column(AColumn).Kind) {
    case ColumnKind::Integer:
        return ByInteger(ARows, AColumn, AOrder);
    case ColumnKind::Decimal:
        return ByNumber(ARows, AColumn, AOrder);
    case ColumnKind::Time:
        return ByTime(ARows, AColumn, AOrder);
    case ColumnKind::Text:
        return ByText(ARows, AColumn, AOrder);
    case ColumnKind::Date:
    case ColumnKind::DateTime:
    case ColumnKind::Blob:
    case ColumnKind::Other:
        break;
    }
    return ByBytes(ARows, AColumn, AOrder);
}
