/*
 * Checks how errors escaping guarded code reach the user: Guarded wraps a callable, connectGuarded
 * connects a member, and ErrorGuard::run runs a block, and in each case an exception ends the
 * block and becomes one error box captioned with the application title. ClinicError's text is
 * shown as it is, while out_of_range and system_error show the generic text with their own text in
 * brackets, and bad_alloc, an empty message and a non-std::exception each get a fixed text.
 * MessageBoxes::TestHook collects the boxes the tests inspect.
 */
#include "ErrorGuard.h"

#include "ApplicationTitle.h"
#include "MessageBoxes.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

#include <new>
#include <stdexcept>
#include <system_error>

class tst_ErrorGuard : public QObject {
    Q_OBJECT

private slots:
    void escapingErrorBecomesErrorBox_data();
    void escapingErrorBecomesErrorBox();
    void membersReceiveAsManySignalArgumentsAsTheyTake();
    void runTellsWhetherTheBlockCompleted();
};

namespace {

// A runtime_error subclass whose message the guard must pass through unchanged.
class ClinicError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A window whose handlers are connected the way the program's windows connect theirs.
class Window : public QWidget {
public:
    Window() {
        // buttonClick ignores clicked's bool argument while editChange takes textChanged's
        // QString, so both arities go through connectGuarded.
        connectGuarded(&button, &QPushButton::clicked, this, &Window::buttonClick);
        connectGuarded(&edit, &QLineEdit::textChanged, this, &Window::editChange);
    }

    void buttonClick() {
        ++clicks;
        // Counting before the throw lets the test see that the member ran once and that its error
        // was boxed.
        throw ClinicError("Tabla 'gd_documentos' no encontrada");
    }
    void editChange(const QString& AText) { lastText = AText; }

    QPushButton button{this};
    QLineEdit edit{this};
    int clicks = 0;
    QString lastText;
};

} // namespace

void tst_ErrorGuard::escapingErrorBecomesErrorBox_data() {
    QTest::addColumn<std::function<void()>>("raise");
    QTest::addColumn<QString>("text");
    QTest::newRow("program's own error") << std::function<void()>([] {
        throw ClinicError("Conexión perdida con el servidor «clínica»");
    }) << "Conexión perdida con el servidor «clínica»";
    // The standard library's own texts are English jargon: the user reads Spanish, and the
    // jargon stays in brackets for whoever looks for the cause.
    QTest::newRow("library error")
        << std::function<void()>([] { throw std::out_of_range("vector::at"); })
        << ErrorGuard::genericErrorText() + " (vector::at)";
    // Built outside the lambda so the expected text can use its what(), whose exact wording the
    // library decides.
    const std::system_error denied(std::make_error_code(std::errc::permission_denied), "config");
    QTest::newRow("system error") << std::function<void()>([denied] { throw denied; })
                                  << ErrorGuard::genericErrorText() + " (" + denied.what() + ")";
    QTest::newRow("memory exhausted") << std::function<void()>([] { throw std::bad_alloc(); })
                                      << "No hay memoria suficiente para completar la operación.";
    // An empty message falls back to the generic text alone, without empty brackets.
    QTest::newRow("error without message")
        << std::function<void()>([] { throw std::runtime_error(""); })
        << ErrorGuard::genericErrorText();
    QTest::newRow("not a std::exception")
        << std::function<void()>([] { throw 42; }) << ErrorGuard::genericErrorText();
}

// The handler's earlier steps stay done, the error ends it, and the next click runs again.
void tst_ErrorGuard::escapingErrorBecomesErrorBox() {
    QFETCH(std::function<void()>, raise);
    QFETCH(QString, text);
    MessageBoxes::TestHook boxes;
    QWidget window;
    QPushButton button(&window);
    QLabel status(&window);
    int runs = 0;
    // The window passed to Guarded becomes the error box's parent; the status is overwritten with
    // no alcanzado only if raise returns.
    QObject::connect(&button, &QPushButton::clicked, &window, Guarded(&window, [&] {
        status.setText(QString("paso %1").arg(++runs));
        raise();
        status.setText("no alcanzado");
    }));

    button.click();
    // The second click proves the handler runs again after an error: status reads paso 2 and two
    // boxes are recorded.
    button.click();

    QCOMPARE(status.text(), QString("paso 2"));
    QCOMPARE(boxes.shown().size(), 2);
    const MessageBoxes::Shown box = boxes.takeFirst();
    QCOMPARE(box.kind, MessageBoxes::Kind::Error);
    QCOMPARE(box.caption, ApplicationTitle());
    // The caption is checked both against ApplicationTitle and against its literal text.
    QCOMPARE(box.caption, QString("Merolan Salud - Estación Clínica Integral"));
    QCOMPARE(box.text, text);
    QCOMPARE(box.parent.data(), &window);
}

void tst_ErrorGuard::membersReceiveAsManySignalArgumentsAsTheyTake() {
    MessageBoxes::TestHook boxes;
    Window window;

    window.edit.setText("Pérez");
    window.button.click();

    QCOMPARE(window.lastText, QString("Pérez"));
    QCOMPARE(window.clicks, 1);
    QCOMPARE(boxes.shown().size(), 1);
    QCOMPARE(boxes.shown().first().text, QString("Tabla 'gd_documentos' no encontrada"));
}

void tst_ErrorGuard::runTellsWhetherTheBlockCompleted() {
    MessageBoxes::TestHook boxes;
    int steps = 0;

    // run returns true with no box when the block completes and false after showing the box when
    // it throws; steps reaching 2 shows the second block ran up to its throw.
    QVERIFY(ErrorGuard::run(nullptr, [&] { ++steps; }));
    QVERIFY(boxes.isEmpty());
    QVERIFY(!ErrorGuard::run(nullptr, [&] {
        ++steps;
        throw ClinicError("No se pudo crear el directorio \"config\"");
    }));

    QCOMPARE(steps, 2);
    QCOMPARE(boxes.shown().size(), 1);
    QCOMPARE(boxes.shown().first().text, QString("No se pudo crear el directorio \"config\""));
    QCOMPARE(boxes.shown().first().caption, ApplicationTitle());
}

QTEST_MAIN(tst_ErrorGuard)
#include "tst_ErrorGuard.moc"
