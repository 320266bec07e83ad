/*
 * Checks how the program asks the user for files and text through FileDialogs and TextPrompt. With
 * a TestHook in scope, each call takes the next queued answer and records a request saying what it
 * was asked. With nothing queued, a call logs a warning and returns the cancelled value. Without a
 * hook, the real QFileDialog or QInputDialog is shown, and the lambda given to answerNextModal
 * reads what it shows and then accepts or rejects it. toNameFilters turns the program's
 * pipe-separated filter into the name filters the real dialog offers.
 */
#include "FileDialogs.h"
#include "TextPrompt.h"

#include "ModalAnswer.h"

#include <QFileDialog>
#include <QInputDialog>
#include <QTemporaryDir>
#include <QtTest>

// The documents tab's open filter, as the program writes it.
static const QString DocumentFilter =
    QStringLiteral("Documentos e Imágenes (*.jpg;*.jpeg;*.bmp;*.pdf)|*.jpg;*.jpeg;*.bmp;*.pdf|"
                   "Todos los archivos (*.*)|*.*");

class tst_InputSeams : public QObject {
    Q_OBJECT

private slots:
    void fileDialogsTakeQueuedAnswersInOrder();
    void unansweredQuestionIsCancelled();
    void nameFilters_data();
    void nameFilters();
    void realOpenDialogProposesPresetAndOffersTheFilter();
    void realSaveDialogProposesNameAndNeverAsks();
    void promptTakesQueuedAnswers();
    void realPromptGivesTextOrNothing_data();
    void realPromptGivesTextOrNothing();
};

// One queue serves every kind of call. The queued name answers the open call, and the queued
// cancel makes the save call return an empty string. Requests are recorded in call order. The save
// call passes no filter, so its recorded filter is empty.
void tst_InputSeams::fileDialogsTakeQueuedAnswersInOrder() {
    FileDialogs::TestHook dialogs;
    dialogs.queueFileName("/datos/radiografía.jpg");
    dialogs.queueCancel();

    QCOMPARE(FileDialogs::getOpenFileName(nullptr, "Adjuntar", "", DocumentFilter),
             QString("/datos/radiografía.jpg"));
    QCOMPARE(FileDialogs::getSaveFileName(nullptr, "Exportar", "doc_12.jpg"), QString());

    // Zero pending answers shows that each call took exactly one queued answer.
    QCOMPARE(dialogs.pendingAnswers(), 0);
    QCOMPARE(dialogs.requests().size(), 2);
    const FileDialogs::Request open = dialogs.requests()[0];
    QCOMPARE(open.kind, FileDialogs::Kind::Open);
    QCOMPARE(open.caption, QString("Adjuntar"));
    QCOMPARE(open.filter, DocumentFilter);
    const FileDialogs::Request save = dialogs.requests()[1];
    QCOMPARE(save.kind, FileDialogs::Kind::Save);
    QCOMPARE(save.presetName, QString("doc_12.jpg"));
    QCOMPARE(save.filter, QString());
}

// With hooks installed but nothing queued, the file call returns an empty string and the prompt
// returns no value. Each call still records its request.
void tst_InputSeams::unansweredQuestionIsCancelled() {
    FileDialogs::TestHook dialogs;
    TextPrompt::TestHook prompts;
    // Each ignoreMessage accounts for one warning, one per hook. The test fails if either warning
    // is not emitted.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("queued no answer"));
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("queued no answer"));

    QCOMPARE(FileDialogs::getOpenFileName(nullptr, {}, {}, DocumentFilter), QString());
    QCOMPARE(TextPrompt::getText(nullptr, "Título", "Texto:", "inicial"), std::nullopt);

    QCOMPARE(dialogs.requests().size(), 1);
    QCOMPARE(prompts.requests().size(), 1);
}

// The program writes filters as description|patterns pairs. Each pair becomes "description
// (patterns)": the description is kept as written, ';' becomes a space and '*.*' becomes '*'.
// Pairs with no usable pattern, and a trailing description with no patterns, are dropped.
void tst_InputSeams::nameFilters_data() {
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("documents and all files")
        << DocumentFilter
        << QStringList{
               "Documentos e Imágenes (*.jpg;*.jpeg;*.bmp;*.pdf) (*.jpg *.jpeg *.bmp *.pdf)",
               "Todos los archivos (*.*) (*)"};
    QTest::newRow("file names as patterns")
        << "Librería Cliente MySQL (libmysql.dll)|libmysql.dll|Todos (*.*)|*.*"
        << QStringList{"Librería Cliente MySQL (libmysql.dll) (libmysql.dll)", "Todos (*.*) (*)"};
    QTest::newRow("one entry") << "Imágenes|*.png" << QStringList{"Imágenes (*.png)"};
    QTest::newRow("no filter") << "" << QStringList{};
    // The first pair has no pattern. The second pair's ';' splits into empty pieces only. So no
    // filter is left.
    QTest::newRow("descriptions without patterns") << "Todo|| Nada|;" << QStringList{};
    QTest::newRow("dangling description") << "PDF|*.pdf|Otros" << QStringList{"PDF (*.pdf)"};
    // The empty piece between ';;' is dropped, and the space before '*.rtf' does not reach the
    // result.
    QTest::newRow("empty pattern between separators")
        << "Textos|*.txt;; *.rtf" << QStringList{"Textos (*.txt *.rtf)"};
}

