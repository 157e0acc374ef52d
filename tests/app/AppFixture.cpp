/*
 * Gives each test a run of the program inside the test process. SetUp swaps the global Application
 * for one of the test's own and points the program folder, LAN root and print log at temporary
 * places; TearDown restores Application once the workers have been waited for and the windows are
 * freed. In between, a test starts the whole program or just its main window, answers the login
 * and drives the windows through their own handlers. Other helpers go around the windows, straight
 * to the databases, settings file and print log, to prepare a state or to check what was written.
 */
#include "AppFixture.h"
#include "Gbk.h"
#include "IniFiles.h"
#include "Program.h"
#include "ProgramDir.h"
#include "StartUpdateCheck.h"
#include "TForm1.h"
#include "TForm10.h"
#include "TForm11.h"
#include "TForm12.h"
#include "TForm13.h"
#include "TForm14.h"
#include "TForm15.h"
#include "TForm16.h"
#include "TForm17.h"
#include "TForm18.h"
#include "TForm19.h"
#include "TForm2.h"
#include "TForm20.h"
#include "TForm21.h"
#include "TForm22.h"
#include "TForm24.h"
#include "TForm27.h"
#include "TForm28.h"
#include "TForm29.h"
#include "TForm3.h"
#include "TForm30.h"
#include "TForm31.h"
#include "TForm4.h"
#include "TForm5.h"
#include "TForm6.h"
#include "TForm7.h"
#include "TForm8.h"
#include "TForm9.h"
#include "TFormqr.h"
#include "Gbk.h"
#include "IniFiles.h"
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <sqlite3.h>
#include "TestTime.h"
#include "Workers.h"

void AppTest::SetUp()
{
    savedApplication_ = Application;
    app_ = std::make_unique<TApplication>();
    Application = app_.get();
    Application->SetTitle(QStringLiteral("Tessaly"));
    SetExceptionHandler(showExceptionDialog);
    // Unanswered dialogs are gathered here and judged in TearDown, so a test that sets
    // collectUnexpectedDialogs can look at them itself.
    savedReporter_ = DialogScript::SetUnexpectedReporter([this](const DialogRecord& r) { unexpectedDialogs << r.text; });
    Screen->SetSize(1920, 1080);
    Screen->SetPixelsPerInch(96);
    setExeDirOverride(dir.path());
    qputenv("TESSALY_LAN_ROOT", QFile::encodeName(lan.path()));
    // printCalls() reads this same file, so the two names must agree.
    qputenv("TESS_FAKE_PRINT_LOG", QFile::encodeName(file(QStringLiteral("print-calls.log"))));
    installPrintLibrary(QStringLiteral(FAKE_PRINT_LIBRARY));
}

