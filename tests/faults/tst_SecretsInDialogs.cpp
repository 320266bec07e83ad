// The password typed into the configuration dialog is never repeated to the user, whatever
// the server refuses, and never reaches the audit trail or the dialog's status texts.
#include "DialogTestSupport.h"
#include "MessageBoxes.h"
#include "uFrmConfigDB.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRandomGenerator>
#include <QTest>

using namespace dialogtest;

class tst_SecretsInDialogs : public QObject {
    Q_OBJECT

private slots:
    void configurationDialogNeverShowsThePassword();
};

// Four steps run in one dialog: each failing test or save must show one box of its kind that names
// the account and not the password, with no label carrying it either; the save that connects must
// show no box.
void tst_SecretsInDialogs::configurationDialogNeverShowsThePassword() {
    TestDataModule module;
    // The random 64-bit part, written in hex, keeps the password from turning up in any text by
    // chance.
    const QString secret =
        QStringLiteral("Sec-%1-reta").arg(QRandomGenerator::global()->generate64(), 0, 16);
    const QString user = QStringLiteral("faults_%1").arg(QRandomGenerator::global()->generate());
    // Unlike the login test in tst_ConfigFaults, this account has every right on the schema, so
    // only the wrong password and the other schema are refused.
    for (const char* host : {"%", "localhost"})
        module.Schema().exec(QStringLiteral("CREATE USER '%1'@'%2' IDENTIFIED BY '%3'; GRANT ALL "
                                            "ON `%4`.* TO '%1'@'%2';")
                                 .arg(user, QLatin1String(host), secret, module.Schema().name()));
    QString errorMsg;
    // The shared connection must be up before the dialog opens.
    QVERIFY2(dmMain->ConnectDatabase(errorMsg), qPrintable(errorMsg));
    MessageBoxes::TestHook boxes;
    TfrmConfigDB dlg(nullptr);
    dlg.show();
    const auto fill = [&dlg](const char* AName, const QString& AText) {
        Control<QLineEdit>(&dlg, AName)->setText(AText);
    };
    const auto click = [&dlg](const char* AName) {
        QTest::mouseClick(Control<QPushButton>(&dlg, AName), Qt::LeftButton);
    };
    fill("edtUsername", user);

    struct Step {
        const char* Name;
        QString Password, Database;
        const char* Button;
        MessageBoxes::Kind Kind;
    };
    const QList<Step> steps = {
        {"test with a wrong password", secret + u'x', module.Schema().name(), "btnProbar",
         MessageBoxes::Kind::Error},
        {"test with a schema it may not use", secret, QStringLiteral("no_existe"), "btnProbar",
         MessageBoxes::Kind::Error},
        {"save with a wrong password", secret + u'x', module.Schema().name(), "btnGuardar",
         MessageBoxes::Kind::Warning},
        {"save that connects", secret, module.Schema().name(), "btnGuardar",
         MessageBoxes::Kind::Information},
    };
    for (const Step& step : steps) {
        fill("edtPassword", step.Password);
        fill("edtDatabase", step.Database);
        click(step.Button);
        // The connecting save must leave no box queued and dmMain connected; continue skips the
        // label checks.
        if (step.Kind == MessageBoxes::Kind::Information) {
            QVERIFY2(boxes.isEmpty(), step.Name);
            QVERIFY(dmMain->FDConn.IsConnected());
            continue;
        }
        QVERIFY2(!boxes.isEmpty(), step.Name);
        // Taking the box off the queue lets the next step check only what that step shows.
        const MessageBoxes::Shown box = boxes.takeFirst();
        QCOMPARE(box.kind, step.Kind);
        QVERIFY2(box.text.contains(QStringLiteral("Access denied for user '%1'").arg(user)),
                 qPrintable(box.text));
        QVERIFY2(!box.text.contains(secret), qPrintable(box.text));
        // Every label in the dialog is searched, not just the one that shows the status.
        for (const QLabel* label : dlg.findChildren<QLabel*>())
            QVERIFY2(!label->text().contains(secret), qPrintable(label->objectName()));
    }
    const QList<QStringList> audit =
        module.Schema().rows(QStringLiteral("SELECT COMENTARIO FROM gl_tabla"));
    // After all four steps exactly one audit row exists, and it must not contain the password.
    QCOMPARE(audit.size(), 1);
    QVERIFY2(!audit[0].join(u' ').contains(secret), qPrintable(audit[0].join(u' ')));
    // Both accounts are dropped by one statement.
    module.Schema().exec(QStringLiteral("DROP USER '%1'@'%', '%1'@'localhost';").arg(user));
}

QTEST_MAIN(tst_SecretsInDialogs)
#include "tst_SecretsInDialogs.moc"