void tst_InputSeams::nameFilters() {
    QFETCH(QString, filter);
    QFETCH(QStringList, expected);
    QCOMPARE(FileDialogs::toNameFilters(filter), expected);
}

void tst_InputSeams::realOpenDialogProposesPresetAndOffersTheFilter() {
    QTemporaryDir folder;
    const QString preset = folder.filePath("libmysql.dll");
    const QString path = folder.filePath("informe.pdf");
    // Both files are created empty so each names an existing file: the preset the dialog proposes
    // and the path the lambda accepts.
    QFile(preset).open(QIODevice::WriteOnly);
    QFile(path).open(QIODevice::WriteOnly);
    QStringList offered, proposed;
    QString selected;
    bool detailsHidden = false;
    answerNextModal<QFileDialog>([&](QFileDialog* dialog) {
        proposed = dialog->selectedFiles();
        offered = dialog->nameFilters();
        selected = dialog->selectedNameFilter();
        // HideNameFilterDetails hides the trailing parenthesised patterns of a filter.
        // toNameFilters therefore appends them as a second group, so the program's own
        // parenthesised patterns stay visible.
        detailsHidden = dialog->testOption(QFileDialog::HideNameFilterDetails);
        dialog->selectFile(path);
        static_cast<QDialog*>(dialog)->accept(); // the file dialog's own accept checks the name
    });

    QCOMPARE(FileDialogs::getOpenFileName(nullptr, {}, preset, DocumentFilter), path);
    QCOMPARE(proposed, QStringList{preset});
    QCOMPARE(offered, FileDialogs::toNameFilters(DocumentFilter));
    QVERIFY(detailsHidden);
    // What the user sees selected is the program's own description, patterns not repeated.
    QCOMPARE(selected, QString("Documentos e Imágenes (*.jpg;*.jpeg;*.bmp;*.pdf)"));
}

void tst_InputSeams::realSaveDialogProposesNameAndNeverAsks() {
    QTemporaryDir folder;
    const QString path = folder.filePath("doc_12.jpg");
    // The file exists, so a dialog that confirms overwriting would stop and ask on accept.
    // DontConfirmOverwrite must be set for the lambda's accept to return the path.
    QFile(path).open(QIODevice::WriteOnly);
    QStringList proposed;
    bool asksBeforeReplacing = true;
    answerNextModal<QFileDialog>([&](QFileDialog* dialog) {
        proposed = dialog->selectedFiles();
        asksBeforeReplacing = !dialog->testOption(QFileDialog::DontConfirmOverwrite);
        dialog->selectFile(path);
        static_cast<QDialog*>(dialog)->accept(); // the file dialog's own accept checks the name
    });

    QCOMPARE(FileDialogs::getSaveFileName(nullptr, {}, "doc_12.jpg"), path);
    QCOMPARE(proposed.size(), 1);
    // Only the file name is compared, since the dialog resolves the proposed name against its
    // current folder.
    QCOMPARE(QFileInfo(proposed.first()).fileName(), QString("doc_12.jpg"));
    QVERIFY(!asksBeforeReplacing);
}

// The queued text answers the first call, and the queued cancel gives the second no value. Both
// calls are still recorded with title, label and initial text.
void tst_InputSeams::promptTakesQueuedAnswers() {
    TextPrompt::TestHook prompts;
    prompts.queueText("Analítica de control");
    prompts.queueCancel();
    const QString title = "Adjuntar Documento Médico (RGPD)";
    const QString label = "Descripción del documento para la Historia #1042:";

    QCOMPARE(TextPrompt::getText(nullptr, title, label, "analitica.pdf"),
             std::optional<QString>("Analítica de control"));
    QCOMPARE(TextPrompt::getText(nullptr, title, label, "eco.jpg"), std::nullopt);

    QCOMPARE(prompts.requests().size(), 2);
    QCOMPARE(prompts.requests()[1].title, title);
    QCOMPARE(prompts.requests()[1].label, label);
    QCOMPARE(prompts.requests()[1].initialText, QString("eco.jpg"));
}

// The text is edited in both rows, so the cancelled row checks that a rejected prompt gives no
// value even after its text changed.
void tst_InputSeams::realPromptGivesTextOrNothing_data() {
    QTest::addColumn<bool>("confirm");
    QTest::addColumn<std::optional<QString>>("expected");
    QTest::newRow("confirmed") << true << std::optional<QString>("eco.jpg revisada");
    QTest::newRow("cancelled") << false << std::optional<QString>();
}

void tst_InputSeams::realPromptGivesTextOrNothing() {
    QFETCH(bool, confirm);
    QFETCH(std::optional<QString>, expected);
    QString shownTitle, shownLabel, initial;
    answerNextModal<QInputDialog>([&](QInputDialog* dialog) {
        shownTitle = dialog->windowTitle();
        shownLabel = dialog->labelText();
        initial = dialog->textValue();
        // Appending proves the prompt started with the initial text and returns the edited value
        // on accept: "eco.jpg" becomes "eco.jpg revisada".
        dialog->setTextValue(initial + " revisada");
        confirm ? dialog->accept() : dialog->reject();
    });

    QCOMPARE(TextPrompt::getText(nullptr, "Título", "Descripción:", "eco.jpg"), expected);
    QCOMPARE(shownTitle, QString("Título"));
    QCOMPARE(shownLabel, QString("Descripción:"));
    QCOMPARE(initial, QString("eco.jpg"));
}

QTEST_MAIN(tst_InputSeams)
#include "tst_InputSeams.moc"
