// Every text of the sign-in window, the configuration dialog and the main window is shown
// whole: no label, check box, button, caption or column title is narrower than its text or
// covered by a control above it, at the main window's smallest size, at its designed size and
// on a 1600 × 900 screen. The practice holds long but ordinary values: a practitioner with a
// compound name, a long specialty and registration number, and a schema named as a practice
// would name it.

#include "AppFonts.h"
#include "CutTexts.h"
#include "Workstation.h"
#include "uFrmConfigDB.h"
#include "uFrmLogin.h"
#include "uFrmMain.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QFontInfo>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>

#include <memory>

namespace {

constexpr qint32 LongNameId = 12;

// One row for every list of the main window, each with the long values a practice has.
const char* const LongPracticeRows = R"sql(
INSERT INTO gm_medicos (ID, NOMBRE, ESPECIALIDAD, COLEGIADO, ACTIVO, CONTRAS, BLOQUEADO) VALUES
  (12, 'DRA. MARÍA DE LOS ÁNGELES FERNÁNDEZ-VILLAVERDE GARCÍA',
   'MEDICINA FÍSICA Y REHABILITACIÓN', '28/2812345678', 'S', 'clave', 'N');
INSERT INTO gm_pacientes (HISTORIA, NOMBRE, APP1, APP2, APELLIDOS, APPNOM, DNI, FNACI, SEXO,
  GS1, GS2, DIRECCION, POBLACION, CP, PROVINCIA, TELEFONO, MOVIL, EMAIL, POLIZA, LOPD, ALER, OBS)
VALUES (104825, 'MARÍA DEL PILAR', 'FERNÁNDEZ-VILLAVERDE', 'DE LA CONCEPCIÓN',
  'FERNÁNDEZ-VILLAVERDE DE LA CONCEPCIÓN',
  'FERNÁNDEZ-VILLAVERDE DE LA CONCEPCIÓN, MARÍA DEL PILAR', 'X1234567L', '1958-03-14', 'M',
  'AB', '+', 'C/ Doctor Fleming, 24, escalera B, 3º izquierda', 'SAN VICENTE DEL RASPEIG',
  '03690', 'ALICANTE', '+34 965 123 456', '+34 699 123 456',
  'pilar.fernandez.villaverde@correo.example', 'PCH-6412-17191-0023', 'S',
  'Alergia a penicilina y derivados', 'Contactar preferentemente por el móvil.');
INSERT INTO gm_visitas (ID, HISTORIA, FECHA, MEDICO, VISTO, MOTIVOC, OBS) VALUES
  (1500, 104825, '2026-03-02 09:15:00', 12, 'S',
   'REVISIÓN DE TRATAMIENTO ANTICOAGULANTE Y CONTROL DE TENSIÓN ARTERIAL', 'Evolución favorable.');
INSERT INTO gm_parrafos (ID, NOMBRE) VALUES (1, 'ANAMNESIS'),
  (2, 'EXPLORACIÓN FÍSICA POR APARATOS'), (3, 'JUICIO CLÍNICO Y DIAGNÓSTICO DIFERENCIAL');
INSERT INTO gm_resultados (ID, VISITA, MEDICO, PARRAFO, FECHA, ACTIVO, MEMO) VALUES
  (1, 1500, 12, 3, '2026-03-02 09:40:00', 'S', 'Fibrilación auricular permanente.');
INSERT INTO gm_apuntes (ID, IDAGENDA, FECHA, HORAINI, MININI, HISTORIA, NOMBRE, APP1, APP2,
  TELEFONO, MOTIVOC, VISTO) VALUES
  (1, 3, '2026-03-02', 9, 15, 104825, 'MARÍA DEL PILAR', 'FERNÁNDEZ-VILLAVERDE',
   'DE LA CONCEPCIÓN', '+34 965 123 456',
   'REVISIÓN DE TRATAMIENTO ANTICOAGULANTE Y CONTROL DE TENSIÓN ARTERIAL', 'N');
INSERT INTO gd_documentos (ID, DOCUMENTO, ORIGEN, ARCHIVO, DESCRIPCION, FECHA, INDICE, TIPO,
  IDTIPO1, IDTIPO2, IDTIPO3) VALUES
  (120, CONCAT('%PDF-1.4', REPEAT(' ', 1500000)), 'Archivo',
   'informe_ecocardiografia_transtoracica_2026-03-02.pdf',
   'Informe de ecocardiografía transtorácica con Doppler color y fracción de eyección',
   '2026-03-02 10:05:00', 0, 'VIS', 104825, 0, 0);
INSERT INTO gm_empresas (ID, NOMBRE) VALUES
  (1, 'CENTRO MÉDICO INTEGRAL MEROLAN SALUD DEL VINALOPÓ, S.L.P.');
INSERT INTO gm_fracab (ID, IDEMPRESA, SERIE, FACTURA, FECHA, BIMP1, IRPFIMP, IMPORTE) VALUES
  (500, 1, 'A', 352, '2026-03-02', 1250.00, 187.50, 1062.50);
INSERT INTO gm_datosfactura (IDFRA, NOMBRE, NIF) VALUES
  (500, 'FERNÁNDEZ-VILLAVERDE DE LA CONCEPCIÓN, MARÍA DEL PILAR', 'X1234567L');
INSERT INTO gm_fralin (ID, IDFRA, CODSER, OBS, CANT, PVP, IDMEDICO) VALUES
  (1470, 500, 'ECO01', 'Ecocardiografía transtorácica con Doppler color', 1, 95.00, 12);
INSERT INTO gm_servicios (CODIGO, NOMBRE) VALUES
  ('ECO01', 'Ecocardiografía transtorácica con Doppler color');
INSERT INTO gm_tarifas_cia (CODIGO, CIA, PRECIO) VALUES
  ('ECO01', 'PREVISIÓN SANITARIA CABO DE LAS HUERTAS', 88.50);
)sql";

