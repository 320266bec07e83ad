// The data module against the private server: connecting with the configuration, testing a
// candidate configuration, the client library path rules, the audit trail, key allocation
// and the text binding rule.
#include "CoreTestSupport.h"
#include "EDatabaseError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

using testsupport::TestSchema;

namespace {

// Adds helpers that connect a data module to a test schema and identify the session it is on.
class DataModuleDatabase : public DataModuleTest {
protected:
    // A data module whose configuration points at ADb, connected.
    std::unique_ptr<TdmMain> ConnectedTo(const TestSchema& ADb) {
        auto dm = CreateDataModule();
        dm->SetConfig(ConfigFor(ADb));
        QString error;
        EXPECT_TRUE(dm->ConnectDatabase(error)) << error.toStdString();
        return dm;
    }

    // Returns the schema name and connection ID joined by '#', so two calls give equal text only
    // on the same session; the part after '#' is what a later KILL needs.
    static QString OwnSchema(TdmMain& ADm) {
        TQuery query(ADm.FDConn);
        query.SetSQL(QStringLiteral("SELECT DATABASE() AS db, CONNECTION_ID() AS id"));
        query.Open();
        return query.FieldByName(QStringLiteral("db")).AsString() + u'#' +
               query.FieldByName(QStringLiteral("id")).AsString();
    }
};

// The connection uses the configuration set through SetConfig, and the driver link ends up on the
// system client library.
TEST_F(DataModuleDatabase, ConnectsWithTheConfigurationInForce) {
    TestSchema db(QStringLiteral("dm"));
    const auto dm = ConnectedTo(db);
    ASSERT_TRUE(dm->FDConn.IsConnected());
    EXPECT_TRUE(OwnSchema(*dm).startsWith(db.name() + u'#'));
    EXPECT_EQ(dm->FDPhysMySQLDriverLink.VendorLib(), SystemClientLibrary());
    // A plain server is left as it is: no cluster node, no causal-read wait asked for.
    EXPECT_FALSE(dm->FDConn.IsClusterNode());
    TQuery wait(dm->FDConn);
    wait.SetSQL(QStringLiteral("SELECT @@SESSION.wsrep_sync_wait AS w"));
    wait.Open();
    EXPECT_EQ(wait.FieldByName(QStringLiteral("w")).AsInteger(), 0);
}

// A failed connect closes the session that was open and overwrites the "stale" error text with the
// server's or client library's message. A later success empties the error text again.
TEST_F(DataModuleDatabase, FailedConnectLeavesFDConnClosedWithTheMessage) {
    TestSchema db(QStringLiteral("dm"));
    const auto dm = ConnectedTo(db);
    TDBConnectionConfig config = ConfigFor(db);
    config.Password = QStringLiteral("equivocada");
    dm->SetConfig(config);
    QString error = QStringLiteral("stale");
    EXPECT_FALSE(dm->ConnectDatabase(error));
    EXPECT_TRUE(error.startsWith(QStringLiteral("Access denied for user 'root'@")))
        << error.toStdString();
    EXPECT_FALSE(dm->FDConn.IsConnected()) << "it was open before";

    config = ConfigFor(db);
    config.Port = ClosedPort();
    dm->SetConfig(config);
    EXPECT_FALSE(dm->ConnectDatabase(error));
    EXPECT_TRUE(error.startsWith(QStringLiteral("Can't connect to server on '127.0.0.1' (")))
        << error.toStdString();
    EXPECT_FALSE(dm->FDConn.IsConnected());

    dm->SetConfig(ConfigFor(db));
    EXPECT_TRUE(dm->ConnectDatabase(error));
    EXPECT_EQ(error, QString()) << "emptied on success";
}

// TestConnectionConfig works on its own session to the candidate: it reports the server version
// and the patient, visit and document counts. The live session, the configuration, privacy mode
// and the file's bytes all stay as they were.
TEST_F(DataModuleDatabase, TestReportsTheServerAndCountsWithoutTouchingAnything) {
    TestSchema live(QStringLiteral("dm"));
    TestSchema candidate(QStringLiteral("dmcand"));
    candidate.exec(QStringLiteral("INSERT INTO gm_pacientes (HISTORIA) VALUES (1), (2), (3);"
                                  "INSERT INTO gm_visitas (ID) VALUES (1), (2);"));
    const auto dm = ConnectedTo(live);
    const QString sessionBefore = OwnSchema(*dm);
    const TDBConnectionConfig configBefore = dm->Config();
    const QByteArray fileBefore = ReadFileBytes(dm->ConfigFilePath());

    TDBConnectionConfig tried = ConfigFor(candidate);
    // The tried configuration asks for privacy by default, yet privacy mode stays off, which shows
    // that testing does not apply the configuration.
    tried.PrivacyMaskDefault = true;
    QString info = QStringLiteral("stale"), error = QStringLiteral("stale");
    ASSERT_TRUE(dm->TestConnectionConfig(tried, info, error)) << error.toStdString();
    EXPECT_EQ(info, QStringLiteral("Motor: %1 | Pacientes: 3 | Visitas: 2 | Documentos: 0")
                        .arg(candidate.scalar(QStringLiteral("SELECT VERSION()"))));
    EXPECT_EQ(error, QString());

    EXPECT_EQ(OwnSchema(*dm), sessionBefore) << "the live connection is the same session";
    EXPECT_EQ(dm->Config(), configBefore);
    EXPECT_FALSE(dm->PrivacyMode());
    EXPECT_EQ(ReadFileBytes(dm->ConfigFilePath()), fileBefore);
}

// Counting documents fails on the dropped table, so the test returns false with the server's
// message and leaves info empty. A refused login also fails, and the module's own connection stays
// closed.
TEST_F(DataModuleDatabase, TestFailsWithTheServersMessageWhenATableIsMissing) {
    TestSchema db(QStringLiteral("dm"));
    db.exec(QStringLiteral("DROP TABLE gd_documentos"));
    const auto dm = CreateDataModule();
    QString info = QStringLiteral("stale"), error;
    EXPECT_FALSE(dm->TestConnectionConfig(ConfigFor(db), info, error));
    EXPECT_EQ(error, QStringLiteral("Table '%1.gd_documentos' doesn't exist").arg(db.name()));
    EXPECT_EQ(info, QString());

    TDBConnectionConfig refused = ConfigFor(db);
    refused.Password = QStringLiteral("equivocada");
    EXPECT_FALSE(dm->TestConnectionConfig(refused, info, error));
    EXPECT_TRUE(error.startsWith(QStringLiteral("Access denied"))) << error.toStdString();
    EXPECT_FALSE(dm->FDConn.IsConnected());
}

// A successful test with an existing library path leaves that path in the driver link, though
// nothing is saved. A later connect whose configured path does not exist keeps using it, while a
// configuration with an existing path switches to that path.
TEST_F(DataModuleDatabase, ATestsExistingLibraryPathIsKeptForLaterConnects) {
    TestSchema db(QStringLiteral("dm"));
    const QString linked = FWork.filePath(QStringLiteral("probado/libmariadb.so.3"));
    QDir().mkpath(QFileInfo(linked).path());
    // A symbolic link gives a second existing path to the same library file.
    ASSERT_TRUE(QFile::link(SystemClientLibrary(), linked));
    const auto dm = CreateDataModule();

    TDBConnectionConfig tried = ConfigFor(db);
    tried.VendorLib = linked;
    QString info, error;
    ASSERT_TRUE(dm->TestConnectionConfig(tried, info, error)) << error.toStdString();
    EXPECT_EQ(dm->FDPhysMySQLDriverLink.VendorLib(), linked) << "although nothing was saved";

    TDBConnectionConfig live = ConfigFor(db);
    live.VendorLib = FWork.filePath(QStringLiteral("no-esta/libmariadb.so.3"));
    dm->SetConfig(live);
    ASSERT_TRUE(dm->ConnectDatabase(error)) << error.toStdString();
    EXPECT_EQ(dm->FDConn.ClientLibraryPath(), linked);

    dm->SetConfig(ConfigFor(db));
    ASSERT_TRUE(dm->ConnectDatabase(error));
    EXPECT_EQ(dm->FDConn.ClientLibraryPath(), SystemClientLibrary());
}

// A path to a text file fails to load with the loader's message after the quoted path, and the
// connection that was open ends closed.
TEST_F(DataModuleDatabase, LibraryThatIsMissingOrNoClientLibraryGivesAClearMessage) {
    TestSchema db(QStringLiteral("dm"));
    const auto dm = ConnectedTo(db);
    const QString textFile = FWork.filePath(QStringLiteral("libmariadb.so.3"));
    WriteFileBytes(textFile, QByteArray("no soy una biblioteca\n").repeated(50));

    TDBConnectionConfig config = ConfigFor(db);
    config.VendorLib = textFile;
    dm->SetConfig(config);
    QString error;
    EXPECT_FALSE(dm->ConnectDatabase(error));
    EXPECT_TRUE(error.startsWith(
        QStringLiteral("No se pudo cargar la biblioteca cliente de MySQL \"%1\": ").arg(textFile)))
        << error.toStdString();
    EXPECT_FALSE(dm->FDConn.IsConnected());

    // The path in force stays the text file's; once the file is gone it is simply missing.
    ASSERT_TRUE(QFile::remove(textFile));
    EXPECT_FALSE(dm->ConnectDatabase(error));
    EXPECT_TRUE(error.contains(QStringLiteral("No such file or directory"))) << error.toStdString();

    // A library that loads but lacks the client functions gives the message naming the first
    // missing function.
    config.VendorLib = QStringLiteral(CLINIC_NOT_A_CLIENT_LIBRARY);
    dm->SetConfig(config);
    EXPECT_FALSE(dm->ConnectDatabase(error));
    EXPECT_TRUE(error.contains(QStringLiteral("falta la función mysql_server_init")))
        << error.toStdString();
}

// One audit test case: the host name, address and comment handed in, and the three texts expected
// in the stored row.
struct AuditCase {
    const char* Label;
    QString PcName;
    QString Address;
    QString Comment;
    QString StoredPc;
    QString StoredAddress;
    QString StoredComment;
};

// Prints only the label, so gtest output names the case instead of dumping its fields.
void PrintTo(const AuditCase& ACase, std::ostream* AOut) {
    *AOut << ACase.Label;
}

class AuditRows : public DataModuleDatabase, public ::testing::WithParamInterface<AuditCase> {};

// Fakes the host identity, writes one audit entry as doctor 7 with action 29, and reads the row
// back. HEX lets trailing blanks and surrogate halves compare byte for byte; IP must hold 0, while
// the address goes into IP4.
TEST_P(AuditRows, WritesTheSevenColumnsWithTheirCuts) {
    const AuditCase& c = GetParam();
    TestSchema db(QStringLiteral("audit"));
    FEnvironment.Identity = std::make_shared<FakeHostIdentity>(c.PcName, c.Address);
    const auto dm = ConnectedTo(db);
    dm->SetCurrentDoctorID(7);
    dm->RegistrarAuditoria(29, c.Comment);

    // The first column is 1 only when FECHA lies between zero and 120 seconds before the server's
    // current time.
    const auto rows = db.rows(QStringLiteral(
        "SELECT TIMESTAMPDIFF(SECOND, FECHA, NOW()) BETWEEN 0 AND 120, IP, HEX(IP4), USUARIO, "
        "ACCION, HEX(PC), HEX(COMENTARIO) FROM gl_tabla"));
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0][0], QStringLiteral("1")) << "FECHA is the server's NOW()";
    EXPECT_EQ(rows[0][1], QStringLiteral("0"));
    EXPECT_EQ(rows[0][2], UpperHex(c.StoredAddress.toUtf8()));
    EXPECT_EQ(rows[0][3], QStringLiteral("7"));
    EXPECT_EQ(rows[0][4], QStringLiteral("29"));
    EXPECT_EQ(rows[0][5], UpperHex(c.StoredPc.toUtf8()));
    EXPECT_EQ(rows[0][6], UpperHex(c.StoredComment.toUtf8()));
}

