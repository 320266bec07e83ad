// Hostile text typed into the patient record and the visit and section memos, and hostile RTF
// read from the database: SQL and parameter look-alikes arrive as plain text, texts too long
// for their column get the server's refusal and write nothing, cuts never split a character,
// and whatever is stored is valid UTF-8.
#include "HistoryDesk.h"
#include "PatientsTab.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QStringDecoder>
#include <QTest>

namespace {

const QString Saved =
    QStringLiteral("information: Ficha clínica de paciente guardada y auditada correctamente.");
const QString Grin = QStringLiteral("\U0001F600");
const QChar LoneHigh(char16_t(0xD83D));
const QChar LoneLow(char16_t(0xDE00));
// What a lone surrogate becomes on its way to the server: the UTF-8 encoder's substitute.
const QString Replacement = QStringLiteral("?");

bool IsValidUtf8(const QByteArray& ABytes) {
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    (void)decoder.decode(ABytes).operator QString();
    return !decoder.hasError();
}

void SetField(PatientsTab& ATab, const QString& AControl, const QString& AText) {
    if (AControl.startsWith(u"mem"))
        ATab.Control<QPlainTextEdit>(AControl.toLatin1().constData())->setPlainText(AText);
    else
        ATab.SetText(AControl.toLatin1().constData(), AText);
}

} // namespace

class tst_HostileInput : public QObject {
    Q_OBJECT

private slots:
    void patientField_data();
    void patientField();
    void cutsNeverSplitAPair();
    void hostileSearch_data();
    void hostileSearch();
    void visitAndSectionMemos_data();
    void visitAndSectionMemos();
    void deeplyNestedRtfFromTheDatabase();
};

void tst_HostileInput::patientField_data() {
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("column");
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("stored"); // what the column holds afterwards
    QTest::addColumn<QString>("box");

    const QString tooLong = QStringLiteral("error: Data too long for column '%1' at row 1");
    QTest::newRow("SQL quote and comment") << "edtNombre"
                                           << "NOMBRE"
                                           << "'); DROP TABLE gm_pacientes;--"
                                           << "'); DROP TABLE gm_pacientes;--" << Saved;
    QTest::newRow("parameter look-alikes") << "edtDireccion"
                                           << "DIRECCION"
                                           << ":hist, :nom :obs ? ?? %s %1 \\' \\\\"
                                           << ":hist, :nom :obs ? ?? %s %1 \\' \\\\" << Saved;
    QTest::newRow("LIKE wildcards") << "edtPoblacion"
                                    << "POBLACION"
                                    << "%_\\%"
                                    << "%_\\%" << Saved;
    QTest::newRow("control characters inside") << "edtNombre"
                                               << "NOMBRE"
                                               << "A\u0001B\u001BC\u007FD\tE"
                                               << "A\u0001B\u001BC\u007FD\tE" << Saved;
    QTest::newRow("control characters at the ends") << "edtNombre"
                                                    << "NOMBRE"
                                                    << "\u0001\u0002ANA\u001F"
                                                    << "ANA" << Saved;
    QTest::newRow("4-byte characters filling the column")
        << "edtNombre"
        << "NOMBRE" << Grin.repeated(30) << Grin.repeated(30) << Saved;
    QTest::newRow("100000 characters in a 30-character column")
        << "edtNombre"
        << "NOMBRE" << QString(100000, u'N') << "LUIS" << tooLong.arg(QStringLiteral("NOMBRE"));
    QTest::newRow("100000 characters in a 100-character column")
        << "edtDireccion"
        << "DIRECCION" << QString(100000, u'D') << "CALLE MAYOR"
        << tooLong.arg(QStringLiteral("DIRECCION"));
    QTest::newRow("100000 characters in the remarks")
        << "memObsPaciente"
        << "OBS" << QString(100000, u'o') << QString(100000, u'o') << Saved;
    QTest::newRow("100000 4-byte characters in the allergies")
        << "memAlergias"
        << "ALER" << Grin.repeated(100000) << Grin.repeated(100000) << Saved;
    QTest::newRow("SQL in the remarks")
        << "memObsPaciente"
        << "OBS"
        << "x' OR '1'='1\n:obs\n; DELETE FROM gl_tabla; --"
        << "x' OR '1'='1\r\n:obs\r\n; DELETE FROM gl_tabla; --" << Saved;
    // A lone surrogate cannot be written as UTF-8; it is stored as "?", never as the invalid
    // three bytes of the surrogate itself (which a strict server would refuse, losing the save).
    QTest::newRow("lone high surrogate in a field")
        << "edtNombre"
        << "NOMBRE" << QStringLiteral("AN") + LoneHigh + u'A'
        << QStringLiteral("AN") + Replacement + u'A' << Saved;
    QTest::newRow("lone low surrogate in a memo")
        << "memObsPaciente"
        << "OBS" << QString(LoneLow) + QStringLiteral("obs") + LoneHigh
        << Replacement + QStringLiteral("obs") + Replacement << Saved;
}

