// The main window's lists on a practice database, timed through the program's own path: the
// user's action on the signed-in window (a button, a tab), which binds and opens the list's
// TQuery, fills the grid's ResultSetModel and runs the row-change handling of the first row.
// bench/run.sh drives it and runs the same statements through the mariadb client.
//
//   list_bench --port P [--database D] MODE
//   MODE: times N        every list N times, "time <list> <ms>" per run
//         capture        every list once between marker statements, for the server's log
//         billing-memory the invoice list's ResultSet size and the process's memory growth
//         documents-bytes the bytes the server sends for the documents list statement
//         attach MB      attach and export of an MB-megabyte file, peak memory of each

#include "DesktopFiles.h"
#include "FileDialogs.h"
#include "MessageBoxes.h"
#include "PeakMemory.h"
#include "ResultSet.h"
#include "TQuery.h"
#include "TextPrompt.h"
#include "uDMMain.h"
#include "uFrmMain.h"

#include <QApplication>
#include <QCheckBox>
#include <QDate>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QRandomGenerator>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QTemporaryDir>

#include <cstdio>
#include <fstream>
#include <functional>
#include <malloc.h>
#include <memory>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// Every failed check ends here: the message goes to standard error with the program's prefix and
// the process exits with status 1, so no caller ever sees this return.
[[noreturn]] void Fail(const QString& AText) {
    std::fprintf(stderr, "list_bench: %s\n", qPrintable(AText));
    std::exit(1);
}

// One value of a one-row statement run on the program's connection; the column is V and
// ANumber, if any, is bound to :n.
QString Scalar(const QString& ASql, std::optional<qint64> ANumber = std::nullopt) {
    // Runs on the global data module's connection, so it may only be called once main has set
    // dmMain; the bound number is narrowed to 32 bits before binding.
    TQuery query(dmMain->FDConn);
    query.SetSQL(ASql);
    if (ANumber)
        query.ParamByName(QStringLiteral("n")).SetInteger(qint32(*ANumber));
    query.Open();
    // No row gives an empty string, which the Bench constructor treats as missing data.
    return query.Eof() ? QString() : query.FieldByName(QStringLiteral("V")).AsString();
}

// Text that does not parse as a number, such as an empty string, converts to 0.
qint64 Number(const QString& ASql) {
    return Scalar(ASql).toLongLong();
}

// For statements without a result set; the statement must use :n, which gets ANumber narrowed to
// 32 bits.
void Execute(const QString& ASql, qint64 ANumber) {
    TQuery query(dmMain->FDConn);
    query.SetSQL(ASql);
    query.ParamByName(QStringLiteral("n")).SetInteger(qint32(ANumber));
    query.ExecSQL();
}

// A statement the server's log shows between the work of two lists.
void Marker(const QString& AText) {
    TQuery query(dmMain->FDConn);
    query.SetSQL(QStringLiteral("SELECT :m AS V"));
    // The begin or end prefix plus the list's name makes each marker distinct, so the log lines
    // between a matching pair belong to one list.
    query.ParamByName(QStringLiteral("m")).SetText(QStringLiteral("list-bench ") + AText);
    query.Open();
}

// Linux only: reads the resident set size from the VmRSS line of /proc/self/status, e.g. "VmRSS:
// 20480 kB" gives 20480; -1 when the file or the line is missing.
long ResidentKilobytes() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        // rfind from position 0 can only match at the start, so this is a prefix test; the six
        // characters of the label are then skipped and the first number is read.
        if (line.rfind("VmRSS:", 0) == 0) {
            std::istringstream value(line.substr(6));
            long kilobytes = -1;
            value >> kilobytes;
            return kilobytes;
        }
    }
    return -1;
}

// One list's steps, kept apart so that the clock in Times covers only Act while Prepare sets up
// the tab and its fields.
struct List {
    QString Name;
    std::function<void()> Prepare; // brings the window to where the user acts; not timed
    std::function<void()> Act;     // the user's action; timed
};

