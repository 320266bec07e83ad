// The client layer's speed and memory against the private server: 1000 audit rows written
// through the data module, the patient list read without its limit, and the whole invoice
// list held in memory. compare_with_client.sh runs the mariadb client on the same work.
//
// CLINIC_TEST_DB_PORT (or CLINIC_TEST_DB_DIR) names the server; CLINIC_BENCH_SCHEMA an
// existing schema holding BenchData.sql, otherwise the benchmark makes and fills its own.
#include "TestDatabase.h"
#include "uDMMain.h"

#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <iostream>
#include <memory>

namespace {

const QString PatientList = QStringLiteral(
    "SELECT HISTORIA, APPNOM, DNI, FNACI, TELEFONO, MOVIL, POBLACION, LOPD FROM gm_pacientes "
    "ORDER BY HISTORIA DESC");

const QString InvoiceList = QStringLiteral(
    "SELECT f.ID, e.NOMBRE AS EMPRESA_NOM, f.SERIE, f.FACTURA, f.FECHA,        df.NOMBRE AS "
    "CLIENTE_FISCAL, df.NIF, f.BIMP1 AS BASE, f.IRPFIMP, f.IMPORTE AS TOTAL FROM gm_fracab f "
    "LEFT JOIN gm_empresas e ON e.ID = f.IDEMPRESA LEFT JOIN gm_datosfactura df ON df.IDFRA = "
    "f.ID ORDER BY f.FECHA DESC, f.FACTURA DESC");

// DataModule is declared last, so it is destroyed first, before its schema and its temporary
// directories go.
struct BenchEnvironment {
    QTemporaryDir ConfigHome;
    QTemporaryDir BaseDir;
    std::unique_ptr<testsupport::TestSchema> OwnSchema;
    QString Schema;
    std::unique_ptr<TdmMain> DataModule;
};

// Set by main only while the benchmarks run; each benchmark dereferences it without a check.
BenchEnvironment* Environment = nullptr;

QString BenchDataSql() {
    QFile file(QStringLiteral(CLINIC_BENCH_DATA_SQL));
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error("cannot read " CLINIC_BENCH_DATA_SQL);
    return QString::fromUtf8(file.readAll());
}

// XDG_CONFIG_HOME is set before the data module is created, and the module's own configuration is
// the starting point, so only the server, schema and account fields are replaced.
void Prepare(BenchEnvironment& AEnvironment) {
    // The data module's configuration file must not touch the account's real key.
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(AEnvironment.ConfigHome.path()));
    AEnvironment.Schema = qEnvironmentVariable("CLINIC_BENCH_SCHEMA");
    if (AEnvironment.Schema.isEmpty()) {
        // Created only when no schema is named; the unique pointer keeps the schema alive until
        // the environment is destroyed.
        AEnvironment.OwnSchema = std::make_unique<testsupport::TestSchema>(QStringLiteral("bench"));
        AEnvironment.OwnSchema->exec(BenchDataSql());
        AEnvironment.Schema = AEnvironment.OwnSchema->name();
    }
    DataModuleEnvironment environment;
    environment.BaseDir = AEnvironment.BaseDir.path();
    AEnvironment.DataModule = std::make_unique<TdmMain>(environment);
    const testsupport::ServerAddress server = testsupport::testServer();
    TDBConnectionConfig config = AEnvironment.DataModule->Config();
    config.Host = server.host;
    config.Port = server.port;
    config.Database = AEnvironment.Schema;
    config.Username = server.user;
    config.Password = server.password;
    AEnvironment.DataModule->SetConfig(config);
    QString error;
    // A failed connection throws, which main reports before any benchmark runs.
    if (!AEnvironment.DataModule->ConnectDatabase(error))
        throw std::runtime_error(error.toStdString());
    AEnvironment.DataModule->SetCurrentDoctorID(7);
}