void tst_HostileInput::patientField() {
    QFETCH(QString, control);
    QFETCH(QString, column);
    QFETCH(QString, input);
    QFETCH(QString, stored);
    QFETCH(QString, box);
    PatientsTab tab;
    AddPatient(tab.Db(), 300, "NOMBRE, APP1, APELLIDOS, APPNOM, DIRECCION, OBS",
               "'LUIS', 'MORA', 'MORA', 'MORA, LUIS', 'CALLE MAYOR', 'previa'");
    tab.Show();
    QCOMPARE(tab.Text("edtHist"), QStringLiteral("300"));
    const QList<QStringList> tablesBefore = tab.Db().rows("SHOW TABLES");
    const QStringList auditBefore = tab.Ws().AuditRows();

    SetField(tab, control, input);
    tab.Click("btnGuardarPaciente");
    QCOMPARE(tab.TakeBoxes(), QStringList{box});

    const std::optional<QByteArray> bytes = tab.StoredBytes(300, column);
    QVERIFY(bytes);
    QVERIFY2(IsValidUtf8(*bytes), bytes->left(80).toHex().constData());
    QCOMPARE(QString::fromUtf8(*bytes), stored);
    QCOMPARE(tab.PatientCount(), 1);
    QCOMPARE(tab.Db().rows("SHOW TABLES"), tablesBefore);
    // A refused save writes no audit row; an accepted one exactly one.
    QCOMPARE(tab.Ws().AuditRows().size(), auditBefore.size() + (box == Saved ? 1 : 0));
    if (box == Saved)
        QVERIFY(IsValidUtf8(QByteArray::fromHex(
            tab.Db()
                .scalar("SELECT HEX(COMENTARIO) FROM gl_tabla ORDER BY ID DESC LIMIT 1")
                .toLatin1())));
}

// The surnames (61), the display name (93) and the postal code (5) are cut in UTF-16 code
// units; a cut that would fall between the two halves of a pair drops the whole character.
void tst_HostileInput::cutsNeverSplitAPair() {
    PatientsTab tab;
    AddPatient(tab.Db(), 300, "NOMBRE", "'LUIS'");
    tab.Show();
    const QString app1 = QString(28, u'A') + Grin;   // 30 units
    const QString app2 = QString(29, u'B') + Grin;   // unit 61 is the second half
    const QString nombre = QString(28, u'C') + Grin; // unit 93 is the second half
    tab.SetText("edtApp1", app1);
    tab.SetText("edtApp2", app2);
    tab.SetText("edtNombre", nombre);
    tab.SetText("edtCP", QStringLiteral("0368") + Grin);
    tab.Click("btnGuardarPaciente");
    QCOMPARE(tab.TakeBoxes(), QStringList{Saved});
    QCOMPARE(tab.Stored(300, "APELLIDOS"), app1 + u' ' + QString(29, u'B'));
    QCOMPARE(tab.Stored(300, "APPNOM"),
             app1 + u' ' + app2 + QStringLiteral(", ") + QString(28, u'C'));
    QCOMPARE(tab.Stored(300, "CP"), QStringLiteral("0368"));
    for (const char* column : {"APELLIDOS", "APPNOM", "CP", "NOMBRE"})
        QVERIFY2(IsValidUtf8(*tab.StoredBytes(300, column)), column);
}

void tst_HostileInput::hostileSearch_data() {
    QTest::addColumn<QString>("search");
    QTest::addColumn<QList<qint32>>("listed");
    QTest::newRow("quote and comment") << "' OR 1=1; --" << QList<qint32>{};
    QTest::newRow("parameter look-alike") << ":filtro" << QList<qint32>{301};
    QTest::newRow("wildcard percent") << "%" << QList<qint32>{301, 300};
    QTest::newRow("backslash") << "\\" << QList<qint32>{};
    QTest::newRow("100000 characters") << QString(100000, u'Z') << QList<qint32>{};
    QTest::newRow("lone surrogate") << QString(LoneHigh) << QList<qint32>{};
    QTest::newRow("4-byte character") << Grin << QList<qint32>{300};
}

