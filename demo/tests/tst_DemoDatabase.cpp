// The demo practice against the real server: the small script loads into a fresh schema and
// holds what the screens need (every password form, blocked and inactive accounts, RTF memos,
// pictures and documents of every kind, appointments on both sides of the reference date,
// invoices without fiscal data, audit rows of the administrator); padded documents and tricky
// texts reach the server byte for byte; and the loader script fills a database end to end.
#include "DocumentFiles.h"
#include "ImageMaker.h"
#include "PasswordForms.h"
#include "PracticeGenerator.h"
#include "Practitioners.h"
#include "TestDatabase.h"

#include "uSecurityCrypto.h"

#include <QCryptographicHash>
#include <QProcess>

#include <gtest/gtest.h>

#include <memory>
#include <set>

using namespace demo;
using testsupport::TestSchema;

namespace {

// Goes through the same parse and generate path as the program, but writes into a string. The
// program name is put in front because the parser takes the whole argument list, first entry
// included. Options that fail to parse throw runtime_error so that the test stops with the
// parser's message.
std::string generate(const QStringList& AArguments) {
    const ParsedOptions parsed = parseDemoOptions(QStringList{"demo-practice"} + AArguments);
    if (!parsed.Options)
        throw std::runtime_error(parsed.Message.toStdString());
    std::string script;
    SqlOutput out(script);
    generatePractice(*parsed.Options, out);
    // Flushes so that everything the writer still buffers reaches the string before it is
    // returned.
    out.flush();
    return script;
}

// The small practice, loaded once for all the shape checks below.
class SmallPractice : public testing::Test {
protected:
    // Creates one schema for the whole suite and loads the small script into it once. --no-schema
    // leaves CREATE TABLE out of the script, and the fixed --today makes the date checks below
    // hold on every run.
    static void SetUpTestSuite() {
        FSchema = std::make_unique<TestSchema>(QStringLiteral("demo"));
        FSchema->exec(QString::fromStdString(generate({"--no-schema", "--today", "2025-06-02"})));
    }
    static void TearDownTestSuite() { FSchema.reset(); }

    // Runs a query whose single value is a number. Every count check in the suite goes through it.
    static int count(const QString& AWhere) { return FSchema->scalar(AWhere).toInt(); }