// Drives the real main window through its named child controls: the constructor fetches search
// values from the database, Lists builds the steps, and main calls one mode method per run.
class Bench {
public:
    explicit Bench(TfrmMain& AWindow) : FWindow(AWindow) {
        // Kept for Enter, which compares and sets the current page of this tab widget.
        FPages = Find<QTabWidget>("pgcMain");
        // Search values taken from the practice itself, so that every search finds rows.
        FHistoria = Number(QStringLiteral("SELECT HISTORIA AS V FROM gm_visitas ORDER BY ID "
                                          "DESC LIMIT 1"));
        // The identity number and surname come from the same patient as FHistoria, the record on
        // the visit with the highest ID.
        FDni = Scalar(QStringLiteral("SELECT DNI AS V FROM gm_pacientes WHERE HISTORIA = :n"),
                      FHistoria);
        FSurname = Scalar(QStringLiteral("SELECT APP1 AS V FROM gm_pacientes WHERE HISTORIA = :n"),
                          FHistoria);
        // One month before the latest appointment date, formatted as the year and the month joined
        // by a hyphen, used as the agenda's search text.
        FMonth = Scalar(QStringLiteral("SELECT DATE_FORMAT(MAX(FECHA) - INTERVAL 1 MONTH, "
                                       "'%Y-%m') AS V FROM gm_apuntes"));
        // An empty value means a lookup found no row or an empty column; the run stops instead of
        // timing searches built from it.
        if (FDni.isEmpty() || FSurname.isEmpty() || FMonth.isEmpty())
            Fail(QStringLiteral("the practice holds no patients, visits or appointments"));
    }

    // Builds the lists in a fixed order, three patient searches, two visit lists, two agenda
    // lists, documents, billing and two audit lists, so every run of Times and Capture visits them
    // in the same sequence.
    std::vector<List> Lists() {
        std::vector<List> lists;
        // Each patient list types its search text in Prepare and only clicks the search button in
        // Act; ASearch is captured by value because the returned List outlives this call.
        const auto patients = [this](const QString& AName, const QString& ASearch) {
            return List{AName,
                        [this, ASearch] {
                            Enter("tsPacientes");
                            Find<QLineEdit>("edtBuscarPaciente")->setText(ASearch);
                        },
                        [this] { Find<QPushButton>("btnBuscarPaciente")->click(); }};
        };
        lists.push_back(patients(QStringLiteral("pacientes-vacio"), QString()));
        // The first five characters of the surname, a partial name, or the whole surname when it
        // is shorter.
        lists.push_back(patients(QStringLiteral("pacientes-nombre"), FSurname.left(5)));
        lists.push_back(patients(QStringLiteral("pacientes-dni"), FDni));
        // With AOnePatient, Prepare first makes the latest visit's patient current through a
        // search, which is not timed.
        const auto visits = [this](const QString& AName, bool AOnePatient) {
            return List{AName,
                        [this, AOnePatient] {
                            if (AOnePatient)
                                SelectPatient();
                            Enter("tsHistoria");
                            auto* only = Find<QCheckBox>("chkSoloPacienteActualVis");
                            // The check box's signals are blocked while it is set and until
                            // Prepare returns, so nothing connected to them loads the list before
                            // the timed click.
                            const QSignalBlocker quiet(only);
                            only->setChecked(AOnePatient);
                            Find<QLineEdit>("edtBuscarVisita")->clear();
                        },
                        [this] { Find<QPushButton>("btnFiltrarVisitas")->click(); }};
        };
        lists.push_back(visits(QStringLiteral("visitas-todas"), false));
        lists.push_back(visits(QStringLiteral("visitas-paciente"), true));
        const auto agenda = [this](const QString& AName, const QString& ASearch) {
            return List{AName,
                        [this, ASearch] {
                            Enter("tsAgenda");
                            Find<QLineEdit>("edtBuscarCita")->setText(ASearch);
                        },
                        [this] { Find<QPushButton>("btnFiltrarCitas")->click(); }};
        };
        lists.push_back(agenda(QStringLiteral("agenda-vacia"), QString()));
        lists.push_back(agenda(QStringLiteral("agenda-mes"), FMonth));
        // Documents of every patient with an empty search field, the check box again set under a
        // signal blocker.
        lists.push_back(List{QStringLiteral("documentos"),
                             [this] {
                                 Enter("tsDocumentos");
                                 auto* only = Find<QCheckBox>("chkSoloPacienteActualDoc");
                                 const QSignalBlocker quiet(only);
                                 only->setChecked(false);
                                 Find<QLineEdit>("edtBuscarDoc")->clear();
                             },
                             [this] { Find<QPushButton>("btnFiltrarDocs")->click(); }});
        // Prepare moves to the patients tab because Enter does nothing when the tab is already
        // current; this way the timed step is always a real tab change that loads the invoices.
        lists.push_back(List{QStringLiteral("facturacion"), [this] { Enter("tsPacientes"); },
                             [this] { Enter("tsFacturacion"); }});
        const auto audit = [this](const QString& AName, const QString& ASearch) {
            return List{AName,
                        [this, ASearch] {
                            Enter("tsAuditoria");
                            Find<QLineEdit>("edtBuscarAuditoria")->setText(ASearch);
                        },
                        [this] { Find<QPushButton>("btnFiltrarAuditoria")->click(); }};
        };
        lists.push_back(audit(QStringLiteral("auditoria-vacia"), QString()));
        // The whole surname is the audit search text.
        lists.push_back(audit(QStringLiteral("auditoria-texto"), FSurname));
        return lists;
    }

