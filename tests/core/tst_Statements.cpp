// Named parameters against the real server: values of every kind arrive byte-exact and
// never change a statement, whatever the server's sql_mode; misuse is an error.
#include "CoreTestSupport.h"
#include "EDatabaseError.h"

#include <QCryptographicHash>
#include <QRandomGenerator>

#include <gtest/gtest.h>

namespace {

// Tests that take this as a parameter run once with the server's default sql_mode and once with
// NO_BACKSLASH_ESCAPES added. Under that flag a backslash inside a literal is an ordinary
// character, so a value that is escaped by hand would be stored differently in the two modes,
// while a bound value must not be.
enum class SqlMode { Default, NoBackslashEscapes };

// Default leaves the session untouched. The other mode appends the flag to the current session
// mode instead of replacing it, so the other flags stay in force. Tests call it first on FConn,
// before any statement that binds values, so every later statement on that connection runs under
// the chosen mode.
void UseMode(DatabaseConnection& AConnection, SqlMode AMode) {
    if (AMode == SqlMode::Default)
        return;
    TQuery set(AConnection);
    set.SetSQL(
        QStringLiteral("SET SESSION sql_mode = CONCAT(@@sql_mode, ',NO_BACKSLASH_ESCAPES')"));
    set.ExecSQL();
}

// Gives the suffix of the generated test names, so it must stay within letters, digits and
// underscores.
std::string ModeName(SqlMode AMode) {
    return AMode == SqlMode::Default ? "default_mode" : "no_backslash_escapes";
}

// gtest picks up this overload to print the mode in failure messages.
void PrintTo(SqlMode AMode, std::ostream* AOut) {
    *AOut << ModeName(AMode);
}

// Label names the case in test names and output, and Value is the text that gets bound.
struct HostileText {
    const char* Label;
    QString Value;
};

// Prints only the label, because Value may hold a NUL, control bytes or four-byte characters that
// would garble the output.
void PrintTo(const HostileText& AText, std::ostream* AOut) {
    *AOut << AText.Label;
}

// The NUL sits between two words, so any step that treats the value as a C string would cut it
// after "antes" and the hex comparison would fail.
QString WithNul() {
    QString text = QStringLiteral("antes");
    text += QChar(u'\0');
    text += QStringLiteral("después");
    return text;
}

// Each entry exercises one way text could be read as SQL or lost on the way. These include quotes,
// backslashes that in default mode would escape the quote after them, text that closes a literal
// and starts a second statement, text shaped like parameter markers, a NUL, characters outside the
// BMP (four bytes in UTF-8), control bytes, blanks and the empty string.
const std::vector<HostileText> HostileTexts{
    {"single_quotes", QStringLiteral("O'Brien '' '")},
    {"double_quotes", QStringLiteral("\"entre comillas\" \"")},
    {"backslashes", QStringLiteral("C:\\temp\\nuevo\\ y fin\\")},
    {"backslash_before_quote", QStringLiteral("\\' OR '1'='1")},
    {"statement_injection", QStringLiteral("x'); DROP TABLE gm_medicos; -- ")},
    {"looks_like_parameters", QStringLiteral(":hist :lf ::x ? ?? :")},
    {"nul_inside", WithNul()},
    {"four_byte_characters", QString::fromUtf16(u"😀 𝄞 𠜎 ñ€")},
    {"control_characters", QStringLiteral("línea1\r\nlínea2\ttab\x1A\x08")},
    {"blank_only", QStringLiteral("   ")},
    {"empty", QString()},
};

class HostileValues : public ConnectedSchemaTest,
                      public ::testing::WithParamInterface<std::tuple<HostileText, SqlMode>> {};

// One value is bound both as text and as memo, and then checked three ways: the stored bytes in
// hex, the continued existence of gm_medicos, and a search by the same value that must find the
// row and return it unchanged.
TEST_P(HostileValues, TextAndMemoStoredAndFoundByteExact) {
    const auto& [text, mode] = GetParam();
    UseMode(FConn, mode);
    TQuery insert(FConn);
    insert.SetSQL(QStringLiteral(
        "INSERT INTO gm_pacientes (HISTORIA, DIRECCION, OBS) VALUES (:hist, :dir, :obs)"));
    // The WHERE clauses below find the row through this fixed key.
    insert.ParamByName(QStringLiteral("hist")).SetInteger(1);
    insert.ParamByName(QStringLiteral("dir")).SetText(text.Value);
    insert.ParamByName(QStringLiteral("obs")).SetMemo(text.Value);
    ASSERT_EQ(insert.ExecSQL(), 1);

    // The expected value is the upper-case hex of the value's UTF-8 bytes, and the server-side hex
    // of each column must equal it. Any leftover escape character, truncation at the NUL or
    // charset conversion therefore shows up as a mismatch instead of being hidden by a client-side
    // decode.
    const QString expected = UpperHex(text.Value.toUtf8());
    const QString where = QStringLiteral("FROM gm_pacientes WHERE HISTORIA = 1");
    EXPECT_EQ(ServerHex(QStringLiteral("DIRECCION"), where), expected);
    EXPECT_EQ(ServerHex(QStringLiteral("OBS"), where), expected);
    // This query yields "0" only while the table still exists, so it catches a value that ran as a
    // statement.
    EXPECT_EQ(FDb.scalar(QStringLiteral("SELECT COUNT(*) FROM gm_medicos")), QStringLiteral("0"))
        << "gm_medicos still exists";

    TQuery find(FConn);
    find.SetSQL(QStringLiteral(
        "SELECT DIRECCION, OBS FROM gm_pacientes WHERE DIRECCION = :v AND OBS = :v"));
    find.ParamByName(QStringLiteral("v")).SetText(text.Value);
    find.Open();
    ASSERT_EQ(find.RecordCount(), 1);
    EXPECT_EQ(find.FieldByName(QStringLiteral("DIRECCION")).AsString(), text.Value);
    EXPECT_EQ(find.FieldByName(QStringLiteral("OBS")).AsString(), text.Value);
    EXPECT_FALSE(find.FieldByName(QStringLiteral("OBS")).IsNull()) << "nothing binds NULL";
}

// The combination gives 11 texts × 2 modes = 22 cases. Names join the label and the mode, for
// example "nul_inside_no_backslash_escapes".
INSTANTIATE_TEST_SUITE_P(Cases, HostileValues,
                         ::testing::Combine(::testing::ValuesIn(HostileTexts),
                                            ::testing::Values(SqlMode::Default,
                                                              SqlMode::NoBackslashEscapes)),
                         [](const auto& AInfo) {
                             return std::string(std::get<0>(AInfo.param).Label) + "_" +
                                    ModeName(std::get<1>(AInfo.param));
                         });

// The first 256 bytes are 0 to 255 in order, so every byte value occurs once the size reaches 256.
// The rest comes from a generator with a fixed seed, so each run produces the same content. A size
// of 0 gives an empty array.
QByteArray EveryByteValue(qsizetype ASize) {
    QByteArray bytes(ASize, '\0');
    QRandomGenerator generator(20240229);
    for (qsizetype i = 0; i < ASize; ++i)
        bytes[i] = char(i < 256 ? i : generator.bounded(256));
    return bytes;
}

class BlobValues : public ConnectedSchemaTest,
                   public ::testing::WithParamInterface<std::tuple<qsizetype, SqlMode>> {};

// A blob of the given size is stored and then checked on the server (length, SHA-256, not NULL)
// before it is read back through TQuery and compared byte by byte.
TEST_P(BlobValues, StoredAndReadBackByteExact) {
    const auto& [size, mode] = GetParam();
    UseMode(FConn, mode);
    const QByteArray document = EveryByteValue(size);
    TQuery insert(FConn);
    // Parameters are mixed with quoted literals and NOW() in one statement, and only DOCUMENTO
    // varies between cases.
    insert.SetSQL(QStringLiteral(
        "INSERT INTO gd_documentos (ID, DOCUMENTO, ORIGEN, ARCHIVO, DESCRIPCION, FECHA, INDICE, "
        "TIPO, IDTIPO1, IDTIPO2, IDTIPO3) VALUES (:id, :doc, 'Archivo', :arch, :desc, NOW(), 0, "
        "'VIS', :hist, 0, 0)"));
    insert.ParamByName(QStringLiteral("id")).SetInteger(7);
    insert.ParamByName(QStringLiteral("doc")).SetBlob(document);
    insert.ParamByName(QStringLiteral("arch")).SetText(QStringLiteral("informe.pdf"));
    insert.ParamByName(QStringLiteral("desc")).SetText(QStringLiteral("Informe"));
    insert.ParamByName(QStringLiteral("hist")).SetInteger(3);
    ASSERT_EQ(insert.ExecSQL(), 1);

    // There is no WHERE clause, so the size check of 1 needs this insert to be the table's only
    // row.
    const auto server = FDb.rows(QStringLiteral(
        "SELECT LENGTH(DOCUMENTO), SHA2(DOCUMENTO, 256), DOCUMENTO IS NULL FROM gd_documentos"));
    ASSERT_EQ(server.size(), 1);
    // For size 0 the length must be "0" and IS NULL must give "0", so an empty QByteArray has to
    // bind as an empty blob and not as NULL.
    EXPECT_EQ(server[0][0], QString::number(size));
    // SHA2 returns lowercase hex, as QByteArray::toHex does, so the two strings compare directly.
    EXPECT_EQ(server[0][1],
              QString::fromLatin1(
                  QCryptographicHash::hash(document, QCryptographicHash::Sha256).toHex()));
    EXPECT_EQ(server[0][2], QStringLiteral("0"));

    TQuery read(FConn);
    read.SetSQL(
        QStringLiteral("SELECT DOCUMENTO, ARCHIVO, DESCRIPCION FROM gd_documentos WHERE ID = :id"));
    read.ParamByName(QStringLiteral("id")).SetInteger(7);
    read.Open();
    ASSERT_FALSE(read.Eof());
    EXPECT_EQ(read.FieldByName(QStringLiteral("DOCUMENTO")).Kind(), ColumnKind::Blob);
    const QByteArray back = read.FieldByName(QStringLiteral("DOCUMENTO")).AsBytes();
    ASSERT_EQ(back.size(), document.size());
    // The ASSERT on sizes above means std::mismatch walks two ranges of equal length. It reports
    // the offset of the first differing byte instead of dumping up to 16 MiB.
    EXPECT_TRUE(back == document)
        << "first difference at byte "
        << std::mismatch(back.begin(), back.end(), document.begin()).first - back.begin();
    EXPECT_EQ(read.FieldByName(QStringLiteral("ARCHIVO")).AsString(),
              QStringLiteral("informe.pdf"));
}

// The sizes are empty, exactly one of each byte value, and 16 × 1024 × 1024 = 16,777,216 bytes.
// Names come out like "bytes_256_default_mode".
INSTANTIATE_TEST_SUITE_P(
    Sizes, BlobValues,
    ::testing::Combine(::testing::Values(qsizetype(0), qsizetype(256), qsizetype(16 * 1024 * 1024)),
                       ::testing::Values(SqlMode::Default, SqlMode::NoBackslashEscapes)),
    [](const auto& AInfo) {
        return "bytes_" + std::to_string(std::get<0>(AInfo.param)) + "_" +
               ModeName(std::get<1>(AInfo.param));
    });

class Statements : public ConnectedSchemaTest {};

TEST_F(Statements, LongMemoOfFourByteCharactersRoundTrips) {
    // Each repetition is 16 UTF-8 bytes (ó takes 2 and the emoji takes 4), so 20000 of them make
    // 320,000 bytes.
    const QString memo = QString::fromUtf16(u"Evolución 😀 ").repeated(20000); // ~400 KB of UTF-8
    TQuery insert(FConn);
    insert.SetSQL(
        QStringLiteral("INSERT INTO gm_resultados (ID, VISITA, MEMO) VALUES (1, 1, :memo)"));
    insert.ParamByName(QStringLiteral("memo")).SetMemo(memo);
    insert.ExecSQL();
    // Comparing hashes keeps a failure message short, and the read-back below checks the decoded
    // string as well.
    EXPECT_EQ(FDb.scalar(QStringLiteral("SELECT SHA2(MEMO, 256) FROM gm_resultados")),
              QString::fromLatin1(
                  QCryptographicHash::hash(memo.toUtf8(), QCryptographicHash::Sha256).toHex()));
    TQuery read(FConn);
    read.SetSQL(QStringLiteral("SELECT MEMO FROM gm_resultados WHERE ID = :id"));
    read.ParamByName(QStringLiteral("id")).SetInteger(1);
    read.Open();
    EXPECT_EQ(read.FieldByName(QStringLiteral("MEMO")).AsString(), memo);
}

TEST_F(Statements, IntegerLimitsRoundTrip) {
    TQuery insert(FConn);
    insert.SetSQL(QStringLiteral("INSERT INTO gm_visitas (ID, MEDICO) VALUES (:id, :med)"));
    // The limits of qint32 check that no sign or width is lost on the way to the server or back.
    const std::vector<qint32> values{0, -1, 1, std::numeric_limits<qint32>::min(),
                                     std::numeric_limits<qint32>::max()};
    // One statement text is reused and its parameters are rebound on each pass. The index serves
    // as ID, so ORDER BY ID returns the values in the vector's order.
    for (std::size_t i = 0; i < values.size(); ++i) {
        insert.ParamByName(QStringLiteral("id")).SetInteger(qint32(i));
        insert.ParamByName(QStringLiteral("med")).SetInteger(values[i]);
        insert.ExecSQL();
    }
    const auto rows = FDb.rows(QStringLiteral("SELECT MEDICO FROM gm_visitas ORDER BY ID"));
    ASSERT_EQ(rows.size(), qsizetype(values.size()));
    TQuery read(FConn);
    read.SetSQL(QStringLiteral("SELECT MEDICO FROM gm_visitas ORDER BY ID"));
    read.Open();
    // Next() runs after each pair of checks, so after the fifth row Eof must hold.
    for (std::size_t i = 0; i < values.size(); ++i, read.Next()) {
        EXPECT_EQ(rows[qsizetype(i)][0], QString::number(values[i]));
        EXPECT_EQ(read.FieldByName(QStringLiteral("MEDICO")).AsInteger(), values[i]);
    }
    EXPECT_TRUE(read.Eof());
}

TEST_F(Statements, RepeatedParameterTakesItsOneValueEverywhere) {
    // Log rows 1 and 2 match the filter through COMENTARIO and PC, row 3 matches only through the
    // joined NOMBRE of ID 5, and row 4 matches nothing.
    FDb.exec(
        QStringLiteral("INSERT INTO gm_medicos (ID, NOMBRE) VALUES (5, 'DRA. ALFA');"
                       "INSERT INTO gl_tabla (FECHA, USUARIO, ACCION, IP4, PC, COMENTARIO) VALUES "
                       "('2024-01-01 10:00:00', -1, 1, '10.0.0.1', 'PC1', 'comentario ALFA'),"
                       "('2024-01-02 10:00:00', -1, 1, '10.0.0.1', 'PC-ALFA', 'otro'),"
                       "('2024-01-03 10:00:00', 5, 1, '10.0.0.1', 'PC2', 'otro'),"
                       "('2024-01-04 10:00:00', -1, 1, '10.0.0.1', 'PC3', 'nada')"));
    TQuery log(FConn);
    // :f appears once and :lf five times.
    log.SetSQL(QStringLiteral(
        "SELECT l.FECHA, l.USUARIO, COALESCE(m.NOMBRE, 'SISTEMA / ADMIN') AS PROFESIONAL,        "
        "l.ACCION, l.IP4, l.PC, l.COMENTARIO FROM gl_tabla l LEFT JOIN gm_medicos m ON m.ID = "
        "l.USUARIO WHERE (:f = '' OR l.COMENTARIO LIKE :lf OR l.PC LIKE :lf OR l.IP4 LIKE :lf OR "
        "m.NOMBRE LIKE :lf) ORDER BY l.FECHA DESC LIMIT 400"));
    // Each name is listed once, in order of first appearance. The lookup of "LF" below reaches the
    // same parameter, so names match without regard to case.
    EXPECT_EQ(log.ParamNames(), (QStringList{"f", "lf"}));
    log.ParamByName(QStringLiteral("f")).SetText(QStringLiteral("ALFA"));
    log.ParamByName(QStringLiteral("LF")).SetText(QStringLiteral("%ALFA%"));
    log.Open();
    QStringList pcs;
    for (; !log.Eof(); log.Next())
        pcs << log.FieldByName(QStringLiteral("PC")).AsString();
    // FECHA DESC puts row 3 first, then rows 2 and 1, and row 4 is excluded.
    EXPECT_EQ(pcs, (QStringList{"PC2", "PC-ALFA", "PC1"}));

    // :lf keeps "%ALFA%" across Close and Open, and only :f changes.
    log.Close();
    // A null QString must bind as ''. If it bound as NULL, :f = '' would be unknown and only the
    // three LIKE matches would come back instead of 4.
    log.ParamByName(QStringLiteral("f")).SetText(QString());
    log.Open();
    EXPECT_EQ(log.RecordCount(), 4) << "an empty filter switches the search off";
    EXPECT_EQ(log.Result()->ColumnNames(), (QStringList{"FECHA", "USUARIO", "PROFESIONAL", "ACCION",
                                                        "IP4", "PC", "COMENTARIO"}));
    // The first row is now the newest one, with USUARIO -1, which has no medic, so COALESCE
    // supplies the label.
    EXPECT_EQ(log.FieldByName(QStringLiteral("PROFESIONAL")).AsString(),
              QStringLiteral("SISTEMA / ADMIN"));
}

TEST_F(Statements, ColonInsideALiteralIsNoParameter) {
    FDb.exec(QStringLiteral(
        "INSERT INTO gm_apuntes (ID, IDAGENDA, FECHA, HORAINI, MININI, NOMBRE, TELEFONO) VALUES "
        "(1, 2, '2024-03-01 00:00:00', 9, 5, 'ANA', '600111222')"));
    TQuery agenda(FConn);
    // The ':' literal inside CONCAT and the colons inside the FECHA values must not be taken as
    // parameters, which leaves only f and lf.
    agenda.SetSQL(QStringLiteral(
        "SELECT ID, IDAGENDA, DATE(FECHA) AS DIA, CONCAT(HORAINI, ':', MININI) AS HORA,        "
        "HISTORIA, NOMBRE, APP1, APP2, TELEFONO, MOTIVOC, VISTO FROM gm_apuntes WHERE (:f = '' OR "
        "NOMBRE LIKE :lf OR APP1 LIKE :lf OR APP2 LIKE :lf OR MOTIVOC LIKE :lf OR CAST(FECHA AS "
        "CHAR) LIKE :lf) ORDER BY FECHA DESC, HORAINI DESC, MININI DESC LIMIT 300"));
    EXPECT_EQ(agenda.ParamNames(), (QStringList{"f", "lf"}));
    agenda.ParamByName(QStringLiteral("f")).SetText(QStringLiteral("2024-03"));
    agenda.ParamByName(QStringLiteral("lf")).SetText(QStringLiteral("%2024-03%"));
    agenda.Open();
    ASSERT_EQ(agenda.RecordCount(), 1);
    // HORAINI 9 and MININI 5 are concatenated without padding.
    EXPECT_EQ(agenda.FieldByName(QStringLiteral("HORA")).AsString(), QStringLiteral("9:5"));
    EXPECT_EQ(agenda.FieldByName(QStringLiteral("DIA")).AsString(), QStringLiteral("2024-03-01"));
    // DATE() comes back as a Date column whose text is year-month-day.
    EXPECT_EQ(agenda.FieldByName(QStringLiteral("DIA")).Kind(), ColumnKind::Date);
}

TEST_F(Statements, ParameterWithoutValueIsAnErrorAndWritesNothing) {
    TQuery insert(FConn);
    insert.SetSQL(QStringLiteral("INSERT INTO gm_medicos (ID, NOMBRE) VALUES (:id, :nom)"));
    insert.ParamByName(QStringLiteral("id")).SetInteger(1);
    // The unbound :nom must be rejected before the server writes anything. The connection has to
    // stay usable, and the same query then runs once the value is bound.
    try {
        insert.ExecSQL();
        FAIL() << "ran with an unbound parameter";
    } catch (const EDatabaseError& error) {
        EXPECT_EQ(error.Message(), QStringLiteral("El parámetro \"nom\" no tiene valor asignado."));
    }
    EXPECT_EQ(FDb.scalar(QStringLiteral("SELECT COUNT(*) FROM gm_medicos")), QStringLiteral("0"));
    EXPECT_TRUE(FConn.IsConnected());

    insert.ParamByName(QStringLiteral("nom")).SetText(QStringLiteral("DR. SOL"));
    EXPECT_EQ(insert.ExecSQL(), 1) << "the same query works once bound";
    // Setting the text again, even unchanged, discards every bound value, so each parameter must
    // be bound anew before the next run.
    insert.SetSQL(insert.SQL());
    EXPECT_FALSE(insert.ParamByName(QStringLiteral("id")).IsBound()) << "new text, new values";
}

TEST_F(Statements, MisuseIsReportedBeforeAnythingRuns) {
    TQuery query(FConn);
    query.SetSQL(QStringLiteral("INSERT INTO gm_medicos (ID, NOMBRE) VALUES (:id, ?)"));
    // An unknown name throws instead of creating a parameter.
    EXPECT_THROW(query.ParamByName(QStringLiteral("nombre")), EDatabaseError);
    query.ParamByName(QStringLiteral("id")).SetInteger(1);
    // A positional ? next to named parameters is rejected even though every named one is bound.
    EXPECT_THROW(query.ExecSQL(), EDatabaseError) << "a bare ? takes no named value";

    query.SetSQL(QStringLiteral("INSERT INTO gm_medicos (ID) VALUES (:id)"));
    query.ParamByName(QStringLiteral("id")).SetInteger(1);
    // Open on a statement without a result set throws, and the count below shows the INSERT did
    // not run either.
    EXPECT_THROW(query.Open(), EDatabaseError) << "an INSERT returns no rows";
    EXPECT_EQ(FDb.scalar(QStringLiteral("SELECT COUNT(*) FROM gm_medicos")), QStringLiteral("0"));

    query.SetSQL(QStringLiteral("SELECT NOMBRE FROM gm_medicos WHERE"));
    try {
        query.Open();
        FAIL() << "a syntax error went unnoticed";
    } catch (const EDatabaseError& error) {
        EXPECT_TRUE(
            error.Message().startsWith(QStringLiteral("You have an error in your SQL syntax")))
            << error.Message().toStdString();
        // The exception carries the server's numeric error code as well as its message text.
        EXPECT_EQ(error.ErrorCode(), 1064u);
    }
    EXPECT_TRUE(FConn.IsConnected());
}

} // namespace
