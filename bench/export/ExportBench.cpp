// What the seller waits for when the history's 300,000 lines are exported: the
// waybill-number sheet (导出单号, the HTML table) and the standard workbook (.xlsx from
// its template), each from the handler's call until the file is in place and named,
// with the longest the window's event loop went without a turn meanwhile (so without a
// repaint). Beside each, the same rows read through the bare SQLite C API and written
// with the same writer on one thread, without snapshot, worker or progress box.
#include "BareSqlite.h"
#include "ExportJob.h"
#include "HtmlTable.h"
#include "JetSql.h"
#include "OrderGenerator.h"
#include "Program.h"
#include "ProgramRun.h"
#include "SheetTemplate.h"
#include "Shell.h"
#include "TForm1.h"
#include "TForm14.h"
#include "TForm2.h"
#include "TForm3.h"
#include "TestPaths.h"
#include "WorkbookWriter.h"
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>
#include <benchmark/benchmark.h>

namespace {
constexpr int kLines = 300000;

TempProgramDir& programDir()
{
    static TempProgramDir dir;
    static const bool filled = [] {
        std::vector<OrderLine> lines = generateOrders(kLines);
        for (OrderLine& line : lines) {
            line.printed = true;
            line.extra.insert(QStringLiteral("printime"), line.payTime);
            line.extra.insert(QStringLiteral("outb"), 2);
        }
        insertOrders(dir.file(QStringLiteral("backup.dba")), lines);
        return true;
    }();
    (void)filled;
    return dir;
}

// The exports go to the seller's home; here one of the run's own.
QTemporaryDir& home()
{
    static QTemporaryDir dir;
    static const bool set = (qputenv("HOME", QFile::encodeName(dir.path())), true);
    (void)set;
    return dir;
}

struct Program {
    ProgramRun run{programDir().path()};

    Program()
    {
        home();
        setShellRecorder([](const ShellCall&) -> std::optional<int> { return 0; });
        showSplash();
        Application->CreateForm(Form1);
        Application->CreateForm(Form2);
        Application->CreateForm(Form3);
        Application->CreateForm(Form14);
        Form1->Show();
        Form1->PageControl1->SetActivePage(Form1->TabSheet5);
        Form1->DateTimePicker3->SetDate(StrToDate(QStringLiteral("2024-05-01")));
        Form1->ComboBox11->SetText(QStringLiteral("00"));
        Form1->DateTimePicker4->SetDate(StrToDate(QStringLiteral("2024-05-07")));
        Form1->SpeedButton31->Click();
        Form1->ADOQuery2->waitForRows();
    }
    ~Program()
    {
        Form1->DBGridEh1->Widget()->hide();
        Form1->DBGridEh3->Widget()->hide();
        setShellRecorder({});
        Form1 = nullptr;
    }
};

// The seller's whole wait for one export, the event loop served as the window's
// system would, each of its turns timed.
void runExport(benchmark::State& state, void (TForm1::*handler)(TObject*))
{
    Program program;
    const int rows = Form1->ADOQuery2->RecordCount();
    qint64 longestTurnMs = 0;
    for (auto _ : state) {
        // A window repaints between two turns of the event loop: a timer makes sure the
        // loop is asked to turn often.
        QTimer tick;
        tick.start(20);
        QElapsedTimer turn;
        turn.start();
        (Form1->*handler)(nullptr);
        longestTurnMs = qMax(longestTurnMs, turn.elapsed());
        while (exportRunning()) {
            turn.start();
            QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
            longestTurnMs = qMax(longestTurnMs, turn.elapsed());
        }
    }
    if (QDir(home().path() + QStringLiteral("/订单导出")).isEmpty()) state.SkipWithError("nothing was exported");
    state.counters["rows"] = rows;
    state.counters["longest turn ms"] = double(longestTurnMs);
}

void BM_HistoryWaybillSheetExport(benchmark::State& state) { runExport(state, &TForm1::N34Click); }
void BM_HistoryStandardWorkbookExport(benchmark::State& state) { runExport(state, &TForm1::xls1Click); }

// The history's rows, read through the bare C API; `cell` takes each row's values.
template <class Cell>
int readRows(const QStringList& columns, Cell cell)
{
    sqlite3* db = nullptr;
    check(db, sqlite3_open(QFile::encodeName(programDir().file(QStringLiteral("backup.dba"))).constData(), &db));
    jet::registerFunctions(db);
    const QByteArray sql = jet::translate(QStringLiteral("select ") + columns.join(QLatin1Char(','))
                                          + QStringLiteral(" from shou where gid<2 and printime>='2024-05-01 00:00:00' and "
                                                           "printime<='2024-05-07 23:59:59' order by printime desc"))
                               .sql;
    sqlite3_stmt* statement = nullptr;
    check(db, sqlite3_prepare_v2(db, sql.constData(), -1, &statement, nullptr));
    int rows = 0;
    while (sqlite3_step(statement) == SQLITE_ROW) {
        ++rows;
        QStringList values;
        for (int c = 0; c < columns.size(); ++c)
            values << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(statement, c)));
        cell(rows, values);
    }
    sqlite3_finalize(statement);
    sqlite3_close(db);
    return rows;
}

const QStringList sheetColumns{"订单号", "姓名", "快递单号", "printime", "sendtime", "paytime"};

void BM_BareWaybillSheetWrite(benchmark::State& state)
{
    home();
    const QString path = home().path() + QStringLiteral("/bare.xls");
    int rows = 0;
    for (auto _ : state) {
        HtmlTable table(HtmlTable::Encoding::Gbk);
        table.headingRow({{QStringLiteral("订单号"), 180}, {QStringLiteral("收件人"), 150}, {QStringLiteral("快递单号"), 180},
                          {QStringLiteral("打印时间"), 180}, {QStringLiteral("发货时间"), 180}, {QStringLiteral("创建时间"), 180}});
        const QStringList tags{HtmlTable::TextCell, HtmlTable::LeftCell, HtmlTable::TextCell,
                               HtmlTable::LeftCell, HtmlTable::LeftCell, HtmlTable::LeftCell};
        rows = readRows(sheetColumns, [&](int, const QStringList& values) { table.row(tags, values); });
        table.save(path);
    }
    state.counters["rows"] = rows;
}

void BM_BareStandardWorkbookWrite(benchmark::State& state)
{
    home();
    const QString path = home().path() + QStringLiteral("/bare.xlsx");
    int rows = 0;
    for (auto _ : state) {
        WorkbookWriter book;
        applySheetTemplate(programDir().file(QStringLiteral("booklme.xlt")), book);
        rows = readRows(sheetColumns, [&](int row, const QStringList& values) {
            for (int c = 0; c < values.size(); ++c) book.writeText(row + 1, c + 1, values[c]);
        });
        book.save(path);
    }
    state.counters["rows"] = rows;
}

BENCHMARK(BM_HistoryWaybillSheetExport)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_BareWaybillSheetWrite)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_HistoryStandardWorkbookExport)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_BareStandardWorkbookWrite)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
}  // namespace