// One character outside the basic plane, held as two UTF-16 units.
const QString Smile = QString::fromUtf16(u"\U0001F600");

// Comments are cut to 512 UTF-16 units. With 511 'c', the cut would fall between the pair's two
// halves, so the whole pair is dropped; with 510 'c', the pair ends exactly at 512 and stays.
// Names are cut to 30, the 24-character address is cut to 20, and an all-blank comment is stored
// empty.
INSTANTIATE_TEST_SUITE_P(
    Cases, AuditRows,
    ::testing::Values(AuditCase{"plain", "PC-RECEPCION", "192.168.1.20",
                                QString::fromUtf16(u"HIST=5 PACIENTE=GARCÍA, ANA"), "PC-RECEPCION",
                                "192.168.1.20", QString::fromUtf16(u"HIST=5 PACIENTE=GARCÍA, ANA")},
                      AuditCase{"comment_of_600_cut_to_512", "PC", "10.0.0.1", QString(600, u'x'),
                                "PC", "10.0.0.1", QString(512, u'x')},
                      AuditCase{"surrogate_pair_at_the_comment_cut", "PC", "10.0.0.1",
                                QString(511, u'c') + Smile + QStringLiteral("z"), "PC", "10.0.0.1",
                                QString(511, u'c')},
                      AuditCase{"surrogate_pair_just_inside_the_cut", "PC", "10.0.0.1",
                                QString(510, u'c') + Smile + QStringLiteral("z"), "PC", "10.0.0.1",
                                QString(510, u'c') + Smile},
                      AuditCase{"name_of_40_already_cut_to_30", QString(40, u'N'), "10.0.0.1", "x",
                                QString(30, u'N'), "10.0.0.1", "x"},
                      AuditCase{"address_cut_to_20", "PC",
                                QStringLiteral("1234567890.1234567890.12"), "x", "PC",
                                QStringLiteral("1234567890.123456789"), "x"},
                      AuditCase{"blank_comment_stored_empty", "PC", "10.0.0.1",
                                QStringLiteral("  \t "), "PC", "10.0.0.1", QString()}),
    [](const auto& AInfo) { return std::string(AInfo.param.Label); });

