// The Billing tab against a private practice schema: invoices with missing or repeated
// partners of their joins, the lines of whichever invoice is current, the services
// catalogue, and a catalogue that cannot be read.

#include "AppFonts.h"
#include "MessageBoxes.h"
#include "TabTestSupport.h"

#include <QGroupBox>

#include <algorithm>

namespace {

// Newest first: 3 (two fiscal rows), then 2 and 1 on the same day, 2 with the higher number
// (no company, no fiscal row, no lines). Line 12 names a practitioner who does not exist.
const char* const Billing = R"sql(
INSERT INTO gm_empresas (ID, NOMBRE) VALUES (1, 'CLÍNICA CENTRO SL');
INSERT INTO gm_fracab (ID, IDEMPRESA, SERIE, FACTURA, FECHA, BIMP1, IRPFIMP, IMPORTE) VALUES
  (1, 1, 'A', 100, '2024-03-01', 100.00, 15.00, 85.00),
  (2, 77, 'A', 101, '2024-03-01', 50.00, 0.00, 50.00),
  (3, 1, 'B', 7, '2024-05-20', 60.00, 0.00, 60.00);
INSERT INTO gm_datosfactura (IDFRA, NOMBRE, NIF) VALUES
  (1, 'MARTA RUIZ SANZ', '12345678Z'),
  (3, 'MUTUA NORTE', 'A11111111'),
  (3, 'MUTUA NORTE DUPLICADA', 'A22222222');
INSERT INTO gm_fralin (ID, IDFRA, CODSER, OBS, CANT, PVP, IDMEDICO) VALUES
  (11, 1, 'C01', 'Consulta', 1.00, 60.00, 7),
  (12, 1, 'E02', 'Electrocardiograma', 2.00, 20.00, 555),
  (31, 3, 'C01', 'Consulta', 1.00, 60.00, 9);
INSERT INTO gm_servicios (CODIGO, NOMBRE) VALUES ('Z9', 'Zeta'), ('A1', 'Alfa'), ('M5', 'Eme');
INSERT INTO gm_tarifas_cia (CODIGO, CIA, PRECIO) VALUES ('A1', 'MUTUA NORTE', 30.00);
)sql";

QStringList Lines(const OpenWorkstation& AOpen, const char* AColumn = "ID") {
    return ColumnTexts(AOpen.Find<DataGrid>("dbgLineasFactura"), QLatin1String(AColumn));
}

} // namespace

class tst_TabFacturacion : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { AppFonts::install(); }

    void invoicesAndCatalogue();
    void linesFollowCurrentInvoice();
    void failingCatalogue();
    void failingLines();
};

void tst_TabFacturacion::invoicesAndCatalogue() {
    OpenWorkstation open(QString::fromUtf8(Billing));
    QCOMPARE(open.Find<QGroupBox>("grpFacturas")->title(),
             QStringLiteral(" Cabeceras y Líneas de Facturación Médica (gm_fracab / gm_fralin) "));
    QCOMPARE(open.Find<QGroupBox>("grpServicios")->title(),
             QStringLiteral(" Catálogo de Servicios Médicos y Tarifas por Aseguradora "
                            "(gm_vw_sercia) "));
    QCOMPARE(open.Find<QGroupBox>("grpFacturas")->height(), 320);

    open.Enter("tsFacturacion");
    QCOMPARE(open.Find<DataGrid>("dbgFacturas")->width(), 680);
    auto* invoices = open.Find<DataGrid>("dbgFacturas");
    QCOMPARE(Titles(invoices), QStringList({"ID", "EMPRESA_NOM", "SERIE", "FACTURA", "FECHA",
                                            "CLIENTE_FISCAL", "NIF", "BASE", "IRPFIMP", "TOTAL"}));
    QCOMPARE(ColumnTexts(invoices, "ID"), QStringList({"3", "3", "2", "1"}));
    // Two fiscal rows list the invoice twice, in whichever order the server gives them.
    QStringList clients = ColumnTexts(invoices, "CLIENTE_FISCAL");
    std::sort(clients.begin(), clients.begin() + 2);
    QCOMPARE(clients.mid(0, 2), QStringList({"MUTUA NORTE", "MUTUA NORTE DUPLICADA"}));
    // Invoice 2 has neither company nor fiscal row and still lists, with empty cells.
    QCOMPARE(ColumnTexts(invoices, "EMPRESA_NOM"),
             QStringList({"CLÍNICA CENTRO SL", "CLÍNICA CENTRO SL", "", "CLÍNICA CENTRO SL"}));
    QCOMPARE(ColumnTexts(invoices, "NIF")[2], QString());
    QCOMPARE(ColumnTexts(invoices, "CLIENTE_FISCAL")[2], QString());
    QCOMPARE(ColumnTexts(invoices, "TOTAL").last(), QStringLiteral("85.00"));

    auto* catalogue = open.Find<DataGrid>("dbgServicios");
    QCOMPARE(Titles(catalogue), QStringList({"CODIGO", "SERVICIO", "ASEGURADORA", "PRECIO"}));
    QCOMPARE(ColumnTexts(catalogue, "CODIGO"), QStringList({"A1", "M5", "Z9"}));
}