    // The schema is static so that all tests of the suite share the loaded rows. TearDownTestSuite
    // releases it.
    static std::unique_ptr<TestSchema> FSchema;
};

std::unique_ptr<TestSchema> SmallPractice::FSchema;

// Each table must hold exactly the rows that the small size asks for, and gm_medicos must hold one
// row per demo practitioner. Invoice lines must be more than twice the invoices, and the
// gm_vw_sercia view must give more than 10 rows.
TEST_F(SmallPractice, HasTheRowsOfTheSmallSize) {
    const DemoCounts expected = countsFor(DemoSize::Small);
    const std::pair<const char*, int> tables[] = {
        {"gm_pacientes", expected.Patients},   {"gm_visitas", expected.Visits},
        {"gm_resultados", expected.Sections},  {"gm_apuntes", expected.Appointments},
        {"gd_documentos", expected.Documents}, {"gm_fracab", expected.Invoices},
        {"gl_tabla", expected.Audit},          {"gm_medicos", int(demoPractitioners().size())}};
    for (const auto& [table, rows] : tables)
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM %1").arg(table)), rows) << table;
    EXPECT_GT(count("SELECT COUNT(*) FROM gm_fralin"), 2 * expected.Invoices);
    EXPECT_GT(count("SELECT COUNT(*) FROM gm_vw_sercia"), 10);
}

// For every practitioner, the stored password must verify with the documented one and reject
// another, and its stored shape must match its PasswordForm. The set gathers the forms, and all 5
// must appear. Exactly one account must be blocked, one inactive, and one lacking both specialty
// and member number.
TEST_F(SmallPractice, EveryPasswordFormSignsInWithItsDocumentedPassword) {
    std::set<PasswordForm> forms;
    for (const DemoPractitioner& p : demoPractitioners()) {
        // COALESCE turns NULL into '-', so a missing specialty or member number comes back as a
        // visible value.
        const auto rows = FSchema->rows(
            QStringLiteral("SELECT CONTRAS, ACTIVO, BLOQUEADO, COALESCE(ESPECIALIDAD, '-'), "
                           "COALESCE(COLEGIADO, '-') FROM gm_medicos WHERE ID = %1")
                .arg(p.Id));
        ASSERT_EQ(rows.size(), 1) << p.Id;
        const QString stored = rows[0][0];
        // The UTF-8 bytes are converted with their explicit size.
        const QString password = QString::fromUtf8(p.Password.data(), qsizetype(p.Password.size()));
        SCOPED_TRACE(p.Name.data());
        EXPECT_TRUE(VerifyPassword(password, stored)) << stored.toStdString();
        EXPECT_FALSE(VerifyPassword(QStringLiteral("otra-clave"), stored));
        switch (p.Form) {
        case PasswordForm::Salted:
            EXPECT_TRUE(stored.startsWith(QStringLiteral("S$")));
            break;
        case PasswordForm::Legacy:
            EXPECT_EQ(stored.size(), 30);
            break;
        case PasswordForm::PlainText:
            EXPECT_EQ(stored, password);
            break;
        case PasswordForm::Empty:
            EXPECT_EQ(stored, QString());
            break;
        case PasswordForm::BlankSentinel:
            EXPECT_EQ(stored, blankSentinel());
            break;
        }
        forms.insert(p.Form);
        EXPECT_EQ(rows[0][1], p.Active ? "S" : "N");
        EXPECT_EQ(rows[0][2], p.Blocked ? "S" : "N");
    }
    EXPECT_EQ(forms.size(), 5u);
    EXPECT_EQ(count("SELECT COUNT(*) FROM gm_medicos WHERE BLOQUEADO = 'S'"), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM gm_medicos WHERE ACTIVO = 'N'"), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM gm_medicos WHERE ESPECIALIDAD IS NULL "
                    "AND COLEGIADO IS NULL"),
              1);
    // The administrator password is stored in row 1 of gm_config, apart from the practitioners.
    const QString admin = FSchema->scalar("SELECT PWDADM FROM gm_config WHERE ID = 1");
    EXPECT_TRUE(VerifyPassword(QString::fromUtf8(AdministratorPassword.data()), admin));
}