// An entry made before connecting is dropped rather than queued: gl_tabla still counts 0 after the
// later connect.
TEST_F(DataModuleDatabase, AuditWritesNothingWhileDisconnected) {
    TestSchema db(QStringLiteral("audit"));
    const auto dm = CreateDataModule();
    dm->SetConfig(ConfigFor(db));
    dm->RegistrarAuditoria(1, QStringLiteral("LOGIN_OK PERFIL=ADMINISTRADOR"));
    QString error;
    ASSERT_TRUE(dm->ConnectDatabase(error));
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT COUNT(*) FROM gl_tabla")), QStringLiteral("0"))
        << "nothing was queued for later";
}

// With gl_tabla dropped, the audit insert fails, but no exception reaches the caller. The
// connection and the open query stay as they were, and the next key still comes from gm_medicos:
// its one row with ID 1 gives 2.
TEST_F(DataModuleDatabase, FailingAuditLeavesTheCallerUndisturbed) {
    TestSchema db(QStringLiteral("audit"));
    db.exec(QStringLiteral(
        "INSERT INTO gm_medicos (ID, NOMBRE) VALUES (1, 'DR. LUNA'); DROP TABLE gl_tabla"));
    const auto dm = ConnectedTo(db);
    TQuery list(dm->FDConn);
    list.SetSQL(QStringLiteral("SELECT ID, NOMBRE FROM gm_medicos"));
    list.Open();

    EXPECT_NO_THROW(dm->RegistrarAuditoria(7, QStringLiteral("HIST=1 PACIENTE=X")));
    EXPECT_TRUE(dm->FDConn.IsConnected());
    ASSERT_TRUE(list.Active());
    EXPECT_EQ(list.FieldByName(QStringLiteral("NOMBRE")).AsString(), QStringLiteral("DR. LUNA"));
    EXPECT_EQ(dm->GetNextId(QStringLiteral("gm_medicos"), QStringLiteral("ID")), 2);

    // After the session is killed, the failing audit still throws nothing. The connection notices
    // the loss, and the open query keeps its rows.
    db.exec(QStringLiteral("KILL %1").arg(OwnSchema(*dm).section(u'#', 1)));
    EXPECT_NO_THROW(dm->RegistrarAuditoria(2, QStringLiteral("BLOQUEO_CONSULTA MEDICO=1")));
    EXPECT_FALSE(dm->FDConn.IsConnected()) << "the lost session was noticed";
    EXPECT_TRUE(list.Active());
}