    // Runs every list ARuns times in list order, printing one line per run as "time <name>
    // <milliseconds>".
    void Times(int ARuns) {
        const std::vector<List> lists = Lists();
        for (int run = 0; run < ARuns; ++run) {
            for (const List& list : lists) {
                list.Prepare();
                // Draining pending events here keeps work that Prepare queued out of the timed
                // span.
                QApplication::processEvents();
                QElapsedTimer clock;
                clock.start();
                list.Act();
                // Nanoseconds to milliseconds with fractions, e.g. 12345678 ns prints 12.346.
                const double ms = double(clock.nsecsElapsed()) / 1e6;
                std::printf("time %s %.3f\n", qPrintable(list.Name), ms);
                // Flushed per line so a reader on a pipe sees each timing as it is taken.
                std::fflush(stdout);
                // Events posted by the action are handled before the next list's Prepare.
                QApplication::processEvents();
            }
        }
    }

    // One pass without timing: the markers bracket only Act, so statements issued in Prepare, such
    // as the patient selection, fall outside each begin and end pair.
    void Capture() {
        for (const List& list : Lists()) {
            list.Prepare();
            Marker(QStringLiteral("begin ") + list.Name);
            list.Act();
            Marker(QStringLiteral("end ") + list.Name);
        }
    }

    void BillingMemory() {
        // Starting from the patients tab makes the later Enter a real tab change that loads the
        // invoices.
        Enter("tsPacientes");
        QApplication::processEvents();
        // Returns freed heap memory to the system first, so the resident baseline does not include
        // memory held from earlier work.
        malloc_trim(0);
        const long before = ResidentKilobytes();
        // When peakMegabytesOf gives no value, peak_delta_bytes is printed as -1.
        std::optional<double> peak = peakMegabytesOf([this] { Enter("tsFacturacion"); });
        const long after = ResidentKilobytes();
        // The query is found by name among the window's children; a null result set means the list
        // was never opened.
        const auto result = Find<TQuery>("qryFacturas")->Result();
        if (!result)
            Fail(QStringLiteral("the invoice list did not open"));
        // Resident growth is measured in kilobytes and printed in bytes, e.g. 2048 kB prints
        // 2097152.
        std::printf("rows %d\nresultset_bytes %lld\nrss_delta_bytes %lld\npeak_delta_bytes %lld\n",
                    Find<TQuery>("qryFacturas")->RecordCount(), qint64(result->MemoryBytes()),
                    qint64(after - before) * 1024, peak ? qint64(*peak * 1024 * 1024) : -1);
    }

    // The documents list statement as the tab binds it with nothing typed, on the program's
    // connection; the status query's own reply is measured and taken off.
    void DocumentsBytes() {
        Enter("tsDocumentos");
        const QString sent = QStringLiteral("SELECT VARIABLE_VALUE AS V FROM "
                                            "information_schema.SESSION_STATUS WHERE "
                                            "VARIABLE_NAME = 'BYTES_SENT'");
        // Two back-to-back reads of the session's sent-byte counter; their difference is what the
        // server sends for one such status query.
        const qint64 first = Number(sent);
        const qint64 second = Number(sent);
        const qint64 overhead = second - first;
        TQuery list(dmMain->FDConn);
        // The SQL text is copied from the window's own documents query, so the measured statement
        // is the one the tab runs.
        list.SetSQL(Find<TQuery>("qryDocumentos")->SQL());
        list.ParamByName(QStringLiteral("solo_pac")).SetInteger(0);
        list.ParamByName(QStringLiteral("hist")).SetInteger(0);
        TdmMain::SetParamString(list.ParamByName(QStringLiteral("f")), QString());
        TdmMain::SetParamString(list.ParamByName(QStringLiteral("lf")), QStringLiteral("%%"));
        // The read after Open also counts the reply to this read, so one status reply is taken
        // off: first 1000 and second 1100 give an overhead of 100, and then before 5000 and after
        // 9100 give 4000 bytes for the list.
        const qint64 before = Number(sent);
        list.Open();
        const qint64 after = Number(sent);
        // The document count is read after the last counter read, so its own reply is not in the
        // figure.
        std::printf("rows %d\ndocuments %lld\nbytes_sent %lld\n", list.RecordCount(),
                    Number(QStringLiteral("SELECT COUNT(*) AS V FROM gd_documentos")),
                    after - before - overhead);
    }