// Layouts settle in posted events: a new text asks for a new geometry, which the next turn of
// the event loop gives.
void settle() {
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        QCoreApplication::processEvents();
    }
}

// Qt Test shortens long failure messages, so every cut text gets a line of its own.
QByteArray report(const QStringList& ACut) {
    for (const QString& finding : ACut)
        qWarning().noquote() << "cut:" << finding;
    return QStringLiteral("%1 cut text(s), listed above; the first: %2")
        .arg(ACut.size())
        .arg(ACut.value(0))
        .toUtf8();
}

} // namespace

class tst_NothingCutOff : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void signInWindow_data();
    void signInWindow();
    void signInListShowsLongEntriesWhole();
    void configurationDialog();
    void mainWindow_data();
    void mainWindow();

private:
    std::unique_ptr<Workstation> FWorkstation;
};

// The measures only mean something in the faces the program draws with: Open Sans stands in
// for the window face here, as it does on every machine without it.
void tst_NothingCutOff::initTestCase() {
    AppFonts::install();
    const QFontInfo face(AppFonts::windowFont(13));
    QVERIFY2(face.family() == AppFonts::windowFamily() || face.family() == "Open Sans",
             qPrintable(QStringLiteral("the window face resolves to %1; install fonts-open-sans")
                            .arg(face.family())));
    WorkstationOptions options;
    options.SchemaPrefix = QStringLiteral("merolan_clinica_central");
    FWorkstation = std::make_unique<Workstation>(options);
    FWorkstation->Db().exec(QString::fromUtf8(LongPracticeRows));
    FWorkstation->SignInAs(LongNameId);
}

void tst_NothingCutOff::cleanupTestCase() {
    FWorkstation.reset();
}

void tst_NothingCutOff::signInWindow_data() {
    QTest::addColumn<int>("entry");
    QTest::newRow("practitioner with a long name and specialty") << LongNameId;
    QTest::newRow("practitioner without specialty") << 9;
    QTest::newRow("administrator") << 0;
}

void tst_NothingCutOff::signInWindow() {
    QFETCH(int, entry);
    TfrmLogin login;
    login.show();
    auto* list = Child<QComboBox>(&login, "cmbMedico");
    QTRY_VERIFY_WITH_TIMEOUT(list->count() > 0, 10000);
    list->setCurrentIndex(list->findData(entry));
    settle();
    const QStringList cut = testsupport::findCutTexts(&login);
    QVERIFY2(cut.isEmpty(), report(cut).constData());
}

void tst_NothingCutOff::signInListShowsLongEntriesWhole() {
    TfrmLogin login;
    login.show();
    auto* list = Child<QComboBox>(&login, "cmbMedico");
    QTRY_VERIFY_WITH_TIMEOUT(list->count() > 0, 10000);
    list->showPopup();
    QAbstractItemView* entries = list->view();
    QTRY_VERIFY(entries->isVisible());
    const int longest = entries->sizeHintForColumn(0);
    QVERIFY2(entries->viewport()->width() >= longest,
             qPrintable(QStringLiteral("the open list is %1 pixels wide, its longest entry %2")
                            .arg(entries->viewport()->width())
                            .arg(longest)));
    list->hidePopup();
}

void tst_NothingCutOff::configurationDialog() {
    TfrmConfigDB config(nullptr);
    config.show();
    settle();
    const QStringList cut = testsupport::findCutTexts(&config);
    QVERIFY2(cut.isEmpty(), report(cut).constData());
}

void tst_NothingCutOff::mainWindow_data() {
    QTest::addColumn<QSize>("size");
    QTest::newRow("smallest size") << QSize();
    // Where no window manager maximizes it, the window opens at its designed size.
    QTest::newRow("designed size 1240 x 760") << QSize(1240, 760);
    QTest::newRow("1600 x 900 screen") << QSize(1600, 900);
}

// Each tab is entered through its tab bar, as the user does, so that it loads its lists and
// its first rows fill the record panel, the section editor and the document viewer.
void tst_NothingCutOff::mainWindow() {
    QFETCH(QSize, size);
    TfrmMain frmMain;
    frmMain.show();
    frmMain.resize(size.isValid() ? size : frmMain.minimumSize());
    auto* pages = Child<QTabWidget>(&frmMain, "pgcMain");
    QStringList cut;
    for (int i = 0; i < pages->count(); ++i) {
        pages->tabBar()->setCurrentIndex(i);
        settle();
        QCOMPARE(frmMain.size(), size.isValid() ? size : frmMain.minimumSize());
        for (const QString& finding : testsupport::findCutTexts(&frmMain)) {
            if (!cut.contains(finding))
                cut << finding;
        }
    }
    QVERIFY2(cut.isEmpty(), report(cut).constData());
}

QTEST_MAIN(tst_NothingCutOff)
#include "tst_NothingCutOff.moc"