// One trigger setup: how many refusals are primed, which error number they carry, and the expected
// row and leftover counts as text.
struct AuditConflict {
    const char* Label;
    int Failures;       // how many audit inserts the server refuses
    unsigned int Error; // with this error number
    const char* Rows;   // audit rows stored in the end
    const char* Left;   // refusals not used up
};

void PrintTo(const AuditConflict& ACase, std::ostream* AOut) {
    *AOut << ACase.Label;
}

class AuditConflicts : public DataModuleDatabase,
                       public ::testing::WithParamInterface<AuditConflict> {};

// The server refuses the audit insert a number of times, as a trigger that raises the error:
// its count of refusals lives in a table outside transactions, so a refused insert still
// uses one up. A lost conflict (a deadlock, which a cluster reports when another node's write
// won) is tried again; any other error ends the audit at once, silently.
TEST_P(AuditConflicts, ALostConflictIsTriedAgainAnyOtherErrorIsNot) {
    const AuditConflict& c = GetParam();
    TestSchema db(QStringLiteral("audit"));
    // %1 primes the refusal count and %2 sets the error number; the DELIMITER lines let the
    // trigger body hold semicolons inside one statement.
    db.exec(QStringLiteral(
                "CREATE TABLE rechazos (n INT) ENGINE=Aria; INSERT INTO rechazos VALUES (%1);\n"
                "DELIMITER //\nCREATE TRIGGER rechaza BEFORE INSERT ON gl_tabla FOR EACH ROW "
                "BEGIN IF (SELECT n FROM rechazos) > 0 THEN UPDATE rechazos SET n = n - 1; "
                "SIGNAL SQLSTATE '40001' SET MYSQL_ERRNO = %2, MESSAGE_TEXT = 'rechazado'; END "
                "IF; END//\nDELIMITER ;\n")
                .arg(c.Failures)
                .arg(c.Error));
    const auto dm = ConnectedTo(db);
    EXPECT_NO_THROW(dm->RegistrarAuditoria(7, QStringLiteral("HIST=1 PACIENTE=X")));
    // Both counts come back as text from scalar, so they are compared with the case's strings.
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT COUNT(*) FROM gl_tabla")),
              QString::fromLatin1(c.Rows));
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT n FROM rechazos")), QString::fromLatin1(c.Left));
    EXPECT_TRUE(dm->FDConn.IsConnected());
}