void AppTest::TearDown()
{
    // A worker a failed test left running still reports to the windows: they stay until
    // it has ended, so that it never reaches the next test's freed ones.
    const QDeadlineTimer workersEnd(ceilingMs(60000));
    // Events must keep running while waiting, or what the workers report would not be delivered.
    // The loop also ends when the program has terminated, or at the deadline.
    while (RunningWorker::count() > 0 && !Application->Terminated() && !workersEnd.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    EXPECT_FALSE(RunningWorker::count() > 0 && !Application->Terminated()) << "a worker outlives the test";
    // An ended program's workers stop at their next step, as the program's end waits for them.
    if (Application->Terminated()) RunningWorker::waitForAll();
    // The windows go while Application still points to the test's own object; the saved one comes
    // back only afterwards.
    freeWindows();
    // Both live outside the fixture, so a value left here would reach the next test.
    filterWordsChanged = 0;
    itemFormatChanged = 0;
    Application = savedApplication_;
    setWindowCreatedHook({});
    setExeDirOverride(QString());
    Screen->SetSize(0, 0);
    Screen->SetPixelsPerInch(0);
    // The reporter set in SetUp holds `this`, so it must not outlast the fixture.
    DialogScript::SetUnexpectedReporter(savedReporter_);
    if (!collectUnexpectedDialogs) {
        EXPECT_TRUE(unexpectedDialogs.isEmpty()) << qPrintable(unexpectedDialogs.join(" | "));
    }
}

// Deleting the application leaves the global form pointers as they were, so each is cleared by
// hand. Code such as typeTotal() takes a null pointer to mean that the window does not exist yet.
// A new global form needs its line here too.
void AppTest::freeWindows()
{
    app_.reset();  // frees every window
    Form1 = nullptr; Form2 = nullptr; Form3 = nullptr; Form4 = nullptr; Form5 = nullptr; Form6 = nullptr;
    Form7 = nullptr; Form8 = nullptr; Form9 = nullptr; Form10 = nullptr; Form11 = nullptr; Form12 = nullptr;
    Form13 = nullptr; Form14 = nullptr; Form15 = nullptr; Form16 = nullptr; Form17 = nullptr; Form18 = nullptr;
    Form19 = nullptr; Form20 = nullptr; Form21 = nullptr; Form22 = nullptr; Form24 = nullptr; Form27 = nullptr;
    Form28 = nullptr; Form29 = nullptr; Form30 = nullptr; Form31 = nullptr; Formqr = nullptr;
}

void AppTest::startAgain()
{
    // Stops before anything is freed, as a running worker could still report to the windows. The
    // folder, screen and print log from SetUp stay in force for the second run.
    ASSERT_EQ(RunningWorker::count(), 0) << "the program ended with a worker running";
    freeWindows();
    app_ = std::make_unique<TApplication>();
    Application = app_.get();
    Application->SetTitle(QStringLiteral("Tessaly"));
    startProgram();
}

void AppTest::startProgram()
{
    showSplash();
    createWindows();
}

void AppTest::createMainWindow()
{
    showSplash();
    Application->CreateForm(Form1);
}

void AppTest::waitForStartQuestions()
{
    const QDeadlineTimer deadline(ceilingMs(60000));
    while (startQuestionsPending() && !deadline.hasExpired()) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    // Running into the deadline fails the test but does not stop it.
    EXPECT_FALSE(startQuestionsPending()) << "the start's questions were never answered";
}

void AppTest::answerLogin(DialogScript& script) { script.Modal([](TForm*) {}, mrOk); }

void AppTest::logInAs(DialogScript& script, const QString& user, const QString& password)
{
    // The texts are captured by value because the function returns before the login window comes
    // up.
    script.Modal([user, password](TForm*) {
        // Fires the timer's handler by hand instead of waiting for it, at most 50 times, so that a
        // timer that never switches itself off cannot hang the test.
        for (int ticks = 0; Form22->Timer1->Enabled() && ticks < 50; ++ticks) Form22->Timer1Timer(Form22->Timer1);
        Form15->ComboBox1->SetText(user);
        Form15->ComboBox1CloseUp(Form15->ComboBox1);
        Form15->Edit2->SetText(password);
        Form15->SpeedButton1->Click();
    }, mrCancel);
}

QStringList AppTest::printCalls() const
{
    QFile log(file(QStringLiteral("print-calls.log")));
    // No log file counts as no calls, so a test can expect an empty list without printing first.
    if (!log.open(QIODevice::ReadOnly)) return {};
    // The library gets its texts in GBK.
    return fromGbk(log.readAll()).split('\n', Qt::SkipEmptyParts);
}

void AppTest::removePrintLibrary() { QFile::remove(file(QStringLiteral("libprint.so"))); }

void AppTest::installPrintLibrary(const QString& library)
{
    // QFile::copy does not overwrite, so the library already in the folder has to go first.
    removePrintLibrary();
    ASSERT_TRUE(QFile::copy(library, file(QStringLiteral("libprint.so"))));
}

void AppTest::typeTotal(const QString& paid, const QString& postage)
{
    // After createMainWindow() this window does not exist yet, so it is made on demand.
    if (!Form10) Application->CreateForm(Form10);
    ASSERT_TRUE(Form1->MemTableEh1->Locate(QStringLiteral("orderno"), 1));
    Form1->MenuItem3Click(nullptr);   // 修改订单
    if (!postage.isEmpty()) Form10->Edit16->SetText(postage);
    Form10->Edit4->SetText(paid);
    Form10->SpeedButton8->Click();   // 确定
}

void AppTest::printWaybillsTo(const QString& queue)
{
    TIniFile rm(file(QStringLiteral("rm.dba")));
    rm.WriteString(QStringLiteral("zt01.rmf"), QStringLiteral("PrinterName"), queue);
    rm.UpdateFile();
}

// Both wait for a lock the program may still hold.
void AppTest::execSql(const QString& database, const QString& sql)
{
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(QFile::encodeName(databasePath(database)).constData(), &db), SQLITE_OK);
    sqlite3_busy_timeout(db, ceilingMs(60000));
    char* error = nullptr;
    const int rc = sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, &error);
    EXPECT_EQ(rc, SQLITE_OK) << (error ? error : "");
    // Accepts null too, which is what `error` remains when the statement succeeds.
    sqlite3_free(error);
    sqlite3_close(db);
}