    // Attach then export of a file of AMegabytes, each step's peak resident growth over the
    // file's size; the rows it writes are removed afterwards.
    void Attach(int AMegabytes) {
        // Makes a patient current and opens the documents tab, where the attach and export buttons
        // are clicked below.
        SelectPatient();
        Enter("tsDocumentos");
        // Both files live in a temporary directory that is removed when this object goes out of
        // scope.
        QTemporaryDir files;
        const QString source = files.filePath(QStringLiteral("estudio.bin"));
        const QString target = files.filePath(QStringLiteral("copia.bin"));
        // Megabytes are binary here: 50 gives 52428800 bytes.
        const qint64 size = qint64(AMegabytes) * 1024 * 1024;
        {
            // The buffer exists only inside this block, so it is released before the peaks are
            // measured; fillRange writes size / 4 random 32-bit words, which covers the whole
            // buffer because size is a multiple of four, and the fixed seed gives the same file on
            // every run.
            QByteArray content(size, Qt::Uninitialized);
            QRandomGenerator generator(20261212);
            generator.fillRange(reinterpret_cast<quint32*>(content.data()), size / 4);
            QFile file(source);
            if (!file.open(QIODevice::WriteOnly) || file.write(content) != size)
                Fail(QStringLiteral("cannot write %1").arg(source));
        }
        // The highest IDs before the attach; rows above them are the ones this run adds, and they
        // are deleted below.
        const qint64 lastDocument =
            Number(QStringLiteral("SELECT MAX(ID) AS V FROM gd_documentos"));
        const qint64 lastAudit = Number(QStringLiteral("SELECT MAX(ID) AS V FROM gl_tabla"));
        // The hooks stay alive until the function returns; the two file names are queued in the
        // order the clicks ask for them, the source for the attach and the target for the export,
        // and one text is queued for the prompt.
        FileDialogs::TestHook dialogs;
        dialogs.queueFileName(source);
        dialogs.queueFileName(target);
        TextPrompt::TestHook prompt;
        prompt.queueText(QStringLiteral("Estudio de prueba de rendimiento"));
        DesktopFiles::TestHook desktop;
        // Records every message box shown during the clicks; any one of them stops the run below.
        MessageBoxes::TestHook boxes;
        const std::optional<double> attach =
            peakMegabytesOf([this] { Find<QPushButton>("btnAdjuntarDoc")->click(); });
        const std::optional<double> exported =
            peakMegabytesOf([this] { Find<QPushButton>("btnExportarDoc")->click(); });
        // Only the size is compared with the attached file.
        const bool sameSize = QFileInfo(target).size() == size;
        // The added rows are deleted before any of the checks below can stop the process, so a
        // failed run leaves no new document or audit rows behind.
        Execute(QStringLiteral("DELETE FROM gd_documentos WHERE ID > :n"), lastDocument);
        Execute(QStringLiteral("DELETE FROM gl_tabla WHERE ID > :n"), lastAudit);
        if (!boxes.isEmpty())
            Fail(QStringLiteral("a message box: ") + boxes.shown().first().text);
        if (!sameSize)
            Fail(QStringLiteral("the exported file is not the attached one"));
        if (!attach || !exported)
            Fail(QStringLiteral("the kernel's memory high-water mark cannot be reset here"));
        // The copies figure is the peak growth over the file size, e.g. a 150 MB peak for a 50 MB
        // file prints 3.00.
        const double megabytes = double(AMegabytes);
        std::printf("file_mb %d\nattach_peak_mb %.1f\nattach_copies %.2f\nexport_peak_mb "
                    "%.1f\nexport_copies %.2f\n",
                    AMegabytes, *attach, *attach / megabytes, *exported, *exported / megabytes);
    }

private:
    // findChild searches the window's whole child tree by object name; a missing name stops the
    // run and prints that name instead of returning null.
    template <typename T> T* Find(const char* AName) const {
        T* child = FWindow.findChild<T*>(QLatin1String(AName));
        if (!child)
            Fail(QStringLiteral("no control named ") + QLatin1String(AName));
        return child;
    }