// The search box's text is bound, so SQL in it finds nothing instead of everything; only the
// LIKE wildcards act as such. Nothing in it raises an error.
void tst_HostileInput::hostileSearch() {
    QFETCH(QString, search);
    QFETCH(QList<qint32>, listed);
    PatientsTab tab;
    AddPatient(tab.Db(), 300, "NOMBRE, APPNOM",
               SqlText(QStringLiteral("ANA ") + Grin) + ", " +
                   SqlText(QStringLiteral("GIL, ANA ") + Grin));
    AddPatient(tab.Db(), 301, "NOMBRE, APPNOM", "'LUIS', 'PONS, LUIS :filtro'");
    tab.Show();
    // Put in whole: typing 100 000 keys would only measure the test library.
    tab.SetText("edtBuscarPaciente", search);
    tab.Click("btnBuscarPaciente");
    QCOMPARE(tab.TakeBoxes(), QStringList{});
    QCOMPARE(tab.Listed(), listed);
    QCOMPARE(tab.PatientCount(), 2);
}

void tst_HostileInput::visitAndSectionMemos_data() {
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("stored");
    QTest::newRow("SQL and parameters") << ":id'); DELETE FROM gm_visitas; -- :memo"
                                        << ":id'); DELETE FROM gm_visitas; -- :memo";
    QTest::newRow("100000 characters") << QString(100000, u'v') << QString(100000, u'v');
    QTest::newRow("lone surrogates and controls")
        << QStringLiteral("a") + LoneHigh + QStringLiteral("\u0007b") + LoneLow
        << QStringLiteral("a") + Replacement + QStringLiteral("\u0007b") + Replacement;
    QTest::newRow("RTF braces typed as text")
        << QString(5000, u'{') + QString(5000, u'}') << QString(5000, u'{') + QString(5000, u'}');
}

// What the visit's note and a section hold after a save: exactly the text typed, and valid
// UTF-8. Reloading it shows the same text again.
void tst_HostileInput::visitAndSectionMemos() {
    QFETCH(QString, input);
    QFETCH(QString, stored);
    HistoryDesk desk;
    desk.Show();
    desk.ChoosePatient(101);
    desk.OpenTab(1);
    QCOMPARE(desk.Get<QLineEdit>("edtMotivoVisita")->text(), QStringLiteral("CEFALEA TENSIONAL"));

    desk.Get<QPlainTextEdit>("memObsVisita")->setPlainText(input);
    desk.Click("btnGuardarVisita");
    desk.Get<QPlainTextEdit>("memResultadoTexto")->setPlainText(input);
    desk.Click("btnGuardarResultado");
    QStringList boxes;
    for (const MessageBoxes::Shown& box : desk.Boxes().shown())
        boxes << box.text;
    QCOMPARE(boxes,
             QStringList{QStringLiteral("Evolución clínica de la visita actualizada y auditada.")});

    for (const QString& sql :
         {QStringLiteral("SELECT HEX(OBS) FROM gm_visitas WHERE ID = 3"),
          QStringLiteral("SELECT HEX(MEMO) FROM gm_resultados WHERE ID = 10")}) {
        const QByteArray bytes = QByteArray::fromHex(desk.Scalar(sql).toLatin1());
        QVERIFY2(IsValidUtf8(bytes), qPrintable(sql));
        QCOMPARE(QString::fromUtf8(bytes), stored);
    }
    QCOMPARE(desk.Scalar("SELECT COUNT(*) FROM gm_visitas"), QStringLiteral("4"));
}

// A note of 100 000 nested groups, as a damaged or hostile RTF writer could leave it: the
// record loads without exhausting the stack and shows the text inside the groups.
void tst_HostileInput::deeplyNestedRtfFromTheDatabase() {
    PatientsTab tab;
    const int depth = 100000;
    const QString rtf = QStringLiteral("{\\rtf1\\ansi ") + QString(depth, u'{') +
                        QStringLiteral("Alergia profunda") + QString(depth, u'}') +
                        QStringLiteral("}");
    AddPatient(tab.Db(), 300, "NOMBRE, ALER, OBS",
               QStringLiteral("'LUIS', %1, %2")
                   .arg(SqlText(rtf), SqlText(QStringLiteral("{\\rtf1 ") + QString(depth, u'{'))));
    tab.Show();
    QCOMPARE(tab.Text("edtHist"), QStringLiteral("300"));
    QCOMPARE(tab.Control<QPlainTextEdit>("memAlergias")->toPlainText(),
             QStringLiteral("Alergia profunda"));
    // Groups that never close hold no text, and none is made up.
    QCOMPARE(tab.Control<QPlainTextEdit>("memObsPaciente")->toPlainText(), QString());
    QVERIFY(tab.TakeBoxes().isEmpty());
}

QTEST_MAIN(tst_HostileInput)
#include "tst_HostileInput.moc"
