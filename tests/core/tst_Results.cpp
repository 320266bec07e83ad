// Reading results: column names and kinds in SELECT order for the grids, values of every
// database type as integers, text and bytes, NULLs, the cursor, and the compact store.
#include "CoreTestSupport.h"
#include "EDatabaseError.h"

#include <gtest/gtest.h>

namespace {

// Tests write rows through FDb, a separate session on the test schema, and read them through
// TQuery on FConn.
class Results : public ConnectedSchemaTest {};

// Text is the expected CellText when not null. Name and Kind are always compared.
struct TypedColumn {
    const char* Name;
    ColumnKind Kind;
    const char* Text; // nullptr: not compared as text
};

TEST_F(Results, EveryTypeReadsAsItsKindAndText) {
    // IDEMPRESA is NULL, and the amounts cover cents, a negative fraction and a large total.
    FDb.exec(QStringLiteral(
        "INSERT INTO gm_fracab (ID, IDEMPRESA, SERIE, FACTURA, FECHA, BIMP1, IRPFIMP, IMPORTE) "
        "VALUES (1, NULL, 'A', 77, '2024-02-29', 1234.50, -0.05, 99999999.99)"));
    TQuery query(FConn);
    query.SetSQL(QStringLiteral(
        "SELECT ID, IDEMPRESA, SERIE, FECHA, BIMP1 AS BASE, IRPFIMP, IMPORTE AS TOTAL, "
        "CAST('2024-02-29 13:45:07' AS DATETIME) AS ts, CAST('2024-02-29 13:45:07.125' AS "
        "DATETIME(3)) AS ts3, CAST('-13:45:07' AS TIME) AS tm, CAST(1.5 AS DOUBLE) AS dbl, "
        "CAST(18446744073709551615 AS UNSIGNED) AS big, -9223372036854775807 - 1 AS small, "
        "CAST(X'00FF' AS BINARY) AS bin, NULL AS nada, ROUND(1536/1024, 1) AS KB "
        "FROM gm_fracab WHERE ID = :id"));
    query.ParamByName(QStringLiteral("id")).SetInteger(1);
    query.Open();
    const auto result = query.Result();
    // The NULL IDEMPRESA keeps its column's Integer kind and reads as empty text. DOUBLE and ROUND
    // results report Decimal, and ROUND(1536/1024, 1) gives 1.5. The unsigned maximum and signed
    // minimum read exactly, and a bare NULL has kind Other.
    const std::vector<TypedColumn> expected{
        {"ID", ColumnKind::Integer, "1"},
        {"IDEMPRESA", ColumnKind::Integer, ""},
        {"SERIE", ColumnKind::Text, "A"},
        {"FECHA", ColumnKind::Date, "2024-02-29"},
        {"BASE", ColumnKind::Decimal, "1234.50"},
        {"IRPFIMP", ColumnKind::Decimal, "-0.05"},
        {"TOTAL", ColumnKind::Decimal, "99999999.99"},
        {"ts", ColumnKind::DateTime, "2024-02-29 13:45:07"},
        {"ts3", ColumnKind::DateTime, "2024-02-29 13:45:07.125"},
        {"tm", ColumnKind::Time, "-13:45:07"},
        {"dbl", ColumnKind::Decimal, "1.5"},
        {"big", ColumnKind::Integer, "18446744073709551615"},
        {"small", ColumnKind::Integer, "-9223372036854775808"},
        {"bin", ColumnKind::Blob, nullptr}, // bytes, checked below
        {"nada", ColumnKind::Other, ""},
        {"KB", ColumnKind::Decimal, "1.5"},
    };
    // Names are the aliases where one is given, in SELECT order.
    ASSERT_EQ(result->ColumnCount(), int(expected.size()));
    for (int i = 0; i < result->ColumnCount(); ++i) {
        const TypedColumn& column = expected[std::size_t(i)];
        EXPECT_EQ(result->Column(i).Name, QString::fromLatin1(column.Name));
        EXPECT_EQ(result->Column(i).Kind, column.Kind) << column.Name;
        if (column.Text) {
            EXPECT_EQ(result->CellText(0, i), QString::fromUtf8(column.Text)) << column.Name;
        }
    }
    EXPECT_TRUE(result->IsNull(0, 1));
    // Column 11 is big, the only column whose value needs the unsigned flag to read as
    // 18446744073709551615.
    EXPECT_TRUE(result->Column(11).IsUnsigned);
    // The zero byte must survive both through the result and through FieldByName.
    EXPECT_EQ(result->CellBytes(0, 13), QByteArrayView("\x00\xff", 2));
    EXPECT_EQ(query.FieldByName(QStringLiteral("bin")).AsBytes(), QByteArray("\x00\xff", 2));
}

TEST_F(Results, FieldsReadLikeTheRecordScreensExpect) {
    FDb.exec(
        QStringLiteral("INSERT INTO gm_pacientes (HISTORIA, NOMBRE, FNACI, CP, ALER) VALUES "
                       "(12, 'ANA', '1980-07-15', '28001', NULL), (13, NULL, NULL, 'abc', '')"));
    TQuery query(FConn);
    query.SetSQL(QStringLiteral(
        "SELECT HISTORIA, NOMBRE, FNACI, CP, ALER, 2.5 AS media, 41 + 1 AS next_id FROM "
        "gm_pacientes ORDER BY HISTORIA"));
    query.Open();
    // Field names match in any ASCII case.
    EXPECT_EQ(query.FieldByName(QStringLiteral("historia")).AsInteger(), 12) << "any ASCII case";
    EXPECT_EQ(query.FieldByName(QStringLiteral("Nombre")).AsString(), QStringLiteral("ANA"));
    EXPECT_EQ(query.FieldByName(QStringLiteral("FNACI")).AsDate(), QDate(1980, 7, 15));
    // A text of digits converts to an integer.
    EXPECT_EQ(query.FieldByName(QStringLiteral("CP")).AsInteger(), 28001) << "a text of digits";
    // 2.5 rounds half away from zero, to 3.
    EXPECT_EQ(query.FieldByName(QStringLiteral("media")).AsInteger(), 3) << "half away from zero";
    EXPECT_EQ(query.FieldByName(QStringLiteral("next_id")).AsInteger(), 42);
    EXPECT_TRUE(query.FieldByName(QStringLiteral("ALER")).IsNull());
    EXPECT_EQ(query.FieldByName(QStringLiteral("ALER")).AsString(), QString());
    // FieldByName throws for an unknown name, while FindField reports the absence as an empty
    // optional.
    EXPECT_THROW(query.FieldByName(QStringLiteral("NO_EXISTE")), EDatabaseError);
    EXPECT_FALSE(query.FindField(QStringLiteral("NO_EXISTE")).has_value());

    query.Next();
    // RecNo counts from zero, so the second row is 1.
    EXPECT_EQ(query.RecNo(), 1);
    EXPECT_TRUE(query.FieldByName(QStringLiteral("NOMBRE")).IsNull());
    EXPECT_EQ(query.FieldByName(QStringLiteral("NOMBRE")).AsString(), QString());
    // A NULL date gives an invalid QDate.
    EXPECT_FALSE(query.FieldByName(QStringLiteral("FNACI")).AsDate().isValid());
    EXPECT_FALSE(query.FieldByName(QStringLiteral("ALER")).IsNull()) << "'' is not NULL";
    // 'abc' is not a whole integer, so AsInteger throws. CellInteger would give nullopt instead.
    EXPECT_THROW(query.FieldByName(QStringLiteral("CP")).AsInteger(), EDatabaseError);

    query.Next();
    EXPECT_TRUE(query.Eof());
    // Past the last row, fields read as 0 instead of throwing. First moves back to row 0.
    EXPECT_EQ(query.FieldByName(QStringLiteral("HISTORIA")).AsInteger(), 0) << "past the end";
    query.First();
    EXPECT_EQ(query.FieldByName(QStringLiteral("HISTORIA")).AsInteger(), 12);
}

TEST_F(Results, EmptyResultKeepsItsColumnsForTheGrid) {
    TQuery query(FConn);
    query.SetSQL(QStringLiteral(
        "SELECT v.ID, v.HISTORIA, p.APPNOM AS PACIENTE, v.FECHA,        m.NOMBRE AS FACULTATIVO, "
        "v.MOTIVOC, v.VISTO FROM gm_visitas v LEFT JOIN gm_pacientes p ON p.HISTORIA = v.HISTORIA "
        "LEFT JOIN gm_medicos m ON m.ID = v.MEDICO WHERE (:solo_pac = 0 OR v.HISTORIA = :hist)   "
        "AND (:filtro = '' OR p.APPNOM LIKE :like_f OR v.MOTIVOC LIKE :like_f OR m.NOMBRE LIKE "
        ":like_f) ORDER BY v.ID DESC LIMIT 250"));
    // Each distinct name is bound once, even though like_f appears three times in the text.
    query.ParamByName(QStringLiteral("solo_pac")).SetInteger(0);
    query.ParamByName(QStringLiteral("hist")).SetInteger(0);
    query.ParamByName(QStringLiteral("filtro")).SetText(QString());
    // "%%" matches any text, so the filter would let every row through.
    query.ParamByName(QStringLiteral("like_f")).SetText(QStringLiteral("%%"));
    query.Open();
    EXPECT_TRUE(query.Active());
    EXPECT_TRUE(query.IsEmpty());
    EXPECT_TRUE(query.Eof());
    // Even with no rows the column names are there, so a grid can still show its headers.
    EXPECT_EQ(query.Result()->ColumnNames(), (QStringList{"ID", "HISTORIA", "PACIENTE", "FECHA",
                                                          "FACULTATIVO", "MOTIVOC", "VISTO"}));
    EXPECT_EQ(query.FieldByName(QStringLiteral("PACIENTE")).AsString(), QString());

    // Patient 99 and doctor 77 have no rows in their tables. Opening the query again rereads it
    // with the same bound parameters.
    FDb.exec(QStringLiteral(
        "INSERT INTO gm_visitas (ID, HISTORIA, MEDICO, MOTIVOC) VALUES (8, 99, 77, 'CONTROL')"));
    query.Open();
    // The LEFT JOINs keep the visit and leave the partner columns NULL.
    ASSERT_EQ(query.RecordCount(), 1) << "a visit whose partners are missing still lists";
    EXPECT_TRUE(query.FieldByName(QStringLiteral("FACULTATIVO")).IsNull());
    EXPECT_EQ(query.FieldByName(QStringLiteral("MOTIVOC")).AsString(), QStringLiteral("CONTROL"));
}

// The shared_ptr keeps the result alive after the query is destroyed and the connection is closed,
// so its cells must not depend on either.
TEST_F(Results, ResultOutlivesItsQueryAndConnection) {
    FDb.exec(QStringLiteral(
        "INSERT INTO gm_medicos (ID, NOMBRE) VALUES (1, 'DR. RÍO'), (2, 'DRA. MAR')"));
    std::shared_ptr<const ResultSet> kept;
    {
        TQuery query(FConn);
        query.SetSQL(QStringLiteral("SELECT ID, NOMBRE FROM gm_medicos ORDER BY ID"));
        query.Open();
        kept = query.Result();
    }
    FConn.Close();
    ASSERT_EQ(kept->RowCount(), 2);
    EXPECT_EQ(kept->CellText(0, 1), QString::fromUtf16(u"DR. RÍO"));
    EXPECT_EQ(kept->CellInteger(1, 0), 2);
}

// The invoice list may hold every invoice of the practice; its rows must cost about what
// their text costs.
TEST_F(Results, InvoiceListIsHeldCompactly) {
    // Builds 20,000 invoices from the seq_1_to_20000 sequence table, with dates cycling over 1,500
    // days, one company and one billing row per invoice.
    FDb.exec(QStringLiteral(
        "INSERT INTO gm_empresas (ID, NOMBRE) VALUES (1, 'CLÍNICA CENTRAL S.L.');"
        "INSERT INTO gm_fracab (ID, IDEMPRESA, SERIE, FACTURA, FECHA, BIMP1, IRPFIMP, IMPORTE) "
        "SELECT seq, 1, 'A', seq, DATE('2020-01-01') + INTERVAL (seq MOD 1500) DAY, seq * 1.25, "
        "0, seq * 1.25 FROM seq_1_to_20000;"
        "INSERT INTO gm_datosfactura (IDFRA, NOMBRE, NIF) SELECT seq, CONCAT('CLIENTE ', seq), "
        "CONCAT(LPAD(seq, 8, '0'), 'X') FROM seq_1_to_20000;"));
    TQuery invoices(FConn);
    invoices.SetSQL(QStringLiteral(
        "SELECT f.ID, e.NOMBRE AS EMPRESA_NOM, f.SERIE, f.FACTURA, f.FECHA,        df.NOMBRE AS "
        "CLIENTE_FISCAL, df.NIF, f.BIMP1 AS BASE, f.IRPFIMP, f.IMPORTE AS TOTAL FROM gm_fracab f "
        "LEFT JOIN gm_empresas e ON e.ID = f.IDEMPRESA LEFT JOIN gm_datosfactura df ON df.IDFRA = "
        "f.ID ORDER BY f.FECHA DESC, f.FACTURA DESC"));
    invoices.Open();
    const auto result = invoices.Result();
    ASSERT_EQ(result->RowCount(), 20000);
    // Sums the UTF-8 size of every cell's text. The store may hold at most twice that.
    qsizetype textBytes = 0;
    for (int row = 0; row < result->RowCount(); ++row)
        for (int column = 0; column < result->ColumnCount(); ++column)
            textBytes += result->CellText(row, column).toUtf8().size();
    EXPECT_LE(result->MemoryBytes(), 2 * textBytes)
        << result->MemoryBytes() << " bytes held for " << textBytes << " bytes of text";
    // Adds up the server's own LENGTH of every selected column over the same joins. Every joined
    // row exists here, so no NULL turns a row's sum into NULL and drops it. The totals match only
    // if each CellText equals the server's text for that cell.
    EXPECT_EQ(
        FDb.scalar(QStringLiteral(
            "SELECT SUM(LENGTH(f.ID) + LENGTH(e.NOMBRE) + LENGTH(f.SERIE) + LENGTH(f.FACTURA) "
            "+ LENGTH(f.FECHA) + LENGTH(df.NOMBRE) + LENGTH(df.NIF) + LENGTH(f.BIMP1) + "
            "LENGTH(f.IRPFIMP) + LENGTH(f.IMPORTE)) FROM gm_fracab f LEFT JOIN gm_empresas e ON "
            "e.ID = f.IDEMPRESA LEFT JOIN gm_datosfactura df ON df.IDFRA = f.ID")),
        QString::number(textBytes))
        << "every cell reads as the server's own text";
}

} // namespace
