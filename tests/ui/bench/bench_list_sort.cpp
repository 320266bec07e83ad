// Sorting a list of 100 000 rows by a click on a column title: the grid's model reorders the
// rows it shows through a permutation, with a current row and a selection to carry along, as
// a grid on screen has. One benchmark per kind of column. Run by hand; not a CTest test.

#include "CellEncoding.h"
#include "ResultSetBuilder.h"
#include "ResultSetModel.h"

#include <QCoreApplication>
#include <QItemSelectionModel>

#include <benchmark/benchmark.h>

#include <cstring>
#include <optional>

namespace {

constexpr int Rows = 100'000;

const char* const Surnames[] = {"GÓMEZ",  "NÚÑEZ",   "ÁLVAREZ",  "PÉREZ", "ruiz",   "Martín",
                                "IBÁÑEZ", "SÁNCHEZ", "o'connor", "LÓPEZ", "Zamora", "ortega"};
const char* const Names[] = {"LUCÍA", "ANDRÉS", "ÁNGEL", "maría", "José", "INÉS", "Óscar"};

struct Cell {
    std::optional<qint64> Integer;
    QByteArray Text;
    bool Null = false;
};

void AppendRow(ResultSetBuilder& ABuilder, const std::vector<Cell>& ACells) {
    using namespace clinic::core;
    std::size_t size = 0;
    for (const Cell& cell : ACells)
        size += cell.Null      ? 1
                : cell.Integer ? StoredCellSize(sizeof(qint64))
                               : StoredCellSize(std::size_t(cell.Text.size()));
    char* at = ABuilder.AppendRow(size);
    for (const Cell& cell : ACells) {
        if (cell.Null) {
            at = WriteCellPrefix(at, 0);
        } else if (cell.Integer) {
            at = WriteCellPrefix(at, sizeof(qint64) + 1);
            std::memcpy(at, &*cell.Integer, sizeof(qint64));
            at += sizeof(qint64);
        } else {
            at = WriteCellPrefix(at, std::uint64_t(cell.Text.size()) + 1);
            std::memcpy(at, cell.Text.constData(), std::size_t(cell.Text.size()));
            at += cell.Text.size();
        }
    }
}

// Rows in the statement's order (ID descending), their values scattered as a practice's are,
// with a few NULLs.
std::shared_ptr<const ResultSet> PracticeList() {
    ResultSetBuilder builder({{"ID", ColumnKind::Integer, false},
                              {"PACIENTE", ColumnKind::Text, false},
                              {"IMPORTE", ColumnKind::Decimal, false},
                              {"FECHA", ColumnKind::DateTime, false}});
    quint32 seed = 12345;
    const auto next = [&seed] { return seed = seed * 1664525u + 1013904223u; };
    for (int row = 0; row < Rows; ++row) {
        const quint32 a = next();
        const quint32 b = next();
        Cell id{qint64(Rows - row), {}, false};
        Cell name{std::nullopt,
                  QByteArray(Surnames[a % std::size(Surnames)]) + ' ' +
                      Surnames[(a >> 8) % std::size(Surnames)] + ", " +
                      Names[(a >> 16) % std::size(Names)] + ' ' + QByteArray::number(a % 997),
                  a % 50 == 0};
        Cell amount{std::nullopt,
                    QByteArray::number(double(b % 1'000'000) / 100.0 - 2000.0, 'f', 2),
                    b % 70 == 0};
        Cell date{std::nullopt,
                  QStringLiteral("20%1-%2-%3 %4:%5:00")
                      .arg(10 + b % 15)
                      .arg(1 + (b >> 4) % 12, 2, 10, QLatin1Char('0'))
                      .arg(1 + (b >> 8) % 28, 2, 10, QLatin1Char('0'))
                      .arg((b >> 12) % 24, 2, 10, QLatin1Char('0'))
                      .arg((b >> 17) % 60, 2, 10, QLatin1Char('0'))
                      .toLatin1(),
                  false};
        AppendRow(builder, {id, name, amount, date});
    }
    return builder.Finish();
}

// AState.range(0) is the column. Each run sorts ascending, then descending, as two clicks.
void BM_SortByColumn(benchmark::State& AState) {
    static const std::shared_ptr<const ResultSet> rows = PracticeList();
    ResultSetModel model;
    model.SetResultSet(rows);
    QItemSelectionModel selection(&model);
    selection.setCurrentIndex(model.index(Rows / 3, 0),
                              QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    const int column = int(AState.range(0));
    for (auto _ : AState) {
        model.sort(column, Qt::AscendingOrder);
        model.sort(column, Qt::DescendingOrder);
    }
    AState.SetLabel(rows->Column(column).Name.toStdString() + ", two sorts per run");
    if (model.ResultRow(selection.currentIndex().row()) != Rows / 3)
        AState.SkipWithError("the current row lost its record");
}
BENCHMARK(BM_SortByColumn)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
