// The main window's shell against a private practice schema: the header and status lines,
// the privacy toggle, the configuration button, the tab change, the manual and automatic
// locks (the window gone before the automatic lock's message), the tab on screen reloaded
// after a new connection, and the end of the program when the sign-in after a lock is given
// up.

#include "AppFonts.h"
#include "DataGrid.h"
#include "MessageBoxes.h"
#include "ModalAnswer.h"
#include "Workstation.h"
#include "WorkstationContext.h"
#include "uFrmConfigDB.h"
#include "uFrmLogin.h"
#include "uFrmMain.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

namespace {

QString DoctorLine(const QString& AName, const QString& ASpecialty, const QString& AColegiado) {
    return QStringLiteral("Facultativo Activo: %1 (%2 | Col: %3) \u2014 Equipo: PC-PRUEBAS "
                          "(10.20.30.40)")
        .arg(AName, ASpecialty, AColegiado);
}

QString StatusLine(int AMinutes) {
    return QStringLiteral("Seguridad Activa: Config BD Encriptada (DPAPI + HMAC-SHA256) | Bloqueo "
                          "Inactividad: %1 min | Trazabilidad RGPD (gl_tabla): ACTIVA")
        .arg(AMinutes);
}

// SELECT statements this session has run, as the server counts them.
qint64 SelectsRun() {
    TQuery status(dmMain->FDConn);
    status.SetSQL(QStringLiteral("SHOW SESSION STATUS LIKE 'Com_select'"));
    status.Open();
    return status.FieldByName(QStringLiteral("Value")).AsLargeInt();
}

QString LockComment(qint32 AId) {
    return QStringLiteral("%1|2|BLOQUEO_CONSULTA MEDICO=%1").arg(AId);
}

QString SignInComment(qint32 AId, const QString& AName) {
    return QStringLiteral("%1|1|LOGIN_OK MEDICO=%1 (%2)").arg(AId).arg(AName);
}

void EnterTab(TfrmMain& AFrm, const char* ASheet) {
    auto* pages = Child<QTabWidget>(&AFrm, "pgcMain");
    QTabBar* tabs = pages->tabBar();
    const int index = pages->indexOf(Child<QWidget>(&AFrm, ASheet));
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(index).center());
    QCOMPARE(pages->currentIndex(), index);
}

// The two ways the shared connection is made anew while the window is up: a lock and the
// sign-in after it (as practitioner 9), or a configuration saved from the header's button.
void Reconnect(TfrmMain& AFrm, bool AThroughLock) {
    if (AThroughLock) {
        SignInAtNextLogin(9);
        QTest::mouseClick(Child<QPushButton>(&AFrm, "btnBloquearSesion"), Qt::LeftButton);
    } else {
        answerNextModal<TfrmConfigDB>([](TfrmConfigDB* ADialog) {
            QTest::mouseClick(Child<QPushButton>(ADialog, "btnGuardar"), Qt::LeftButton);
        });
        QTest::mouseClick(Child<QPushButton>(&AFrm, "btnConfigBD"), Qt::LeftButton);
    }
    QVERIFY(AFrm.isVisible());
    QVERIFY(dmMain->FDConn.IsConnected());
}

} // namespace

class tst_FrmMain : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { AppFonts::install(); }

    void shellLayout();
    void headerAndStatusTexts_data();
    void headerAndStatusTexts();
    void privacyToggleMasksWithoutQuery();
    void configurationDialog_data();
    void configurationDialog();
    void userTabChangeCountsAsActivity();
    void lockAndSignInAgain_data();
    void lockAndSignInAgain();
    void inactivityTimer_data();
    void inactivityTimer();
    void inactivityLockHidesWindowBeforeMessage();
    void inactivityLockClosesOpenDialogs();
    void reconnectionReloadsTabOnScreen_data();
    void reconnectionReloadsTabOnScreen();
    void reconnectionLoadsPatientsOnce_data();
    void reconnectionLoadsPatientsOnce();
    void givingUpAfterLockEndsProgram();
};