// The lines belong to whichever invoice is current, however it became current.
void tst_TabFacturacion::linesFollowCurrentInvoice() {
    OpenWorkstation open(QString::fromUtf8(Billing));
    open.Enter("tsFacturacion");
    auto* invoices = open.Find<DataGrid>("dbgFacturas");
    QCOMPARE(Titles(open.Find<DataGrid>("dbgLineasFactura")),
             QStringList({"ID", "CODSER", "CONCEPTO", "CANT", "PVP", "MEDICO_NOM"}));
    QCOMPARE(Lines(open), QStringList({"31"}));

    invoices->setFocus();
    QTest::keyClick(invoices, Qt::Key_Down);
    QTest::keyClick(invoices, Qt::Key_Down);
    QCOMPARE(invoices->CurrentRow(), 2);
    // Invoice 2 has no lines: the grid is empty but keeps its columns.
    QCOMPARE(Lines(open), QStringList());
    QCOMPARE(Titles(open.Find<DataGrid>("dbgLineasFactura")).size(), 6);

    QTest::keyClick(invoices, Qt::Key_Down);
    QCOMPARE(Lines(open), QStringList({"11", "12"}));
    QCOMPARE(Lines(open, "CONCEPTO"), QStringList({"Consulta", "Electrocardiograma"}));
    // Line 12's practitioner does not exist: it still lists, with an empty name.
    QCOMPARE(Lines(open, "MEDICO_NOM"), QStringList({"DRA. ANA PÉREZ GIL", ""}));

    const QRect firstRow = invoices->visualRect(invoices->model()->index(0, 1));
    QTest::mouseClick(invoices->viewport(), Qt::LeftButton, {}, firstRow.center());
    QCOMPARE(invoices->CurrentRow(), 0);
    QCOMPARE(Lines(open, "MEDICO_NOM"), QStringList({"DR. LUIS ORTEGA"}));
}

// The invoices come before the catalogue: with the view gone they and their lines stay on
// screen, the catalogue grid is empty and the error is shown.
void tst_TabFacturacion::failingCatalogue() {
    OpenWorkstation open(QString::fromUtf8(Billing));
    open.Enter("tsFacturacion");
    auto* catalogue = open.Find<DataGrid>("dbgServicios");
    QCOMPARE(catalogue->model()->rowCount(), 3);

    open.ws.Db().exec("DROP VIEW gm_vw_sercia");
    MessageBoxes::TestHook boxes;
    open.Enter("tsFacturacion");
    QCOMPARE(boxes.shown().size(), 1);
    QCOMPARE(boxes.shown().first().kind, MessageBoxes::Kind::Error);
    QVERIFY2(boxes.shown().first().text.contains("gm_vw_sercia"),
             qPrintable(boxes.shown().first().text));
    QCOMPARE(ColumnTexts(open.Find<DataGrid>("dbgFacturas"), "ID"),
             QStringList({"3", "3", "2", "1"}));
    QCOMPARE(Lines(open), QStringList({"31"}));
    QVERIFY(!catalogue->Result());
    QCOMPARE(catalogue->model()->columnCount(), 0);
}

// The lines of the first invoice are loaded by the invoice list's open: when they cannot be
// read, loading the tab ends there, before the catalogue. Moving through the invoices is the
// user's own action: each failure is shown and the tab goes on, and once the lines can be
// read again they follow the current invoice.
void tst_TabFacturacion::failingLines() {
    OpenWorkstation open(QString::fromUtf8(Billing));
    open.ws.Db().exec("ALTER TABLE gm_fralin RENAME COLUMN OBS TO OBS_ANTIGUO");
    MessageBoxes::TestHook boxes;
    open.Enter("tsFacturacion");
    QCOMPARE(boxes.shown().size(), 1);
    QCOMPARE(boxes.shown().first().kind, MessageBoxes::Kind::Error);
    QVERIFY2(boxes.shown().first().text.contains("OBS"), qPrintable(boxes.shown().first().text));
    auto* invoices = open.Find<DataGrid>("dbgFacturas");
    QCOMPARE(ColumnTexts(invoices, "ID"), QStringList({"3", "3", "2", "1"}));
    QVERIFY(!open.Find<DataGrid>("dbgLineasFactura")->Result());
    QVERIFY(!open.Find<DataGrid>("dbgServicios")->Result());

    invoices->setFocus();
    QTest::keyClick(invoices, Qt::Key_Down);
    QCOMPARE(boxes.shown().size(), 2);
    QCOMPARE(invoices->CurrentRow(), 1);
    open.ws.Db().exec("ALTER TABLE gm_fralin RENAME COLUMN OBS_ANTIGUO TO OBS");
    QTest::keyClick(invoices, Qt::Key_End, Qt::ControlModifier);
    QCOMPARE(boxes.shown().size(), 2);
    QCOMPARE(Lines(open), QStringList({"11", "12"}));
    QVERIFY(!open.Find<DataGrid>("dbgServicios")->Result());
}

QTEST_MAIN(tst_TabFacturacion)
#include "tst_TabFacturacion.moc"