TEST_F(SmallPractice, PatientsAreBuiltAsThePatientFormBuildsThem) {
    // The surname must be APP1 and APP2 joined by a space and trimmed, and APPNOM must be
    // "APELLIDOS, NOMBRE". For example, APP1 'A', APP2 'B' and NOMBRE 'C' give 'A B' and 'A B, C'.
    EXPECT_EQ(count("SELECT COUNT(*) FROM gm_pacientes WHERE APELLIDOS <> TRIM(CONCAT(APP1, ' ', "
                    "APP2)) OR APPNOM <> TRIM(CONCAT(APELLIDOS, ', ', NOMBRE))"),
              0);
    // For every DNI of eight digits and a letter, the letter must be the one at position (number
    // mod 23) + 1 of the query's letter table. For example, 12345678 mod 23 = 14, which picks the
    // 15th letter. More than 200 DNIs must have this shape.
    EXPECT_EQ(count("SELECT COUNT(*) FROM gm_pacientes WHERE DNI REGEXP '^[0-9]{8}[A-Z]$' AND "
                    "SUBSTRING('TRWAGMYFPDXBNJZSQVHLCKE', MOD(LEFT(DNI, 8), 23) + 1, 1) <> "
                    "RIGHT(DNI, 1)"),
              0);
    EXPECT_GT(count("SELECT COUNT(*) FROM gm_pacientes WHERE DNI REGEXP '^[0-9]{8}[A-Z]$'"), 200);
    // COUNT(DNI) and COUNT(DISTINCT DNI) both skip NULLs, so this only requires the non-NULL DNIs
    // to be distinct.
    EXPECT_EQ(count("SELECT COUNT(DISTINCT DNI) FROM gm_pacientes"),
              count("SELECT COUNT(DNI) FROM gm_pacientes"));
    // Empty numbers are allowed. A landline must be 9 followed by eight digits, and a mobile must
    // start with 6 or 7 followed by 8 to 10 digits or spaces.
    EXPECT_EQ(count("SELECT COUNT(*) FROM gm_pacientes WHERE TELEFONO <> '' AND TELEFONO NOT "
                    "REGEXP '^9[0-9]{8}$'"),
              0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM gm_pacientes WHERE MOVIL <> '' AND MOVIL NOT "
                    "REGEXP '^[67][0-9 ]{8,10}$'"),
              0);
    // Every value of the sex column must be H, M or V, and all three must appear.
    EXPECT_EQ(FSchema->scalar("SELECT GROUP_CONCAT(DISTINCT SEXO ORDER BY SEXO SEPARATOR '') "
                              "FROM gm_pacientes"),
              "HMV");
    // BINARY makes the comparison case-sensitive, so 'S' and 's' are separate values. All of N, S
    // and s must appear, and the lowercase s exactly once.
    EXPECT_EQ(FSchema->scalar("SELECT GROUP_CONCAT(DISTINCT BINARY LOPD ORDER BY BINARY LOPD "
                              "SEPARATOR '') FROM gm_pacientes"),
              "NSs");
    EXPECT_EQ(count("SELECT COUNT(*) FROM gm_pacientes WHERE BINARY LOPD = 's'"), 1);
    // At least one patient must lack a birth date, and more than 50 must share the one postcode,
    // town and province triple.
    EXPECT_GT(count("SELECT COUNT(*) FROM gm_pacientes WHERE FNACI IS NULL"), 0);
    EXPECT_GT(count("SELECT COUNT(*) FROM gm_pacientes WHERE CP = '03680' AND POBLACION = 'ASPE' "
                    "AND PROVINCIA = 'ALICANTE'"),
              50);
}

// Each memo column, given as "table.column", needs some RTF values and some plain non-empty values
// that do not start with a brace. Its first RTF value must convert to non-empty text that holds no
// backslash or brace.
TEST_F(SmallPractice, MemosHoldOldRtfAndPlainTextThatTheConverterReads) {
    const char* memos[] = {"gm_pacientes.ALER", "gm_pacientes.OBS", "gm_visitas.OBS",
                           "gm_resultados.MEMO"};
    for (const char* memo : memos) {
        const QString table = QString::fromLatin1(memo).section(u'.', 0, 0);
        const QString column = QString::fromLatin1(memo).section(u'.', 1, 1);
        // The four backslashes lose one level when the server reads the string literal and another
        // when LIKE applies its escape character. That leaves one, so the pattern matches values
        // that begin with a brace, a backslash and rtf1.
        const QString rtfRows =
            QStringLiteral(R"(FROM %1 WHERE %2 LIKE '{\\\\rtf1%')").arg(table, column);
        EXPECT_GT(count("SELECT COUNT(*) " + rtfRows), 0) << memo;
        EXPECT_GT(count(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2 <> '' AND %2 NOT LIKE "
                                       "'{%'")
                            .arg(table, column)),
                  0)
            << memo;
        // The client's batch output escapes line breaks and backslashes; HEX avoids that.
        const QString hex = FSchema->scalar("SELECT HEX(" + column + ") " + rtfRows + " LIMIT 1");
        // The hex is decoded back to the stored bytes, and those bytes are read as UTF-8 before
        // conversion.
        const QString rtf = QString::fromUtf8(QByteArray::fromHex(hex.toLatin1()));
        const QString plain = RtfToPlainText(rtf);
        EXPECT_FALSE(plain.isEmpty()) << memo;
        EXPECT_FALSE(plain.contains(u'\\') || plain.contains(u'{')) << plain.toStdString();
    }
}