void tst_FrmMain::shellLayout() {
    Workstation ws;
    ws.SignInAs(7);
    TfrmMain frm;
    QCOMPARE(frm.windowTitle(),
             QStringLiteral("Merolan Salud - Estación Clínica Integral y Gestión Médica RGPD"));
    QVERIFY(frm.isWindow());
    // Designed 960 x 640; wider only as far as the header's title and session controls need
    // in the face in use, and never too wide for a 1024-pixel screen.
    QCOMPARE(frm.minimumHeight(), 640);
    QVERIFY2(frm.minimumWidth() >= 960 && frm.minimumWidth() <= 1024,
             qPrintable(QString::number(frm.minimumWidth())));

    auto* pages = Child<QTabWidget>(&frm, "pgcMain");
    const QList<QPair<QString, QString>> expected = {
        {"tsPacientes", "  1. Pacientes y Filiación  "},
        {"tsHistoria", "  2. Historia Clínica y Visitas  "},
        {"tsAgenda", "  3. Agenda y Citación  "},
        {"tsDocumentos", "  4. Documentos Adjuntos (gd_documentos)  "},
        {"tsFacturacion", "  5. Facturación y Catálogo Médico  "},
        {"tsAuditoria", "  6. Auditoría RGPD (gl_tabla)  "},
    };
    QCOMPARE(pages->count(), expected.size());
    for (int i = 0; i < expected.size(); ++i) {
        QCOMPARE(pages->widget(i)->objectName(), expected[i].first);
        QCOMPARE(pages->tabText(i), expected[i].second);
    }
    QCOMPARE(pages->currentWidget()->objectName(), QStringLiteral("tsPacientes"));

    frm.resize(1240, 760);
    frm.show();
    QVERIFY(QTest::qWaitForWindowExposed(&frm));
    QCOMPARE(Child<QWidget>(&frm, "pnlTopBar")->height(), 60);
    QCOMPARE(Child<QWidget>(&frm, "pnlStatusBar")->height(), 28);

    // The three right-hand controls keep their distance to the right edge.
    const char* const rightHand[] = {"chkPrivacidad", "btnConfigBD", "btnBloquearSesion"};
    const auto distancesToRightEdge = [&frm, &rightHand] {
        QList<int> distances;
        for (const char* name : rightHand)
            distances << frm.width() - Child<QWidget>(&frm, name)->geometry().right();
        return distances;
    };
    const QList<int> designed = distancesToRightEdge();
    QCOMPARE(designed.last(), 1240 - 1223);
    frm.resize(1500, 800);
    QTRY_COMPARE(frm.width(), 1500);
    QCOMPARE(distancesToRightEdge(), designed);
}

void tst_FrmMain::headerAndStatusTexts_data() {
    QTest::addColumn<qint32>("doctor");
    QTest::addColumn<int>("minutes");
    QTest::addColumn<bool>("privacyDefault");
    QTest::addColumn<QString>("doctorLine");

    QTest::newRow("practitioner") << 7 << 10 << false
                                  << DoctorLine("DRA. ANA PÉREZ GIL", "MEDICINA DE FAMILIA",
                                                "28/12345");
    QTest::newRow("no specialty nor number, no automatic lock")
        << 9 << 0 << true << DoctorLine("DR. LUIS ORTEGA", "General", "S/N");
    QTest::newRow("administrator")
        << -1 << 15 << false << DoctorLine("ADMINISTRADOR RGPD", "DIRECCIÓN CLÍNICA", "ADM");
}

void tst_FrmMain::headerAndStatusTexts() {
    QFETCH(qint32, doctor);
    QFETCH(int, minutes);
    QFETCH(bool, privacyDefault);
    QFETCH(QString, doctorLine);

    Workstation ws({minutes, privacyDefault});
    ws.SignInAs(doctor);
    TfrmMain frm;
    QCOMPARE(Child<QLabel>(&frm, "lblDoctorInfo")->text(),
             QStringLiteral("Facultativo: SIN AUTENTICAR"));
    frm.show();

    QCOMPARE(Child<QLabel>(&frm, "lblDoctorInfo")->text(), doctorLine);
    QCOMPARE(Child<QLabel>(&frm, "lblStatusLeft")->text(), StatusLine(minutes));
    QCOMPARE(Child<QCheckBox>(&frm, "chkPrivacidad")->isChecked(), privacyDefault);
    QCOMPARE(dmMain->PrivacyMode(), privacyDefault);
}

