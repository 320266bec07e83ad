/*
 * Drives the main window's patients tab for UI tests. Construction signs in as practitioner 7
 * through the workstation, and Show opens the form at 1240 × 760 and waits for the window system
 * to expose it. The other methods reach controls by object name to type, click and read them, and
 * read the patient list back through the grid's model. Stored values are read straight from
 * gm_pacientes as hexadecimal, so a test compares exactly what the server holds. TakeBoxes drains
 * the message boxes recorded in FBoxes.
 */
#include "PatientsTab.h"

#include "AppFonts.h"
#include "DataGrid.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>

// With no columns only the history number is inserted; otherwise AColumns and AValues go into the
// SQL as given, so AValues must already be literals, for example from SqlText.
void AddPatient(testsupport::TestSchema& ADb, qint32 AHistoria, const QString& AColumns,
                const QString& AValues) {
    ADb.exec(AColumns.isEmpty()
                 ? QStringLiteral("INSERT INTO gm_pacientes (HISTORIA) VALUES (%1)").arg(AHistoria)
                 : QStringLiteral("INSERT INTO gm_pacientes (HISTORIA, %1) VALUES (%2, %3)")
                       .arg(AColumns, QString::number(AHistoria), AValues));
}

QString SqlText(const QString& AText) {
    if (AText.isEmpty())
        return QStringLiteral("''");
    // A hexadecimal literal with a character set needs no escaping, so quotes and accents reach
    // the server unchanged; "Ñ" becomes _utf8mb4 X'C391'.
    return QStringLiteral("_utf8mb4 X'%1'").arg(QString::fromLatin1(AText.toUtf8().toHex()));
}

PatientsTab::PatientsTab(const WorkstationOptions& AOptions) : FWorkstation(AOptions) {
    FWorkstation.SignInAs(7);
}

void PatientsTab::Show() {
    FForm.resize(1240, 760);
    FForm.show();
    if (!QTest::qWaitForWindowExposed(&FForm))
        throw std::runtime_error("the main window was never exposed");
}

QString PatientsTab::Text(const char* AEditName) {
    return Control<QLineEdit>(AEditName)->text();
}

void PatientsTab::SetText(const char* AEditName, const QString& AText) {
    Control<QLineEdit>(AEditName)->setText(AText);
}

void PatientsTab::Click(const char* AButtonName) {
    QTest::mouseClick(Control<QPushButton>(AButtonName), Qt::LeftButton);
}

DataGrid* PatientsTab::Grid() {
    return Control<DataGrid>("dbgPacientes");
}

// The first column of each row is read as the history number; a non-numeric cell gives 0.
QList<qint32> PatientsTab::Listed() {
    QList<qint32> historias;
    const QAbstractItemModel* model = Grid()->model();
    for (int row = 0; row < model->rowCount(); ++row)
        historias << model->index(row, 0).data().toInt();
    return historias;
}

QString PatientsTab::Cell(int ARow, const QString& AColumn) {
    const ResultSet* result = Grid()->Result();
    // A grid without a result and a name it does not know both give -1, which throws below.
    const int column = result ? result->ColumnIndex(AColumn) : -1;
    if (column < 0)
        throw std::runtime_error("the patient list has no column " + AColumn.toStdString());
    return Grid()->model()->index(ARow, column).data().toString();
}

void PatientsTab::Search(const QString& AText) {
    auto* box = Control<QLineEdit>("edtBuscarPaciente");
    box->clear();
    // The test library types ASCII keys only; other characters are put in as typed text.
    for (const QChar character : AText) {
        // ASCII characters go through as key presses.
        if (character.unicode() < 0x80)
            QTest::keyClick(box, char(character.unicode()));
        else
            box->insert(QString(character));
    }
    Click("btnBuscarPaciente");
}

void PatientsTab::SelectRow(int ARow) {
    DataGrid* grid = Grid();
    // The centre of the row's second cell is clicked, as a user would select the row.
    const QRect cell = grid->visualRect(grid->model()->index(ARow, 1));
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
}

namespace {

// The value of a column as bytes, through the client's hexadecimal (which survives any byte
// in the value); AExpression turns the column into the form wanted.
std::optional<QByteArray> ReadStored(testsupport::TestSchema& ADb, qint32 AHistoria,
                                     const QString& AExpression, const QString& AColumn) {
    // The second column is 1 when the value is NULL, so a NULL and an empty text stay apart.
    const QList<QStringList> rows =
        ADb.rows(QStringLiteral("SELECT HEX(%1), %2 IS NULL FROM gm_pacientes WHERE HISTORIA = %3")
                     .arg(AExpression.arg(AColumn), AColumn)
                     .arg(AHistoria));
    // Exactly one row must match; none means the history number does not exist.
    if (rows.size() != 1)
        throw std::runtime_error("no patient " + std::to_string(AHistoria));
    if (rows[0].value(1) == u"1")
        return std::nullopt;
    return QByteArray::fromHex(rows[0].value(0).toLatin1());
}

} // namespace

std::optional<QByteArray> PatientsTab::StoredBytes(qint32 AHistoria, const QString& AColumn) {
    // "%1" leaves the column as it is, so the bytes come back raw.
    return ReadStored(Db(), AHistoria, QStringLiteral("%1"), AColumn);
}

// Numbers and dates as the server writes them; texts unchanged.
std::optional<QString> PatientsTab::Stored(qint32 AHistoria, const QString& AColumn) {
    // CONCAT turns a number or date into the text the server writes, so a DATE comes back as
    // "1958-03-14".
    const std::optional<QByteArray> bytes =
        ReadStored(Db(), AHistoria, QStringLiteral("CONCAT(%1)"), AColumn);
    if (!bytes)
        return std::nullopt;
    return QString::fromUtf8(*bytes);
}

int PatientsTab::PatientCount() {
    return Db().scalar(QStringLiteral("SELECT COUNT(*) FROM gm_pacientes")).toInt();
}

QStringList PatientsTab::TakeBoxes() {
    QStringList texts;
    // The list is emptied, so the next call returns only boxes shown after this one; any kind
    // other than warning or information is labelled "error".
    while (!FBoxes.isEmpty()) {
        const MessageBoxes::Shown box = FBoxes.takeFirst();
        const char* kind = box.kind == MessageBoxes::Kind::Warning       ? "warning"
                           : box.kind == MessageBoxes::Kind::Information ? "information"
                                                                         : "error";
        texts << QStringLiteral("%1: %2").arg(QLatin1String(kind), box.text);
    }
    return texts;
}
