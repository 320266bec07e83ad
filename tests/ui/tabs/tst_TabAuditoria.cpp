// The Audit log tab against a private practice schema: the search by comment, workstation and
// practitioner name, the label of rows without a practitioner, and the 400 newest rows.

#include "AppFonts.h"
#include "TabTestSupport.h"

namespace {

// Practitioners 7 (ANA PÉREZ) and 9 (LUIS ORTEGA) come with the workstation; 999 names none.
const char* const AuditTrail = R"sql(
INSERT INTO gl_tabla (FECHA, IP, IP4, USUARIO, ACCION, PC, COMENTARIO) VALUES
  ('2024-01-01 08:00:00', 0, '10.0.0.1', -1, 1, 'PC-RECEPCION', 'LOGIN_FALLIDO MEDICO=7 INTENTO=1'),
  ('2024-01-02 08:00:00', 0, '10.0.0.2', 7, 7, 'PC-CONSULTA1', 'HIST=12 PACIENTE=GARCÍA, ANA'),
  ('2024-01-03 08:00:00', 0, '10.0.0.2', 7, 5, 'PC-CONSULTA1', 'HIST=120 CONSULTA_HISTORIA'),
  ('2024-01-04 08:00:00', 0, '10.0.0.3', 9, 8, 'PC-CONSULTA2', 'HIST=125 VISITA=4 NUEVA_VISITA'),
  ('2024-01-05 08:00:00', 0, '10.0.0.3', 9, 5, 'PC-CONSULTA2', 'HIST=13 CONSULTA_HISTORIA'),
  ('2024-01-06 08:00:00', 0, '10.0.0.9', 999, 2, 'PC-RECEPCION', 'BLOQUEO_CONSULTA MEDICO=999');
)sql";

// Reads the COMENTARIO column of the audit grid from the top row down, so the search tests below
// compare both which rows are listed and the newest-first order they appear in.
QStringList Comments(const OpenWorkstation& AOpen) {
    return ColumnTexts(AOpen.Find<DataGrid>("dbgAuditoria"), QStringLiteral("COMENTARIO"));
}

} // namespace

class tst_TabAuditoria : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { AppFonts::install(); }

    void layoutColumnsAndNames();
    void search_data();
    void search();
    void newestFourHundred();
};

// Rows whose key names no practitioner (the administrator, sign-ins before anyone signed in)
// show the system label.
void tst_TabAuditoria::layoutColumnsAndNames() {
    OpenWorkstation open(QString::fromUtf8(AuditTrail));
    QCOMPARE(open.Find<QWidget>("pnlAuditTop")->height(), 48);
    QCOMPARE(open.Find<QLabel>("lblBuscarAudit")->text(),
             QStringLiteral("Filtrar Trazas RGPD (HIST=, VISITA=, PC):"));
    QCOMPARE(open.Find<QPushButton>("btnFiltrarAuditoria")->text(),
             QStringLiteral("Consultar Log"));
    // Counted before the tab is entered, so the comparison at the end shows that loading and
    // showing the grid adds no audit row.
    const qsizetype auditRows = open.ws.AuditRows().size();

    open.Enter("tsAuditoria");
    auto* grid = open.Find<DataGrid>("dbgAuditoria");
    QCOMPARE(Titles(grid),
             QStringList({"FECHA", "USUARIO", "PROFESIONAL", "ACCION", "IP4", "PC", "COMENTARIO"}));
    // Newest first by FECHA: 01-06 (999), 01-05 and 01-04 (9), 01-03 and 01-02 (7), 01-01 (-1).
    // Keys 999 and -1 have no practitioner, so both show the system label.
    QCOMPARE(ColumnTexts(grid, "PROFESIONAL"),
             QStringList({"SISTEMA / ADMIN", "DR. LUIS ORTEGA", "DR. LUIS ORTEGA",
                          "DRA. ANA PÉREZ GIL", "DRA. ANA PÉREZ GIL", "SISTEMA / ADMIN"}));
    QCOMPARE(ColumnTexts(grid, "USUARIO"), QStringList({"999", "9", "9", "7", "7", "-1"}));
    // The action numbers are shown as stored, in the same newest-first order as USUARIO above.
    QCOMPARE(ColumnTexts(grid, "ACCION"), QStringList({"2", "5", "8", "5", "7", "1"}));
    QCOMPARE(ColumnTexts(grid, "FECHA").first(), QStringLiteral("2024-01-06 08:00:00"));
    // Reading the log writes nothing to it.
    QCOMPARE(open.ws.AuditRows().size(), auditRows);
}