// The masks are applied when cells are painted: the toggle changes the grid's text while the
// grid keeps the very same rows and the server runs no SELECT.
void tst_FrmMain::privacyToggleMasksWithoutQuery() {
    Workstation ws;
    ws.SignInAs(7);
    ws.Db().exec(
        QStringLiteral("INSERT INTO gm_pacientes (HISTORIA, APPNOM, DNI, TELEFONO, MOVIL) VALUES "
                       "(101, 'GARCÍA LÓPEZ, MARÍA', '12345678Z', '912345678', '600111222')"));
    TfrmMain frm;
    auto* grid = new DataGrid(Child<QWidget>(&frm, "tsPacientes"));
    grid->setObjectName(QStringLiteral("dbgPacientes"));
    TQuery list(dmMain->FDConn);
    list.SetSQL(QStringLiteral("SELECT HISTORIA, APPNOM, DNI, TELEFONO, MOVIL FROM gm_pacientes"));
    grid->SetQuery(&list);
    list.Open();
    grid->SetDisplayHandler(u"DNI", &WorkstationContext::DNIGetText);
    grid->SetDisplayHandler(u"TELEFONO", &WorkstationContext::PhoneGetText);
    grid->SetDisplayHandler(u"MOVIL", &WorkstationContext::PhoneGetText);
    frm.show();

    const auto cells = [grid] {
        QStringList texts;
        for (int column = 0; column < grid->model()->columnCount(); ++column)
            texts << grid->model()->index(0, column).data().toString();
        return texts;
    };
    const QStringList plain = {"101", "GARCÍA LÓPEZ, MARÍA", "12345678Z", "912345678", "600111222"};
    const QStringList masked = {"101", "GARCÍA LÓPEZ, MARÍA", MaskDNI("12345678Z", true),
                                MaskPhone("912345678", true), MaskPhone("600111222", true)};
    QVERIFY(masked[2] != plain[2] && masked[3] != plain[3]);
    QCOMPARE(cells(), plain);

    const ResultSet* rows = grid->Result();
    const qint64 selectsBefore = SelectsRun();
    ws.Clock().Advance(9 * 60 * 1000);
    QTest::mouseClick(Child<QCheckBox>(&frm, "chkPrivacidad"), Qt::LeftButton);
    QVERIFY(dmMain->PrivacyMode());
    QCOMPARE(cells(), masked);
    QTest::mouseClick(Child<QCheckBox>(&frm, "chkPrivacidad"), Qt::LeftButton);
    QVERIFY(!dmMain->PrivacyMode());
    QCOMPARE(cells(), plain);

    QCOMPARE(grid->Result(), rows);
    QCOMPARE(SelectsRun(), selectsBefore);
    // The counter does move for a list query, so an unchanged count means none ran.
    list.Open();
    QVERIFY(SelectsRun() > selectsBefore);
    // The toggle counted as activity.
    ws.Clock().Advance(2 * 60 * 1000);
    QVERIFY(!dmMain->IsSessionExpired());
}

void tst_FrmMain::configurationDialog_data() {
    QTest::addColumn<bool>("save");
    QTest::newRow("saved") << true;
    QTest::newRow("cancelled") << false;
}

// A saved configuration brings its privacy default and its minutes to the header; a cancelled
// dialog changes nothing.
void tst_FrmMain::configurationDialog() {
    QFETCH(bool, save);
    Workstation ws({10, false});
    ws.SignInAs(7);
    MessageBoxes::TestHook boxes;
    TfrmMain frm;
    frm.show();

    QWidget* owner = nullptr;
    answerNextModal<TfrmConfigDB>([&owner, save](TfrmConfigDB* ADialog) {
        owner = ADialog->parentWidget();
        Child<QLineEdit>(ADialog, "edtInactividad")->setText(QStringLiteral("25"));
        Child<QCheckBox>(ADialog, "chkModoPrivacidad")->setChecked(true);
        QTest::mouseClick(Child<QPushButton>(ADialog, save ? "btnGuardar" : "btnCancelar"),
                          Qt::LeftButton);
    });
    QTest::mouseClick(Child<QPushButton>(&frm, "btnConfigBD"), Qt::LeftButton);

    QCOMPARE(owner, &frm);
    QVERIFY2(boxes.isEmpty(), qPrintable(boxes.isEmpty() ? QString() : boxes.shown()[0].text));
    QCOMPARE(Child<QCheckBox>(&frm, "chkPrivacidad")->isChecked(), save);
    QCOMPARE(dmMain->PrivacyMode(), save);
    QCOMPARE(Child<QLabel>(&frm, "lblStatusLeft")->text(), StatusLine(save ? 25 : 10));
}

