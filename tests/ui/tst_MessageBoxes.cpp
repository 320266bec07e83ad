/*
 * Checks MessageBoxes: warning, information and error either record the box on the newest live
 * TestHook or, with no hook, show a real QMessageBox. A hook keeps each box's kind, caption, text
 * and parent until the test takes it. Hooks nest: a newer hook receives boxes until it is
 * destroyed, and the older one then receives them again.
 */
#include "MessageBoxes.h"

#include "ModalAnswer.h"

#include <QAbstractButton>
#include <QMessageBox>
#include <QtTest>

#include <functional>

using MessageBoxes::Kind;

// Registers Kind with Qt's meta-type system so it can serve as a QTest data column.
Q_DECLARE_METATYPE(MessageBoxes::Kind)

class tst_MessageBoxes : public QObject {
    Q_OBJECT

private slots:
    void hookRecordsEachKind_data();
    void hookRecordsEachKind();
    void innerHookHidesOuterUntilItEnds();
    void realBoxHasOneOkButtonAndItsCaption();
};

namespace {

using ShowFunction = std::function<void(QWidget*, const QString&)>;

// Maps a kind to the function that shows it. For a value outside the three listed, it returns an
// empty function.
ShowFunction showFunctionFor(Kind AKind) {
    switch (AKind) {
    case Kind::Warning:
        return MessageBoxes::warning;
    case Kind::Information:
        return MessageBoxes::information;
    case Kind::Error:
        return MessageBoxes::error;
    }
    return {};
}

} // namespace

// Each kind gives its box a fixed caption: Advertencia, Información or Error. The error text mixes
// a dash, guillemets, ñ and the euro sign to check that text is kept exactly as given.
void tst_MessageBoxes::hookRecordsEachKind_data() {
    QTest::addColumn<Kind>("kind");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("text");
    QTest::newRow("warning") << Kind::Warning << "Advertencia"
                             << "Seleccione un paciente antes de adjuntar documentación clínica.";
    QTest::newRow("information") << Kind::Information << "Información"
                                 << "Sesión clínica bloqueada automáticamente por inactividad.";
    QTest::newRow("error") << Kind::Error << "Error"
                           << "Cuenta bloqueada — «ñ» €";
}

void tst_MessageBoxes::hookRecordsEachKind() {
    QFETCH(Kind, kind);
    QFETCH(QString, caption);
    QFETCH(QString, text);
    QWidget owner;
    MessageBoxes::TestHook hook;

    showFunctionFor(kind)(&owner, text);

    QCOMPARE(hook.shown().size(), 1);
    // Taking the record removes it, so the hook is empty afterwards.
    const MessageBoxes::Shown box = hook.takeFirst();
    QCOMPARE(box.kind, kind);
    QCOMPARE(box.caption, caption);
    QCOMPARE(box.text, text);
    QCOMPARE(box.parent.data(), &owner);
    QVERIFY(hook.isEmpty());
}

void tst_MessageBoxes::innerHookHidesOuterUntilItEnds() {
    MessageBoxes::TestHook outer;
    {
        MessageBoxes::TestHook inner;
        MessageBoxes::warning(nullptr, "primero");
        QCOMPARE(inner.shown().size(), 1);
    }
    // With inner gone, this box reaches outer, and the box shown while inner lived never did.
    MessageBoxes::warning(nullptr, "segundo");
    QCOMPARE(outer.shown().size(), 1);
    QCOMPARE(outer.shown().first().text, QString("segundo"));
}

// Without a hook the box is a real modal one.
void tst_MessageBoxes::realBoxHasOneOkButtonAndItsCaption() {
    QString caption, text;
    QList<QAbstractButton*> buttons;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    answerNextModal<QMessageBox>([&](QMessageBox* box) {
        caption = box->windowTitle();
        text = box->text();
        icon = box->icon();
        buttons = box->buttons();
        // Clicking Ok closes the modal box so the error call returns.
        box->button(QMessageBox::Ok)->click();
    });

    MessageBoxes::error(nullptr, "Contraseña incorrecta.");

    QCOMPARE(caption, QString("Error"));
    QCOMPARE(text, QString("Contraseña incorrecta."));
    // An error box uses the Critical icon and exactly one button.
    QCOMPARE(icon, QMessageBox::Critical);
    QCOMPARE(buttons.size(), 1);
}

QTEST_MAIN(tst_MessageBoxes)
#include "tst_MessageBoxes.moc"