void tst_TabAuditoria::search_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("comments");

    // Expected comments are newest first. "recepcion" matching PC-RECEPCION and "ortega" matching
    // LUIS ORTEGA show the search ignores case and accents, and also looks at the workstation and
    // practitioner name.
    QTest::newRow("containment: HIST=12 also finds 120 and 125")
        << "HIST=12"
        << QStringList{"HIST=125 VISITA=4 NUEVA_VISITA", "HIST=120 CONSULTA_HISTORIA",
                       "HIST=12 PACIENTE=GARCÍA, ANA"};
    QTest::newRow("workstation name")
        << "recepcion"
        << QStringList{"BLOQUEO_CONSULTA MEDICO=999", "LOGIN_FALLIDO MEDICO=7 INTENTO=1"};
    QTest::newRow("workstation address")
        << "10.0.0.3" << QStringList{"HIST=13 CONSULTA_HISTORIA", "HIST=125 VISITA=4 NUEVA_VISITA"};
    QTest::newRow("practitioner name")
        << "ortega" << QStringList{"HIST=13 CONSULTA_HISTORIA", "HIST=125 VISITA=4 NUEVA_VISITA"};
    // The label is only displayed for rows without a practitioner; it is not searchable text, so
    // nothing matches.
    QTest::newRow("the system label is not a name") << "SISTEMA" << QStringList{};
    QTest::newRow("trimmed") << " VISITA=4 " << QStringList{"HIST=125 VISITA=4 NUEVA_VISITA"};
}

void tst_TabAuditoria::search() {
    QFETCH(QString, text);
    QFETCH(QStringList, comments);

    OpenWorkstation open(QString::fromUtf8(AuditTrail));
    open.Enter("tsAuditoria");
    // All six rows are listed before filtering, so any shorter list afterwards comes from the
    // filter itself.
    QCOMPARE(Comments(open).size(), 6);
    // Two 9-minute steps add up to 18 minutes since the tab was entered. The final check relies on
    // the click restarting the idle count between them.
    open.ws.Clock().Advance(9 * 60 * 1000);
    open.Find<QLineEdit>("edtBuscarAuditoria")->setText(text);
    open.Click("btnFiltrarAuditoria");
    QCOMPARE(Comments(open), comments);
    // The button counts as activity.
    open.ws.Clock().Advance(9 * 60 * 1000);
    QVERIFY(!dmMain->IsSessionExpired());
}

void tst_TabAuditoria::newestFourHundred() {
    OpenWorkstation open;
    // Clears the rows the workstation starts with, so only the 410 rows generated here are
    // counted.
    open.ws.Db().exec("DELETE FROM gl_tabla");
    QStringList rows;
    // Row n is stamped n minutes after midnight, so N=410 is the newest and N=1 the oldest.
    for (int n = 1; n <= 410; ++n)
        rows << QStringLiteral("(DATE_ADD('2024-01-01', INTERVAL %1 MINUTE), 0, '10.0.0.1', 7, 1, "
                               "'PC', 'N=%1')")
                    .arg(n);
    // One multi-row INSERT loads all 410 rows at once.
    open.ws.Db().exec(QStringLiteral("INSERT INTO gl_tabla (FECHA, IP, IP4, USUARIO, ACCION, PC, "
                                     "COMENTARIO) VALUES %1")
                          .arg(rows.join(u',')));
    open.Enter("tsAuditoria");
    const QStringList comments = Comments(open);
    // Only the 400 newest are shown, N=410 down to N=11 (410 − 400 + 1). N=1 to N=10 are left out.
    QCOMPARE(comments.size(), 400);
    QCOMPARE(comments.first(), QStringLiteral("N=410"));
    QCOMPARE(comments.last(), QStringLiteral("N=11"));
}

QTEST_MAIN(tst_TabAuditoria)
#include "tst_TabAuditoria.moc"
