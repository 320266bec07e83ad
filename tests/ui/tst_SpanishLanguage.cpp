// The toolkit's own texts in the program's windows are Spanish once start-up has installed
// the language: the buttons of the boxes and of the text prompt, the file dialogs' captions
// and buttons, and the context menus of edit boxes and memos.

#include "FileDialogs.h"
#include "MessageBoxes.h"
#include "SpanishLanguage.h"
#include "TextPrompt.h"

#include "ModalAnswer.h"

#include <QAbstractButton>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QtTest>

#include <functional>
#include <memory>

class tst_SpanishLanguage : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void localeIsSpanishOfSpain();
    void messageBoxButtonReadsAceptar();
    void textPromptButtons();
    void fileDialogCaptionsAndButtons();
    void editContextMenus_data();
    void editContextMenus();
};

namespace {

// Returns the sorted texts of the buttons in a dialog's QDialogButtonBox. Sorting makes the
// comparison independent of the order the platform's button layout uses.
QStringList buttonTexts(const QWidget* ADialog) {
    QStringList texts;
    for (const QAbstractButton* button : ADialog->findChild<QDialogButtonBox*>()->buttons())
        texts << button->text();
    texts.sort();
    return texts;
}

// A menu entry without the shortcut the toolkit appends after a tab.
QStringList entryTexts(const QMenu& AMenu) {
    QStringList texts;
    for (const QAction* action : AMenu.actions())
        if (!action->isSeparator())
            texts << action->text().section(u'\t', 0, 0);
    return texts;
}

} // namespace

void tst_SpanishLanguage::initTestCase() {
    // If installing fails here, QtTest runs none of the other test functions.
    QVERIFY2(SpanishLanguage::install(), "the toolkit's Spanish translations are not installed");
}

void tst_SpanishLanguage::localeIsSpanishOfSpain() {
    QCOMPARE(QLocale().language(), QLocale::Spanish);
    QCOMPARE(QLocale().territory(), QLocale::Spain);
    // A widget created now takes the default locale, Spanish of Spain.
    QCOMPARE(QLineEdit().locale(), QLocale(QLocale::Spanish, QLocale::Spain));
}

void tst_SpanishLanguage::messageBoxButtonReadsAceptar() {
    QStringList buttons;
    answerNextModal<QMessageBox>([&](QMessageBox* ABox) {
        for (const QAbstractButton* button : ABox->buttons())
            buttons << button->text();
        // The box is modal, and clicking Ok returns control to the warning call.
        ABox->button(QMessageBox::Ok)->click();
    });

    MessageBoxes::warning(nullptr, "El nombre del paciente es obligatorio.");

    QCOMPARE(buttons, QStringList{"Aceptar"});
}

void tst_SpanishLanguage::textPromptButtons() {
    QStringList buttons;
    answerNextModal<QInputDialog>([&](QInputDialog* APrompt) {
        buttons = buttonTexts(APrompt);
        // Rejecting closes the prompt once its buttons are read, since only their texts are
        // checked.
        APrompt->reject();
    });

    TextPrompt::getText(nullptr, "Adjuntar Documento Médico (RGPD)",
                        "Descripción del documento para la Historia #12:", "eco.jpg");

    QCOMPARE(buttons, (QStringList{"Aceptar", "Cancelar"}));
}

void tst_SpanishLanguage::fileDialogCaptionsAndButtons() {
    QMap<QString, QString> labels;
    QStringList buttons;
    answerNextModal<QFileDialog>([&](QFileDialog* ADialog) {
        // The labels are found by the object names Qt's own widget-based file dialog gives them.
        for (const char* name : {"lookInLabel", "fileNameLabel", "fileTypeLabel"})
            labels[name] = ADialog->findChild<QLabel*>(name)->text();
        buttons = buttonTexts(ADialog);
        ADialog->reject();
    });

    FileDialogs::getOpenFileName(nullptr, "Adjuntar documento", {},
                                 "Documentos (*.pdf)|*.pdf|Todos los archivos (*.*)|*.*");

    QCOMPARE(labels.value("lookInLabel"), QString("Ver en:"));
    QCOMPARE(labels.value("fileNameLabel"), QString("&Nombre de fichero:"));
    QCOMPARE(labels.value("fileTypeLabel"), QString("Ficheros de tipo:"));
    // The accept button reads Abrir because this is an open dialog.
    QCOMPARE(buttons, (QStringList{"&Abrir", "Cancelar"}));
}

void tst_SpanishLanguage::editContextMenus_data() {
    // Each row makes a new widget on the heap and returns its standard context menu, whose parent
    // is that widget.
    QTest::addColumn<std::function<QMenu*()>>("menu");
    // The widget owns its menu; the test deletes the widget.
    QTest::newRow("edit box") << std::function<QMenu*()>([] {
        auto* edit = new QLineEdit;
        edit->setText("Pérez");
        return edit->createStandardContextMenu();
    });
    QTest::newRow("memo") << std::function<QMenu*()>([] {
        auto* memo = new QPlainTextEdit;
        memo->setPlainText("Evolución favorable.");
        return memo->createStandardContextMenu();
    });
}

void tst_SpanishLanguage::editContextMenus() {
    QFETCH(std::function<QMenu*()>, menu);
    QMenu* shown = menu();
    // Owning the parent widget deletes it, and the menu with it, when the test ends, whether or
    // not a check fails.
    const std::unique_ptr<QWidget> owner(shown->parentWidget()); // the menu goes with it
    QVERIFY(owner);
    const QStringList entries = entryTexts(*shown);
    const QStringList expected{"&Deshacer", "&Rehacer", "Cor&tar",         "&Copiar",
                               "&Pegar",    "Borrar",   "Seleccionar todo"};
    // Only presence is checked, so extra entries or another order do not fail. On failure the
    // message lists every entry found.
    for (const QString& entry : expected)
        QVERIFY2(entries.contains(entry), qPrintable(entries.join(" | ")));
}

QTEST_MAIN(tst_SpanishLanguage)
#include "tst_SpanishLanguage.moc"
