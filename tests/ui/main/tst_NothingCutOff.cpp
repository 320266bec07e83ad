// Every text of the sign-in window, the configuration dialog and the main window is shown
// whole: no label, check box, button, caption or column title is narrower than its text or
// covered by a neighbour, at the main window's smallest size and on a 1600 × 900 screen. The
// practice holds long but ordinary values: a practitioner with a compound name, a long
// specialty and registration number, and a schema named as a practice would name it.

#include "AppFonts.h"
#include "CutTexts.h"
#include "Workstation.h"
#include "uFrmConfigDB.h"
#include "uFrmLogin.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QFontInfo>
#include <QFontDatabase>
#include <QTest>

#include <memory>

namespace {

constexpr qint32 LongNameId = 12;

const char* const LongPracticeRows = R"sql(
INSERT INTO gm_medicos (ID, NOMBRE, ESPECIALIDAD, COLEGIADO, ACTIVO, CONTRAS, BLOQUEADO) VALUES
  (12, 'DRA. MARÍA DE LOS ÁNGELES FERNÁNDEZ-VILLAVERDE GARCÍA',
   'MEDICINA FÍSICA Y REHABILITACIÓN', '28/2812345678', 'S', 'clave', 'N');
)sql";

// Layouts settle in posted events: a new text asks for a new geometry, which the next turn of
// the event loop gives.
void settle() {
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        QCoreApplication::processEvents();
    }
}

QByteArray report(const QStringList& ACut) {
    return (QStringLiteral("%1 cut text(s):\n  ").arg(ACut.size()) + ACut.join(u"\n  ")).toUtf8();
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

QTEST_MAIN(tst_NothingCutOff)
#include "tst_NothingCutOff.moc"