// More than 20 patient pictures must start as JPEG, exactly one as a bitmap, and none as anything
// else. Documents are counted by four start-of-file tests, each with a minimum, and the four
// counts must add up to the number of documents.
TEST_F(SmallPractice, PicturesAndDocumentsStartWithTheirMagicBytes) {
    EXPECT_GT(count("SELECT COUNT(*) FROM gm_pacientes WHERE HEX(LEFT(FOTO, 3)) = 'FFD8FF'"), 20);
    EXPECT_EQ(count("SELECT COUNT(*) FROM gm_pacientes WHERE HEX(LEFT(FOTO, 2)) = '424D'"), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM gm_pacientes WHERE FOTO IS NOT NULL AND "
                    "HEX(LEFT(FOTO, 2)) NOT IN ('FFD8', '424D')"),
              0);
    const std::pair<const char*, int> kinds[] = {{"HEX(LEFT(DOCUMENTO, 3)) = 'FFD8FF'", 30},
                                                 {"HEX(LEFT(DOCUMENTO, 2)) = '424D'", 1},
                                                 {"LEFT(DOCUMENTO, 5) = '%PDF-'", 20},
                                                 {"SUBSTRING(DOCUMENTO, 129, 4) = 'DICM'", 1}};
    int classified = 0;
    for (const auto& [test, atLeast] : kinds) {
        const int documents =
            count(QStringLiteral("SELECT COUNT(*) FROM gd_documentos WHERE %1").arg(test));
        EXPECT_GE(documents, atLeast) << test;
        classified += documents;
    }
    EXPECT_EQ(classified, countsFor(DemoSize::Small).Documents);
    // Every document must have the same fixed values for ORIGEN, TIPO, INDICE, IDTIPO2 and
    // IDTIPO3.
    EXPECT_EQ(count("SELECT COUNT(*) FROM gd_documentos WHERE ORIGEN <> 'Archivo' OR TIPO <> "
                    "'VIS' OR INDICE <> 0 OR IDTIPO2 <> 0 OR IDTIPO3 <> 0"),
              0);
    // The odd rows: a picture under a report's name, a patient who no longer exists, no name.
    EXPECT_EQ(count("SELECT COUNT(*) FROM gd_documentos WHERE ARCHIVO LIKE '%.pdf' AND "
                    "HEX(LEFT(DOCUMENTO, 2)) = 'FFD8'"),
              1);
    // IDTIPO1 is joined to the patient's HISTORIA. Exactly one document may point at a patient who
    // has no row.
    EXPECT_EQ(count("SELECT COUNT(*) FROM gd_documentos d LEFT JOIN gm_pacientes p ON "
                    "p.HISTORIA = d.IDTIPO1 WHERE p.HISTORIA IS NULL"),
              1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM gd_documentos WHERE ARCHIVO = ''"), 1);
}

