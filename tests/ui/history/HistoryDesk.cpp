/*
 * Builds the fixture for the clinical history tab: the constructor loads fixed patients, section
 * kinds, visits and sections into the test schema and signs in. The helpers then drive the main
 * window with real mouse and key events on widgets found by object name. Show waits until the
 * window is exposed, so the tab and cell rectangles that clicks aim at are laid out. Hex turns
 * expected text into the upper-case UTF-8 hex that the server's HEX() returns, so stored text can
 * be compared byte for byte.
 */
#include "HistoryDesk.h"

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>

namespace {

// Some section names are blank, NULL or a single control character, and visit 3's reason has
// surrounding spaces, so the tests can check how the list and the saves handle them.
const char* const HistoryRows = R"sql(
INSERT INTO gm_pacientes (HISTORIA, APPNOM) VALUES
  (101, 'GARCÍA LÓPEZ, MARÍA'), (102, 'RUIZ SOTO, PEDRO');
INSERT INTO gm_parrafos (ID, NOMBRE) VALUES
  (0, 'NO USAR'), (1, 'ANAMNESIS'), (2, '  EXPLORACIÓN '), (3, NULL), (4, '\t'),
  (5, 'DIAGNÓSTICO'), (6, 'PLAN'), (7, '   '), (8, '\n');
INSERT INTO gm_visitas (ID, HISTORIA, FECHA, MEDICO, VISTO, MOTIVOC, OBS) VALUES
  (1, 101, '2024-01-10 09:00:00', 7, 'S', 'DOLOR LUMBAR', 'Reposo relativo'),
  (2, 102, '2024-02-11 10:00:00', 9, 'S', 'REVISIÓN ANUAL', ''),
  (3, 101, '2024-03-12 11:00:00', 9, 'N', '  CEFALEA TENSIONAL ', 'Cefalea de 3 días'),
  (4, 102, '2024-04-13 12:00:00', 7, 'S', 'CONTROL TENSIÓN', NULL);
INSERT INTO gm_resultados (ID, VISITA, MEDICO, PARRAFO, FECHA, ACTIVO, MEMO) VALUES
  (10, 3, 9, 2, '2024-03-12 11:10:00', 'S', 'Exploración normal'),
  (11, 3, 9, 5, '2024-03-12 11:20:00', 'N', 'Cefalea tensional'),
  (20, 1, 7, 6, '2024-01-10 09:10:00', 'S', 'Analgesia'),
  (21, 1, 7, 4, '2024-01-10 09:05:00', 'S', 'Sección sin nombre');
)sql";

} // namespace

// QTest::keyClicks takes ASCII only: the other characters are sent as key events that carry
// their text, as a keyboard layout would.
void TypeText(QWidget* AWidget, const QString& AText) {
    // Loops over UTF-16 units, so a character outside the basic plane is sent as two separate
    // events.
    for (const QChar unit : AText) {
        if (unit.unicode() < 0x80) {
            QTest::keyClick(AWidget, char(unit.unicode()));
            continue;
        }
        // Key code 0 with text attached: the widget acts only on the event's text.
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(unit));
        QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(unit));
        QApplication::sendEvent(AWidget, &press);
        QApplication::sendEvent(AWidget, &release);
    }
}

QString Hex(const QString& AText) {
    // For example, "Sí" gives UTF-8 bytes 53 C3 AD, which returns "53C3AD".
    return QString::fromLatin1(AText.toUtf8().toHex().toUpper());
}

HistoryDesk::HistoryDesk(qint32 ADoctor) {
    // The rows are in place before the window is first shown, so the first show loads them.
    FWorkstation.Db().exec(QString::fromUtf8(HistoryRows));
    FWorkstation.SignInAs(ADoctor);
}

void HistoryDesk::Show() {
    FFrm.show();
    QVERIFY(QTest::qWaitForWindowExposed(&FFrm));
}

void HistoryDesk::Click(const char* AName) {
    QTest::mouseClick(Get<QPushButton>(AName), Qt::LeftButton);
}

void HistoryDesk::OpenTab(int AIndex) {
    QTabBar* tabs = Get<QTabWidget>("pgcMain")->tabBar();
    // Clicks the tab's centre, so the tab bar sees a tab change made by the user.
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(AIndex).center());
}

void HistoryDesk::ChoosePatient(qint32 AHistoria) {
    OpenTab(0);
    ClickRow(Get<DataGrid>("dbgPacientes"), QString::number(AHistoria));
}

void HistoryDesk::ClickRow(DataGrid* AGrid, const QString& AKey) {
    for (int row = 0; row < AGrid->model()->rowCount(); ++row) {
        // Only the first row whose column 0 matches is clicked, at the centre of its column 1
        // cell.
        if (AGrid->model()->index(row, 0).data().toString() == AKey) {
            const QRect cell = AGrid->visualRect(AGrid->model()->index(row, 1));
            QTest::mouseClick(AGrid->viewport(), Qt::LeftButton, {}, cell.center());
            return;
        }
    }
    // QFAIL records the failure and returns from this helper only.
    QFAIL(qPrintable(QStringLiteral("no row %1 in %2").arg(AKey, AGrid->objectName())));
}

QStringList HistoryDesk::Column(const char* AGrid, int AColumn) {
    auto* grid = Get<DataGrid>(AGrid);
    QStringList texts;
    for (int row = 0; row < grid->model()->rowCount(); ++row)
        texts << grid->model()->index(row, AColumn).data().toString();
    return texts;
}

QString HistoryDesk::SectionKinds() {
    auto* kinds = Get<QComboBox>("cmbParrafoSeccion");
    QStringList items;
    for (int item = 0; item < kinds->count(); ++item)
        items << QStringLiteral("%1=%2").arg(kinds->itemData(item).toString(),
                                             kinds->itemText(item));
    // For example, "1=[1] ANAMNESIS|2=[2] EXPLORACIÓN".
    return items.join(u'|');
}

void HistoryDesk::ChooseSectionKind(int AKind) {
    auto* kinds = Get<QComboBox>("cmbParrafoSeccion");
    kinds->setFocus();
    // Home goes to the first item, then Down at most count() times; the QCOMPARE fails when AKind
    // is not listed.
    QTest::keyClick(kinds, Qt::Key_Home);
    for (int step = 0; step < kinds->count() && kinds->currentData().toInt() != AKind; ++step)
        QTest::keyClick(kinds, Qt::Key_Down);
    QCOMPARE(kinds->currentData().toInt(), AKind);
}

void HistoryDesk::AppendLine(const char* AMemo, const QString& AText) {
    auto* memo = Get<QPlainTextEdit>(AMemo);
    memo->setFocus();
    // Ctrl+End reaches the end of the whole text, and Return starts the new line. An empty memo
    // ends up with an empty first line.
    QTest::keyClick(memo, Qt::Key_End, Qt::ControlModifier);
    QTest::keyClick(memo, Qt::Key_Return);
    TypeText(memo, AText);
}

void HistoryDesk::SetSearch(const QString& AText) {
    auto* search = Get<QLineEdit>("edtBuscarVisita");
    // Clearing first makes the search text exactly AText; an empty AText leaves the box empty.
    search->clear();
    TypeText(search, AText);
}