// One iteration is 1000 calls, so the reported time is per thousand audit rows; real time is used
// because the work is mostly the server's, not this process's CPU.
void BM_RegistrarAuditoria1000(benchmark::State& AState) {
    TdmMain& dm = *Environment->DataModule;
    for (auto _ : AState)
        for (int i = 0; i < 1000; ++i)
            dm.RegistrarAuditoria(7, QStringLiteral("HIST=1234 PACIENTE=GARCÍA LÓPEZ, ANA"));
}
BENCHMARK(BM_RegistrarAuditoria1000)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ReadPatients10000(benchmark::State& AState) {
    TQuery query(Environment->DataModule->FDConn);
    query.SetSQL(PatientList);
    int rows = 0;
    for (auto _ : AState) {
        query.Open();
        rows = query.RecordCount();
        query.Close();
    }
    // Holds the row count of the last iteration only.
    AState.counters["rows"] = rows;
}
BENCHMARK(BM_ReadPatients10000)->Unit(benchmark::kMillisecond)->UseRealTime();

// Memory, not time: the bytes the compact store holds against the bytes of its cells as
// text. Loads 200 000 invoices into the schema first.
void BM_HoldInvoices200000(benchmark::State& AState) {
    TdmMain& dm = *Environment->DataModule;
    TQuery fill(dm.FDConn);
    // Runs once, before the timed loop; it empties the three tables first, also in a schema named
    // by CLINIC_BENCH_SCHEMA. FECHA cycles through 3000 consecutive days and each invoice gets one
    // company and one fiscal-data row.
    for (const char* sql :
         {"DELETE FROM gm_fracab", "DELETE FROM gm_datosfactura", "DELETE FROM gm_empresas",
          "INSERT INTO gm_empresas (ID, NOMBRE) VALUES (1, 'CLÍNICA CENTRAL S.L.')",
          "INSERT INTO gm_fracab (ID, IDEMPRESA, SERIE, FACTURA, FECHA, BIMP1, IRPFIMP, IMPORTE) "
          "SELECT seq, 1, 'A', seq, DATE('2015-01-01') + INTERVAL (seq MOD 3000) DAY, "
          "seq * 0.75, seq * 0.01, seq * 0.74 FROM seq_1_to_200000",
          "INSERT INTO gm_datosfactura (IDFRA, NOMBRE, NIF) SELECT seq, CONCAT('CLIENTE ', seq), "
          "CONCAT(LPAD(seq, 8, '0'), 'X') FROM seq_1_to_200000"}) {
        fill.SetSQL(QString::fromUtf8(sql));
        fill.ExecSQL();
    }
    TQuery query(dm.FDConn);
    query.SetSQL(InvoiceList);
    for (auto _ : AState)
        query.Open();
    // The result of the last of the three opens; its text size is each cell's text as UTF-8,
    // summed over every row and column.
    const auto result = query.Result();
    qsizetype textBytes = 0;
    for (int row = 0; row < result->RowCount(); ++row)
        for (int column = 0; column < result->ColumnCount(); ++column)
            textBytes += result->CellText(row, column).toUtf8().size();
    AState.counters["rows"] = result->RowCount();
    AState.counters["held_MB"] = double(result->MemoryBytes()) / (1024 * 1024);
    AState.counters["text_MB"] = double(textBytes) / (1024 * 1024);
    // Below 1 means the store is smaller than its text: 50 MB held for 100 MB of text gives 0.5.
    AState.counters["held_per_text"] = double(result->MemoryBytes()) / double(textBytes);
}
BENCHMARK(BM_HoldInvoices200000)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

} // namespace

// Benchmark flags are consumed first, and an unknown argument ends the run with 1 before the
// server is touched.
int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    try {
        // Lives on this stack frame, and Environment is cleared before the frame ends, so no
        // benchmark can see a destroyed environment.
        BenchEnvironment environment;
        Prepare(environment);
        Environment = &environment;
        benchmark::RunSpecifiedBenchmarks();
        Environment = nullptr;
    } catch (const std::exception& error) {
        // A failure in Prepare or in a benchmark is printed with the program's name and returns 1
        // without calling Shutdown.
        std::cerr << "core_bench: " << error.what() << '\n';
        return 1;
    }
    benchmark::Shutdown();
    return 0;
}