// The catalogue needs six named kinds above 0, one row with ID 0, and one kind whose name is
// blank.
TEST_F(SmallPractice, VisitsAndSectionsFollowTheSectionCatalogue) {
    EXPECT_EQ(count("SELECT COUNT(*) FROM gm_parrafos WHERE ID > 0 AND NOMBRE IS NOT NULL AND "
                    "TRIM(NOMBRE) <> ''"),
              6);
    EXPECT_EQ(count("SELECT COUNT(*) FROM gm_parrafos WHERE ID = 0"), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM gm_parrafos WHERE ID > 0 AND TRIM(NOMBRE) = ''"), 1);
    // The LEFT JOIN finds sections whose visit has no row. Such sections, and sections with a kind
    // outside 1 to 6, must not exist.
    EXPECT_EQ(count("SELECT COUNT(*) FROM gm_resultados r LEFT JOIN gm_visitas v ON v.ID = "
                    "r.VISITA WHERE v.ID IS NULL OR r.PARRAFO NOT BETWEEN 1 AND 6"),
              0);
    // No visit may hold the same section kind twice.
    EXPECT_EQ(count("SELECT COUNT(*) FROM (SELECT VISITA, PARRAFO FROM gm_resultados GROUP BY "
                    "VISITA, PARRAFO HAVING COUNT(*) > 1) twice"),
              0);
    EXPECT_GT(count("SELECT COUNT(*) FROM gm_visitas WHERE MOTIVOC = 'CONSULTA EN CLÍNICA'"), 100);
    // All visits must be dated before the reference date. Each visit's successor by ID must not be
    // dated earlier, so IDs rise with the date.
    EXPECT_EQ(count("SELECT COUNT(*) FROM gm_visitas WHERE FECHA >= '2025-06-02'"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM gm_visitas a JOIN gm_visitas b ON b.ID = a.ID + 1 "
                    "WHERE b.FECHA < a.FECHA"),
              0);
    // Some visits must name a doctor who has no row in gm_medicos.
    EXPECT_GT(count("SELECT COUNT(*) FROM gm_visitas v LEFT JOIN gm_medicos m ON m.ID = v.MEDICO "
                    "WHERE m.ID IS NULL"),
              0);
}

// There must be more than 300 appointments before the reference date and more than 100 after it.
// None after it may be marked seen with 'S'.
TEST_F(SmallPractice, AppointmentsLieOnBothSidesOfTheReferenceDate) {
    EXPECT_GT(count("SELECT COUNT(*) FROM gm_apuntes WHERE FECHA < '2025-06-02'"), 300);
    EXPECT_GT(count("SELECT COUNT(*) FROM gm_apuntes WHERE FECHA > '2025-06-02'"), 100);
    EXPECT_EQ(count("SELECT COUNT(*) FROM gm_apuntes WHERE FECHA > '2025-06-02' AND VISTO = 'S'"),
              0);
    // NULL is shown as '-', and BINARY keeps 'S' and 's' apart. NULL, N, S and s must all appear.
    EXPECT_EQ(FSchema->scalar("SELECT GROUP_CONCAT(DISTINCT BINARY COALESCE(VISTO, '-') ORDER BY "
                              "BINARY COALESCE(VISTO, '-') SEPARATOR '') FROM gm_apuntes"),
              "-NSs");
    // DAYOFWEEK gives 1 for Sunday and 7 for Saturday, so appointments fall only on weekdays. They
    // start between 9 and 19 on a quarter hour.
    EXPECT_EQ(count("SELECT COUNT(*) FROM gm_apuntes WHERE DAYOFWEEK(FECHA) IN (1, 7) OR "
                    "HORAINI NOT BETWEEN 9 AND 19 OR MININI NOT IN (0, 15, 30, 45)"),
              0);
}

// Some invoices must lack fiscal data, and none may have two rows of it.
TEST_F(SmallPractice, InvoicesAddUpAndSomeLackFiscalData) {
    EXPECT_GT(count("SELECT COUNT(*) FROM gm_fracab f LEFT JOIN gm_datosfactura d ON d.IDFRA = "
                    "f.ID WHERE d.ID IS NULL"),
              0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM (SELECT IDFRA FROM gm_datosfactura GROUP BY IDFRA "
                    "HAVING COUNT(*) > 1) twice"),
              0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM gm_fracab f WHERE f.BIMP1 <> (SELECT COALESCE(SUM(CANT "
                    "* PVP), 0) FROM gm_fralin l WHERE l.IDFRA = f.ID) OR f.IMPORTE <> f.BIMP1 - "
                    "f.IRPFIMP"),
              0);
    EXPECT_GT(count("SELECT COUNT(*) FROM gm_fracab f WHERE NOT EXISTS (SELECT 1 FROM gm_fralin l "
                    "WHERE l.IDFRA = f.ID)"),
              0);
    EXPECT_GT(count("SELECT COUNT(*) FROM gm_vw_sercia WHERE ASEGURADORA IS NULL"), 0);
}

// Each listed action code must occur, and its comments must match that code's pattern. The codes
// are distinct, so the match counts adding up to the audit total means every audit row has a
// listed code and fits its pattern.
TEST_F(SmallPractice, AuditRowsUseTheWorkstationsCodesAndComments) {
    const std::pair<int, const char*> formats[] = {
        {1,
         R"(^(LOGIN_OK MEDICO=[0-9]+ \(.+\)|LOGIN_OK PERFIL=ADMINISTRADOR|LOGIN_FALLIDO MEDICO=[0-9]+ INTENTO=[1-5])$)"},
        {2, R"(^BLOQUEO_CONSULTA MEDICO=-?[0-9]+$)"},
        {5, R"(^HIST=[0-9]+ CONSULTA_HISTORIA$)"},
        {6, R"(^HIST=[0-9]+ VISITA=[0-9]+ SECCION=[1-6] GUARDADA$)"},
        {7, R"(^HIST=[0-9]+ PACIENTE=[^,]+, .+$)"},
        {8, R"(^HIST=[0-9]+ VISITA=[0-9]+ (NUEVA_VISITA|MOD_EVOLUCION)$)"},
        {11, R"(^CFG_CIFRADA HOST=[^ ]+ DB=[^ ]+ SHA256=[0-9a-f]{16}$)"},
        {28, R"(^HIST=[0-9]+ DOC=[0-9]+ EXPORTADO=.+$)"},
        {29, R"(^HIST=[0-9]+ ARCH=.+ DES=.+$)"}};
    int matched = 0;
    for (const auto& [code, pattern] : formats) {
        QString sqlPattern = QString::fromLatin1(pattern);
        // Backslashes are doubled because the server's string literal would otherwise consume
        // them. A \( in the pattern is written as \\( and reaches REGEXP as \(, which matches a
        // literal parenthesis.
        sqlPattern.replace(u'\\', QStringLiteral("\\\\"));
        // BINARY makes REGEXP case-sensitive, so the uppercase keywords must match exactly.
        const int rows = count(QStringLiteral("SELECT COUNT(*) FROM gl_tabla WHERE ACCION = %1 AND "
                                              "BINARY COMENTARIO REGEXP '%2'")
                                   .arg(code)
                                   .arg(sqlPattern));
        EXPECT_GT(rows, 0) << "code " << code;
        matched += rows;
    }
    EXPECT_EQ(matched, countsFor(DemoSize::Small).Audit);
    // Some rows must be written by user -1, and some failed logins must name a real practitioner.
    // Every other user must exist in gm_medicos, and rows must not go back in time as IDs rise.
    EXPECT_GT(count("SELECT COUNT(*) FROM gl_tabla WHERE USUARIO = -1"), 0);
    EXPECT_GT(count("SELECT COUNT(*) FROM gl_tabla WHERE ACCION = 1 AND COMENTARIO LIKE "
                    "'LOGIN_FALLIDO%' AND USUARIO > 0"),
              0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM gl_tabla WHERE USUARIO NOT IN (-1) AND USUARIO NOT IN "
                    "(SELECT ID FROM gm_medicos)"),
              0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM gl_tabla a JOIN gl_tabla b ON b.ID = a.ID + 1 WHERE "
                    "b.FECHA < a.FECHA"),
              0);
}

// Three padded documents of 700, 300 and 200 KiB are written through InsertBatch into their own
// schema. Each stored value is then compared by length and MD5 with the bytes it should hold.
TEST(DemoDatabase, PaddedDocumentsReachTheServerByteForByte) {
    TestSchema db(QStringLiteral("demo_blob"));
    // The fixed seed makes the radiograph the same on every run.
    DemoRandom random(5);
    const BlobValue blobs[] = {padJpeg(encodeJpeg(drawRadiograph(random), 75, true), 700 * 1024),
                               makePdf({"Informe", {"Línea"}}, 300 * 1024),
                               makeDicom("PEÑA^ANA", 3, 4, 200 * 1024)};
    std::string script;
    {
        SqlOutput out(script);
        InsertBatch rows(out, "gd_documentos", "ID, DOCUMENTO");
        for (std::size_t i = 0; i < std::size(blobs); ++i)
            rows.row().integer(std::int64_t(i) + 1).blob(blobs[i]);
    }
    ASSERT_LT(script.size(), 300000u); // the padding travels as REPEAT, not as digits
    db.exec(QString::fromStdString(script));
    for (std::size_t i = 0; i < std::size(blobs); ++i) {
        // flatten gives the full byte sequence that the server must rebuild from the blob's parts.
        const std::string bytes = blobs[i].flatten();
        const QByteArray md5 =
            QCryptographicHash::hash(QByteArray::fromStdString(bytes), QCryptographicHash::Md5)
                .toHex();
        const auto row = db.rows(QStringLiteral("SELECT LENGTH(DOCUMENTO), MD5(DOCUMENTO) FROM "
                                                "gd_documentos WHERE ID = %1")
                                     .arg(i + 1));
        ASSERT_EQ(row.size(), 1);
        EXPECT_EQ(row[0][0].toLongLong(), qint64(bytes.size())) << i;
        EXPECT_EQ(row[0][1], QString::fromLatin1(md5)) << i;
    }
}

// The text mixes quotes, a backslash, RTF-like braces, a tab, CR and LF, multi-byte UTF-8, byte
// 0x1A and an embedded NUL. It is compared as upper-case hex, which is the form HEX returns.
TEST(DemoDatabase, TextsWithEveryKindOfCharacterRoundTrip) {
    TestSchema db(QStringLiteral("demo_text"));
    const std::string text =
        std::string("Pérez 'O''Neil' \\ {\\rtf1} \"x\" \t\r\n ñ € 日本 😀 \x1a end") +
        std::string(1, '\0') + "nul";
    std::string script;
    {
        SqlOutput out(script);
        InsertBatch rows(out, "gm_pacientes", "HISTORIA, OBS");
        rows.row().integer(1).text(text);
    }
    db.exec(QString::fromStdString(script));
    EXPECT_EQ(db.scalar("SELECT HEX(OBS) FROM gm_pacientes WHERE HISTORIA = 1"),
              QString::fromLatin1(QByteArray::fromStdString(text).toHex().toUpper()));
}

// Runs the loader script three times against one database. The first run must fill it, the second
// must refuse and suggest --reset, and the third, with --reset, must succeed and hold every
// practitioner again.
TEST(DemoDatabase, LoaderScriptFillsAnEmptyDatabaseAndRefusesAFullOne) {
    TestSchema db(QStringLiteral("demo_load"), false);
    const auto load = [&](QStringList AExtra) {
        QProcess loader;
        // Merging the channels lets readAll capture the loader's errors together with its normal
        // output.
        loader.setProcessChannelMode(QProcess::MergedChannels);
        loader.start(QStringLiteral("bash"),
                     QStringList{DEMO_LOAD_SCRIPT, "--port", QString::number(db.server().port),
                                 "--database", db.name(), "--generator", DEMO_PRACTICE_PROGRAM,
                                 "--today", "2025-06-02"} +
                         AExtra);
        // The wait allows up to 300000 ms for each load.
        EXPECT_TRUE(loader.waitForFinished(300000));
        return std::make_pair(loader.exitCode(), QString::fromUtf8(loader.readAll()));
    };
    const auto first = load({});
    ASSERT_EQ(first.first, 0) << first.second.toStdString();
    EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM gm_pacientes").toInt(),
              countsFor(DemoSize::Small).Patients);
    const auto second = load({});
    EXPECT_NE(second.first, 0);
    EXPECT_TRUE(second.second.contains(QLatin1String("use --reset")))
        << second.second.toStdString();
    const auto third = load({"--reset"});
    EXPECT_EQ(third.first, 0) << third.second.toStdString();
    EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM gm_medicos").toInt(),
              int(demoPractitioners().size()));
}

} // namespace