// With 2 deadlock refusals, the third try is stored and none are left. With 100 refusals, 92
// remain, so eight inserts were tried before giving up without a row. With the other error number,
// one try uses one of the 2 refusals and no retry follows.
INSTANTIATE_TEST_SUITE_P(
    Cases, AuditConflicts,
    ::testing::Values(AuditConflict{"two_lost_conflicts_then_stored", 2, 1213, "1", "0"},
                      AuditConflict{"lost_conflicts_without_end_give_up_silently", 100, 1213, "0",
                                    "92"},
                      AuditConflict{"other_error_is_not_tried_again", 2, 1406, "0", "1"}),
    [](const auto& AInfo) { return std::string(AInfo.param.Label); });

// While disconnected, GetNextId returns 1. Each of the four tables starts empty, so each also
// gives 1; with keys 3, 17 and 41 the largest is 41, giving 42. An unknown table throws the
// server's message, and the connection stays open.
TEST_F(DataModuleDatabase, NextIdIsTheLargestKeyPlusOne) {
    TestSchema db(QStringLiteral("ids"));
    const auto dm = CreateDataModule();
    EXPECT_EQ(dm->GetNextId(QStringLiteral("gm_pacientes"), QStringLiteral("HISTORIA")), 1)
        << "disconnected";
    dm->SetConfig(ConfigFor(db));
    QString error;
    ASSERT_TRUE(dm->ConnectDatabase(error));
    // Each pair names a table and its key column, all empty in a fresh schema.
    for (const auto& [table, key] : {std::pair{"gm_pacientes", "HISTORIA"},
                                     {"gm_visitas", "ID"},
                                     {"gm_resultados", "ID"},
                                     {"gd_documentos", "ID"}})
        EXPECT_EQ(dm->GetNextId(QString::fromLatin1(table), QString::fromLatin1(key)), 1) << table;

    db.exec(QStringLiteral("INSERT INTO gm_visitas (ID) VALUES (3), (17), (41)"));
    EXPECT_EQ(dm->GetNextId(QStringLiteral("gm_visitas"), QStringLiteral("ID")), 42);
    try {
        dm->GetNextId(QStringLiteral("gm_no_existe"), QStringLiteral("ID"));
        FAIL() << "a wrong table gave a key";
    } catch (const EDatabaseError& e) {
        EXPECT_EQ(e.Message(),
                  QStringLiteral("Table '%1.gm_no_existe' doesn't exist").arg(db.name()));
    }
    EXPECT_TRUE(dm->FDConn.IsConnected());
}

