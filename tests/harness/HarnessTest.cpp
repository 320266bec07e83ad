// Proves the private server and the practice schema: a fresh schema per test, the fixture
// loads, and the workstation's own statements run against it.
#include "TestDatabase.h"

#include <gtest/gtest.h>

using testsupport::TestSchema;

// TABLES lists views as well as base tables, so each name counts 1 whichever it is. DATABASE()
// limits the search to this test's own schema. A missing object fails with its name printed.
TEST(Harness, FixtureHoldsEveryObjectTheWorkstationTouches) {
    TestSchema db(QStringLiteral("harness"));
    const QStringList expected{
        "gd_documentos", "gl_tabla",   "gm_apuntes",    "gm_config",      "gm_datosfactura",
        "gm_empresas",   "gm_fracab",  "gm_fralin",     "gm_medicos",     "gm_pacientes",
        "gm_parrafos",   "gm_resultados", "gm_visitas", "gm_vw_sercia"};
    for (const QString& object : expected) {
        EXPECT_EQ(db.scalar(QStringLiteral("SELECT COUNT(*) FROM information_schema.TABLES "
                                           "WHERE TABLE_SCHEMA = DATABASE() AND TABLE_NAME = '%1'")
                                .arg(object)),
                  QStringLiteral("1"))
            << object.toStdString();
    }
}

TEST(Harness, PatientListStatementRunsNewestFirstWithItsLimit) {
    TestSchema db(QStringLiteral("harness"));
    // seq_1_to_350 is the server's sequence table of the numbers 1 to 350, so this inserts
    // histories 1 to 350. FNACI is never given a value.
    db.exec(QStringLiteral("INSERT INTO gm_pacientes (HISTORIA, APPNOM, DNI, LOPD) "
                           "SELECT seq, CONCAT('PACIENTE ', seq), CONCAT(seq, 'X'), 'S' "
                           "FROM seq_1_to_350"));
    const auto rows = db.rows(QStringLiteral(
        "SELECT HISTORIA, APPNOM, DNI, FNACI, TELEFONO, MOVIL, POBLACION, LOPD FROM gm_pacientes "
        "ORDER BY HISTORIA DESC LIMIT 300"));
    // 350 rows sorted newest first and cut at 300 run from 350 down to 350 − 299 = 51. Column 3 is
    // FNACI, which rows() hands back as the text "NULL".
    ASSERT_EQ(rows.size(), 300);
    EXPECT_EQ(rows.first().at(0), QStringLiteral("350"));
    EXPECT_EQ(rows.first().at(1), QStringLiteral("PACIENTE 350"));
    EXPECT_EQ(rows.first().at(3), QStringLiteral("NULL"));
    EXPECT_EQ(rows.last().at(0), QStringLiteral("51"));
}

// Both schemas get the same prefix, yet they must have distinct names. A row inserted into one
// must not be visible from the other.
TEST(Harness, SchemasOfDifferentTestsAreSeparate) {
    TestSchema first(QStringLiteral("harness"));
    TestSchema second(QStringLiteral("harness"));
    first.exec(QStringLiteral("INSERT INTO gm_medicos (ID, NOMBRE) VALUES (1, 'DRA. ÁLVAREZ')"));
    EXPECT_NE(first.name(), second.name());
    EXPECT_EQ(first.scalar(QStringLiteral("SELECT NOMBRE FROM gm_medicos")),
              QStringLiteral("DRA. ÁLVAREZ"));
    EXPECT_EQ(second.scalar(QStringLiteral("SELECT COUNT(*) FROM gm_medicos")), QStringLiteral("0"));
}