void tst_FrmMain::userTabChangeCountsAsActivity() {
    Workstation ws({1, false});
    ws.SignInAs(7);
    TfrmMain frm;
    frm.show();
    QVERIFY(QTest::qWaitForWindowExposed(&frm));

    ws.Clock().Advance(59'000);
    QTabBar* tabs = Child<QTabWidget>(&frm, "pgcMain")->tabBar();
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(2).center());
    QCOMPARE(Child<QTabWidget>(&frm, "pgcMain")->currentWidget()->objectName(),
             QStringLiteral("tsAgenda"));
    ws.Clock().Advance(59'000);
    QVERIFY(!dmMain->IsSessionExpired());
    ws.Clock().Advance(1'000);
    QVERIFY(dmMain->IsSessionExpired());
}

void tst_FrmMain::lockAndSignInAgain_data() {
    QTest::addColumn<qint32>("locked");
    QTest::addColumn<qint32>("next");
    QTest::addColumn<QString>("nextName");

    QTest::newRow("another practitioner takes over") << 7 << 9 << "DR. LUIS ORTEGA";
    QTest::newRow("administrator locked") << -1 << 7 << "DRA. ANA PÉREZ GIL";
}

void tst_FrmMain::lockAndSignInAgain() {
    QFETCH(qint32, locked);
    QFETCH(qint32, next);
    QFETCH(QString, nextName);

    Workstation ws;
    ws.SignInAs(locked);
    MessageBoxes::TestHook boxes;
    TfrmMain frm;
    frm.show();

    bool visibleDuringLogin = true;
    QStringList auditDuringLogin;
    QWidget* loginOwner = &frm;
    SignInAtNextLogin(next, [&](TfrmLogin* ALogin) {
        visibleDuringLogin = frm.isVisible();
        auditDuringLogin = ws.AuditRows();
        loginOwner = ALogin->parentWidget();
    });
    QTest::mouseClick(Child<QPushButton>(&frm, "btnBloquearSesion"), Qt::LeftButton);

    QVERIFY(!visibleDuringLogin);
    QCOMPARE(loginOwner, nullptr);
    QCOMPARE(auditDuringLogin, QStringList{LockComment(locked)});
    QVERIFY(frm.isVisible());
    QCOMPARE(dmMain->CurrentDoctorID(), next);
    QVERIFY2(Child<QLabel>(&frm, "lblDoctorInfo")
                 ->text()
                 .startsWith(QStringLiteral("Facultativo Activo: %1 (").arg(nextName)),
             qPrintable(Child<QLabel>(&frm, "lblDoctorInfo")->text()));
    QCOMPARE(ws.AuditRows().first(), LockComment(locked));
    QCOMPARE(ws.AuditRows().size(), 2); // the lock's and the new sign-in's
    QVERIFY(boxes.isEmpty());
}

void tst_FrmMain::inactivityTimer_data() {
    QTest::addColumn<int>("minutes");
    QTest::addColumn<qint64>("idleMs");
    QTest::addColumn<bool>("shown");
    QTest::addColumn<bool>("locks");

    QTest::newRow("limit reached") << 1 << qint64(60'000) << true << true;
    QTest::newRow("one millisecond short") << 1 << qint64(59'999) << true << false;
    QTest::newRow("no automatic lock at 0 minutes") << 0 << qint64(36'000'000) << true << false;
    QTest::newRow("hidden window ignores the ticks") << 1 << qint64(60'000) << false << false;
}

// The clock decides, not the wait: the poll interval is shortened and the clock advanced.
void tst_FrmMain::inactivityTimer() {
    QFETCH(int, minutes);
    QFETCH(qint64, idleMs);
    QFETCH(bool, shown);
    QFETCH(bool, locks);

    Workstation ws({minutes, false});
    ws.SignInAs(7);
    MessageBoxes::TestHook boxes;
    TfrmMain frm;
    auto* timer = Child<QTimer>(&frm, "tmrInactividad");
    QCOMPARE(timer->interval(), 15000);
    QVERIFY(timer->isActive());
    if (shown)
        frm.show();

    bool answered = false;
    bool timerOffDuringLock = false;
    bool hiddenDuringLock = false;
    if (locks) {
        SignInAtNextLogin(7, [&](TfrmLogin*) {
            answered = true;
            timerOffDuringLock = !timer->isActive();
            hiddenDuringLock = !frm.isVisible();
        });
    }
    timer->setInterval(10);
    ws.Clock().Advance(quint64(idleMs));

    if (!locks) {
        QSignalSpy ticks(timer, &QTimer::timeout);
        QTRY_VERIFY(ticks.count() >= 3);
        QVERIFY(boxes.isEmpty());
        QCOMPARE(frm.isVisible(), shown);
        QVERIFY(ws.AuditRows().isEmpty());
        return;
    }
    QTRY_VERIFY(answered);
    QTRY_VERIFY(frm.isVisible() && timer->isActive());
    QVERIFY(timerOffDuringLock);
    QVERIFY(hiddenDuringLock);
    QCOMPARE(boxes.shown().size(), 1);
    QCOMPARE(boxes.shown()[0].kind, MessageBoxes::Kind::Information);
    QCOMPARE(boxes.shown()[0].text,
             QStringLiteral("Sesión clínica bloqueada automáticamente por inactividad para "
                            "proteger los datos médicos (RGPD)."));
    QCOMPARE(ws.AuditRows().first(), LockComment(7));
    QVERIFY(!dmMain->IsSessionExpired());
}

// Whoever comes to an unattended workstation sees the lock's message, not the record behind
// it: the window is gone while the real message box is up, yet the box shows. The lock's
// audit row follows the message, before the sign-in's.
void tst_FrmMain::inactivityLockHidesWindowBeforeMessage() {
    Workstation ws({1, false});
    ws.SignInAs(7);
    TfrmMain frm;
    frm.show();
    QVERIFY(QTest::qWaitForWindowExposed(&frm));
    auto* timer = Child<QTimer>(&frm, "tmrInactividad");

    bool boxShown = false;
    bool windowShownWithBox = true;
    QString boxText;
    QStringList auditWithBox = {"not asked"};
    answerNextModal<QMessageBox>([&](QMessageBox* ABox) {
        boxShown = ABox->isVisible();
        windowShownWithBox = frm.isVisible();
        boxText = ABox->text();
        auditWithBox = ws.AuditRows();
        ABox->button(QMessageBox::Ok)->click();
    });
    bool signedIn = false;
    SignInAtNextLogin(7, [&signedIn](TfrmLogin*) { signedIn = true; });
    timer->setInterval(10);
    ws.Clock().Advance(60'000);

    QTRY_VERIFY(signedIn);
    QTRY_VERIFY(frm.isVisible() && timer->isActive());
    QVERIFY(boxShown);
    QVERIFY(!windowShownWithBox);
    QCOMPARE(boxText, QStringLiteral("Sesión clínica bloqueada automáticamente por inactividad "
                                     "para proteger los datos médicos (RGPD)."));
    QCOMPARE(auditWithBox, QStringList());
    QCOMPARE(ws.AuditRows(), QStringList({LockComment(7), SignInComment(7, "DRA. ANA PÉREZ GIL")}));
}

// A dialog left open (here the configuration, with a password typed in it) goes with the
// window before the lock's message: nothing of it stays on screen, and it ends as cancelled,
// so nothing is saved from it; the window comes back after the sign-in.
void tst_FrmMain::inactivityLockClosesOpenDialogs() {
    Workstation ws({1, false});
    ws.SignInAs(7);
    TfrmMain frm;
    frm.show();
    QVERIFY(QTest::qWaitForWindowExposed(&frm));
    auto* timer = Child<QTimer>(&frm, "tmrInactividad");
    timer->setInterval(10);

    QPointer<TfrmConfigDB> config;
    answerNextModal<TfrmConfigDB>([&](TfrmConfigDB* ADialog) {
        config = ADialog;
        ADialog->findChild<QLineEdit*>(QStringLiteral("edtPassword"))->setText(QStringLiteral("x"));
        ws.Clock().Advance(60'000);
    });
    QStringList shownWithBox = {"not asked"};
    int configResult = -1;
    answerNextModal<QMessageBox>([&](QMessageBox* ABox) {
        configResult = config ? config->result() : -1;
        // A dialog still open would keep the button's action waiting for ever: the test ends
        // it itself once the box is answered, and the checks below say what was left open.
        if (config)
            QTimer::singleShot(0, config.data(), &QDialog::reject);
        shownWithBox.clear();
        for (QWidget* window : QApplication::topLevelWidgets())
            if (window->isVisible() && window != ABox)
                shownWithBox << window->objectName() + u' ' + window->windowTitle();
        ABox->button(QMessageBox::Ok)->click();
    });
    SignInAtNextLogin(7);

    QTest::mouseClick(Child<QPushButton>(&frm, "btnConfigBD"), Qt::LeftButton);

    QCOMPARE(shownWithBox, QStringList());
    QCOMPARE(configResult, int(QDialog::Rejected));
    QVERIFY(config.isNull()); // the button's action ended with the dialog
    QTRY_VERIFY(frm.isVisible() && timer->isActive());
    QCOMPARE(ws.AuditRows(), QStringList({LockComment(7), SignInComment(7, "DRA. ANA PÉREZ GIL")}));
}

void tst_FrmMain::reconnectionReloadsTabOnScreen_data() {
    QTest::addColumn<bool>("throughLock");
    QTest::newRow("sign-in after a lock") << true;
    QTest::newRow("configuration saved") << false;
}

// A new connection closes every list. The tab on screen runs its list again, so its grid, its
// current row and the editors that follow the row show what the database holds now, not the
// previous session's visit; a tab not on screen waits until it is entered.
void tst_FrmMain::reconnectionReloadsTabOnScreen() {
    QFETCH(bool, throughLock);
    Workstation ws;
    ws.SignInAs(7);
    ws.Db().exec(QStringLiteral(
        "INSERT INTO gm_pacientes (HISTORIA, APPNOM) VALUES (101, 'GARCÍA LÓPEZ, MARÍA');"
        "INSERT INTO gm_visitas (ID, HISTORIA, FECHA, MEDICO, MOTIVOC, OBS) VALUES "
        "(1, 101, '2024-01-10 09:00:00', 7, 'DOLOR LUMBAR', 'Notas de la sesión anterior');"));
    MessageBoxes::TestHook boxes;
    TfrmMain frm;
    frm.show();
    QVERIFY(QTest::qWaitForWindowExposed(&frm));
    EnterTab(frm, "tsHistoria");
    auto* visitas = Child<DataGrid>(&frm, "dbgVisitas");
    QCOMPARE(visitas->model()->rowCount(), 1);
    QCOMPARE(Child<QPlainTextEdit>(&frm, "memObsVisita")->toPlainText(),
             QStringLiteral("Notas de la sesión anterior"));

    // Meanwhile, another workstation adds a visit and rewrites the notes of the first.
    ws.Db().exec(
        QStringLiteral("UPDATE gm_visitas SET OBS = 'Notas corregidas' WHERE ID = 1;"
                       "INSERT INTO gm_visitas (ID, HISTORIA, FECHA, MEDICO, MOTIVOC, OBS) VALUES "
                       "(2, 101, '2024-02-11 10:00:00', 9, 'REVISIÓN', 'Visita de hoy');"));
    Reconnect(frm, throughLock);

    QCOMPARE(Child<QTabWidget>(&frm, "pgcMain")->currentWidget()->objectName(),
             QStringLiteral("tsHistoria"));
    QVERIFY2(visitas->Result(), "the visit list was left closed");
    QVERIFY(visitas->model()->columnCount() > 0);
    QCOMPARE(visitas->model()->rowCount(), 2);
    QCOMPARE(visitas->CurrentRow(), 0);
    QCOMPARE(visitas->CurrentField(u"ID")->AsInteger(), 2);
    QCOMPARE(Child<QLineEdit>(&frm, "edtMotivoVisita")->text(), QStringLiteral("REVISIÓN"));
    QCOMPARE(Child<QPlainTextEdit>(&frm, "memObsVisita")->toPlainText(),
             QStringLiteral("Visita de hoy"));
    QCOMPARE(Child<QLabel>(&frm, "lblPacienteActivoHist")->text(),
             QStringLiteral("Paciente Activo: [101] GARCÍA LÓPEZ, MARÍA"));
    QVERIFY(!Child<DataGrid>(&frm, "dbgAgenda")->Result());
    QVERIFY2(boxes.isEmpty(), qPrintable(boxes.isEmpty() ? QString() : boxes.shown()[0].text));

    visitas->SetCurrentRow(1);
    QCOMPARE(Child<QPlainTextEdit>(&frm, "memObsVisita")->toPlainText(),
             QStringLiteral("Notas corregidas"));
}

void tst_FrmMain::reconnectionLoadsPatientsOnce_data() {
    reconnectionReloadsTabOnScreen_data();
}

// With the Patients tab on screen the show steps or the configuration's own reload have run
// the search already: the tab's entry then finds the list open, and the list runs once.
void tst_FrmMain::reconnectionLoadsPatientsOnce() {
    QFETCH(bool, throughLock);
    Workstation ws;
    ws.SignInAs(7);
    ws.Db().exec(QStringLiteral("INSERT INTO gm_pacientes (HISTORIA, NOMBRE, APPNOM) VALUES "
                                "(101, 'MARÍA', 'GARCÍA LÓPEZ, MARÍA')"));
    MessageBoxes::TestHook boxes;
    TfrmMain frm;
    frm.show();
    QVERIFY(QTest::qWaitForWindowExposed(&frm));
    auto* pacientes = Child<DataGrid>(&frm, "dbgPacientes");
    QCOMPARE(pacientes->model()->rowCount(), 1);

    ws.Db().exec(QStringLiteral("INSERT INTO gm_pacientes (HISTORIA, NOMBRE, APPNOM) VALUES "
                                "(102, 'PEDRO', 'RUIZ SOTO, PEDRO')"));
    QSignalSpy opened(pacientes->Query(), &TQuery::AfterOpen);
    Reconnect(frm, throughLock);

    QCOMPARE(opened.count(), 1);
    QCOMPARE(pacientes->model()->rowCount(), 2);
    QCOMPARE(pacientes->CurrentField(u"HISTORIA")->AsInteger(), 102);
    QCOMPARE(Child<QLineEdit>(&frm, "edtNombre")->text(), QStringLiteral("PEDRO"));
    QVERIFY2(boxes.isEmpty(), qPrintable(boxes.isEmpty() ? QString() : boxes.shown()[0].text));
}

// Run inside the application's own event loop, as in the program: giving up the sign-in must
// end that loop, with the main window left hidden.
void tst_FrmMain::givingUpAfterLockEndsProgram() {
    Workstation ws;
    ws.SignInAs(9);
    MessageBoxes::TestHook boxes;
    TfrmMain frm;
    frm.show();

    // Only the program's own request may end the loop here, not the last window closing.
    QApplication::setQuitOnLastWindowClosed(false);
    LeaveNextLogin();
    QTimer::singleShot(0, &frm, [&frm] {
        QTest::mouseClick(Child<QPushButton>(&frm, "btnBloquearSesion"), Qt::LeftButton);
    });
    QTimer watchdog;
    watchdog.setSingleShot(true);
    connect(&watchdog, &QTimer::timeout, [] { QCoreApplication::exit(99); });
    watchdog.start(30'000);
    const int exitCode = QApplication::exec();
    watchdog.stop();
    QApplication::setQuitOnLastWindowClosed(true);

    QCOMPARE(exitCode, 0);
    QVERIFY(!frm.isVisible());
    QCOMPARE(ws.AuditRows(), QStringList{LockComment(9)});
}

QTEST_MAIN(tst_FrmMain)
#include "tst_FrmMain.moc"