void AppTest::olderOrderLayoutUpgraded()
{
    // SQLite drops one column per ALTER TABLE, hence six separate statements.
    for (const char* column : {"typedfor", "owncod", "ownother", "ownins", "ownpost", "ownpaid"})
        execSql(QStringLiteral("order.dba"), QStringLiteral("ALTER TABLE shou DROP COLUMN ") + QLatin1String(column));
    QProcess tool;
    tool.start(builtProgramDir() + QStringLiteral("update"), {QStringLiteral("3695"), file(QStringLiteral("order.dba"))});
    // Also false when the tool could not be started, so the exit code is read only after a real
    // run.
    ASSERT_TRUE(tool.waitForFinished(ceilingMs(60000)));
    ASSERT_EQ(tool.exitCode(), 0) << tool.readAllStandardError().toStdString();
}

void AppTest::takeFilesOf(const QString& folder)
{
    // Hidden files are taken along, subfolders are not. A file of the same name is replaced; one
    // that `folder` lacks stays as it is.
    for (const QFileInfo& left : QDir(folder).entryInfoList(QDir::Files | QDir::Hidden)) {
        QFile::remove(file(left.fileName()));
        ASSERT_TRUE(QFile::copy(left.filePath(), file(left.fileName()))) << left.filePath().toStdString();
    }
}

QStringList AppTest::queryColumn(const QString& database, const QString& sql) const
{
    QStringList values;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(QFile::encodeName(databasePath(database)).constData(), &db, SQLITE_OPEN_READONLY, nullptr) !=
        SQLITE_OK) {
        ADD_FAILURE() << "cannot open " << databasePath(database).toStdString();
        // A failed open can still leave a handle behind, which has to be closed as well.
        sqlite3_close(db);
        return values;
    }
    sqlite3_busy_timeout(db, ceilingMs(60000));
    sqlite3_stmt* statement = nullptr;
    const QByteArray text = sql.toUtf8();
    if (sqlite3_prepare_v2(db, text.constData(), -1, &statement, nullptr) == SQLITE_OK) {
        // A NULL value still adds an entry, a null string, so the list keeps one entry per row.
        while (sqlite3_step(statement) == SQLITE_ROW)
            values << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(statement, 0)));
    } else {
        ADD_FAILURE() << sqlite3_errmsg(db);
    }
    // The statement goes first, since sqlite3_close refuses a connection that still has one.
    sqlite3_finalize(statement);
    sqlite3_close(db);
    return values;
}

void AppTest::tickOrders(const QString& condition)
{
    // The parentheses keep an OR inside `condition` from escaping the head row test: "a or b"
    // would otherwise also match rows with another orderno. The list is read in full before the
    // first click changes anything.
    const QStringList tids = queryColumn(QStringLiteral("order.dba"),
                                         QStringLiteral("select tid from shou where orderno=1 and (") + condition + ')');
    for (const QString& tid : tids) {
        if (!Form1->MemTableEh1->Locate(QStringLiteral("tid;orderno"), QVariantList{tid, 1})) {
            ADD_FAILURE() << "not listed: " << tid.toStdString();
            continue;
        }
        // The click acts on the record Locate has just made current, so the two belong together.
        Form1->DBGridEh1CellClick(Form1->DBGridEh1->Columns()->Items(0));
    }
}

QStringList AppTest::settingsLines() const
{
    QFile settings(file(QStringLiteral("zered.dba")));
    if (!settings.open(QIODevice::ReadOnly)) return {};
    // Accepts both line endings, so files written by the program and by writeSettings() read
    // alike.
    QStringList lines = fromGbk(settings.readAll()).split(QRegularExpression(QStringLiteral("\r?\n")));
    lines.removeAll(QString());
    return lines;
}

void AppTest::writeSettings(const QString& text)
{
    QFile settings(file(QStringLiteral("zered.dba")));
    // Truncate drops the old settings, so `text` must hold everything the test needs. Line ends
    // are written as given.
    ASSERT_TRUE(settings.open(QIODevice::WriteOnly | QIODevice::Truncate));
    settings.write(toGbk(text));
}