    // Selects the tab as the user does; its entry loads what it shows.
    void Enter(const char* ATab) const {
        QWidget* sheet = Find<QWidget>(ATab);
        // The page that is already current is not set again, so callers that need a reload move to
        // another tab first.
        if (FPages->currentWidget() != sheet)
            FPages->setCurrentWidget(sheet);
    }

    // Makes the patient of the latest visit current through the patient search.
    void SelectPatient() const {
        Enter("tsPacientes");
        // The search uses the record number as text, through the same button the patient lists
        // time.
        Find<QLineEdit>("edtBuscarPaciente")->setText(QString::number(FHistoria));
        Find<QPushButton>("btnBuscarPaciente")->click();
    }

    TfrmMain& FWindow;
    QTabWidget* FPages = nullptr;
    qint64 FHistoria = 0;
    QString FDni;
    QString FSurname;
    QString FMonth;
};

} // namespace

int main(int argc, char* argv[]) {
    // Defaults to the offscreen platform so the window needs no display, unless the caller has
    // chosen a platform.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QStringList args = QApplication::arguments().mid(1);
    QString database = QStringLiteral("merolan");
    qint32 port = 0;
    // Options come as "--name value" pairs before the mode; e.g. "--port 3307 times 5" sets the
    // port and leaves the mode "times" with its argument "5".
    while (args.size() >= 2 && args.first().startsWith(QLatin1String("--"))) {
        const QString option = args.takeFirst();
        const QString value = args.takeFirst();
        if (option == QLatin1String("--port"))
            port = value.toInt();
        else if (option == QLatin1String("--database"))
            database = value;
        else
            Fail(QStringLiteral("unknown option ") + option);
    }
    // The port is required and must be positive; the mode is the first word left after the
    // options.
    if (port <= 0 || args.isEmpty())
        Fail(QStringLiteral("usage: list_bench --port P [--database D] "
                            "times N|capture|billing-memory|documents-bytes|attach MB"));

    // A configuration directory and a base directory of its own: the user's are not touched.
    QTemporaryDir work;
    // Set before the data module is built, so the configuration it saves below is written under
    // the temporary directory.
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(work.filePath(QStringLiteral("config"))));
    QDir(work.path()).mkpath(QStringLiteral("app"));
    DataModuleEnvironment environment;
    environment.BaseDir = work.filePath(QStringLiteral("app"));
    TdmMain module(environment);
    // The helper functions run on dmMain's connection, so it points at this module for the rest of
    // main and is cleared before the module is destroyed.
    dmMain = &module;
    TDBConnectionConfig config = module.Config();
    config.Host = QStringLiteral("127.0.0.1");
    config.Port = port;
    config.Database = database;
    config.Username = QStringLiteral("root");
    // Connects as root with an empty password on the loopback address, to the default database
    // unless --database names another.
    config.Password.clear();
    module.SaveAndApplyConfig(config);
    QString error;
    if (!module.ConnectDatabase(error))
        Fail(QStringLiteral("cannot connect: ") + error);

    // Signed in as the first active practitioner.
    const qint32 doctor =
        qint32(Number(QStringLiteral("SELECT MIN(ID) AS V FROM gm_medicos WHERE ACTIVO = 'S'")));
    module.SetCurrentDoctorID(doctor);
    module.SetCurrentDoctorName(
        Scalar(QStringLiteral("SELECT NOMBRE AS V FROM gm_medicos WHERE ID = :n"), doctor));
    module.TouchActivity();

    int status = 0;
    {
        // The window lives in this block, so it is destroyed before dmMain is cleared and the
        // module goes out of scope.
        TfrmMain window;
        window.show();
        QApplication::processEvents();
        Bench bench(window);
        const QString mode = args.first();
        // Without a number after the mode, times runs three rounds and attach uses 50 MB.
        if (mode == QLatin1String("times"))
            bench.Times(args.value(1, QStringLiteral("3")).toInt());
        else if (mode == QLatin1String("capture"))
            bench.Capture();
        else if (mode == QLatin1String("billing-memory"))
            bench.BillingMemory();
        else if (mode == QLatin1String("documents-bytes"))
            bench.DocumentsBytes();
        else if (mode == QLatin1String("attach"))
            bench.Attach(args.value(1, QStringLiteral("50")).toInt());
        else
            status = 2;
    }
    dmMain = nullptr;
    // An unknown mode is reported only after the window is gone, and Fail then exits with status
    // 1.
    if (status)
        Fail(QStringLiteral("unknown mode ") + args.first());
    return 0;
}