// A value bound through both binding helpers, and what NOMBRE must hold afterwards.
struct TextBinding {
    const char* Label;
    QString Value;
    QString Stored;
};

void PrintTo(const TextBinding& ACase, std::ostream* AOut) {
    *AOut << ACase.Label;
}

class ParamString : public DataModuleDatabase, public ::testing::WithParamInterface<TextBinding> {};

// Binds the same value once as a string and once as a memo. The string is stored empty when it
// holds only blanks or control characters, and otherwise unchanged, with surrounding blanks kept.
// The memo is always stored unchanged, and neither column becomes NULL.
TEST_P(ParamString, BlankBecomesEmptyOtherTextStaysUntrimmed) {
    TestSchema db(QStringLiteral("param"));
    const auto dm = ConnectedTo(db);
    TQuery insert(dm->FDConn);
    insert.SetSQL(
        QStringLiteral("INSERT INTO gm_medicos (ID, NOMBRE, CONTRAS) VALUES (1, :nom, :memo)"));
    TdmMain::SetParamString(insert.ParamByName(QStringLiteral("nom")), GetParam().Value);
    TdmMain::SetParamMemo(insert.ParamByName(QStringLiteral("memo")), GetParam().Value);
    insert.ExecSQL();
    const auto rows = db.rows(QStringLiteral(
        "SELECT NOMBRE IS NULL, HEX(NOMBRE), CONTRAS IS NULL, HEX(CONTRAS) FROM gm_medicos"));
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0][0], QStringLiteral("0")) << "never NULL";
    EXPECT_EQ(rows[0][1], UpperHex(GetParam().Stored.toUtf8()));
    EXPECT_EQ(rows[0][2], QStringLiteral("0"));
    EXPECT_EQ(rows[0][3], UpperHex(GetParam().Value.toUtf8())) << "a memo is bound unchanged";
}

// Tabs, line breaks and \x01 count as blank, but a no-break space counts as text and is kept.
INSTANTIATE_TEST_SUITE_P(Cases, ParamString,
                         ::testing::Values(TextBinding{"three_blanks", "   ", ""},
                                           TextBinding{"controls_only", "\t\r\n\x01", ""},
                                           TextBinding{"empty", "", ""},
                                           TextBinding{"blanks_around_text", " abc ", " abc "},
                                           TextBinding{"no_break_space_is_text",
                                                       QString::fromUtf16(u"\u00A0"),
                                                       QString::fromUtf16(u"\u00A0")}),
                         [](const auto& AInfo) { return std::string(AInfo.param.Label); });

} // namespace
