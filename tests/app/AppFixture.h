#pragma once
// Each test runs the program in a fresh copy of the program folder, with an
// application object of its own, a pinned screen (1920 x 1080 at 96 dpi), an empty
// LAN root, and the recording print library in place of the real one. A dialog that
// no script answers fails the test unless the test collects them.
#include "DialogScript.h"
#include "Forms.h"
#include "TestPaths.h"
#include <QStringList>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

class AppTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // As the program starts: the splash, then every window. The script must hold the
    // login's answer (answerLogin) where the login comes.
    void startProgram();
    // The program ended (its windows freed, every worker ended) and started again on the
    // same folder; the script must hold the login's answer.
    void startAgain();
    // The splash and the main window only.
    void createMainWindow();
    static void answerLogin(DialogScript& script);
    // Runs the events until the start's questions to the download host and the relay
    // (sent in the background, StartUpdateCheck.h) have been answered.
    static void waitForStartQuestions();
    // The login's answer as the seller gives it: the user chosen in the login window, the
    // password typed and 登录 pressed.
    static void logInAs(DialogScript& script, const QString& user, const QString& password);

    QString file(const QString& name) const { return dir.file(name); }
    QString lanRoot() const { return lan.path() + '/'; }
    // What the print library was called with, one line per call.
    QStringList printCalls() const;
    void removePrintLibrary();
    void installPrintLibrary(const QString& library);
    // 修改订单 on the first listed order (or parcel) as the seller edits it: `paid` typed as
    // its total, and `postage` when given, then 确定.
    void typeTotal(const QString& paid, const QString& postage = {});
    // The waybill template zt01.rmf prints to `queue`, as the printer setup stores it.
    void printWaybillsTo(const QString& queue);
    // Runs one statement on a database: a file of the program folder, or an absolute path.
    void execSql(const QString& database, const QString& sql);
    // The order database as a build before the own-money columns left it, brought up to
    // date by the upgrade tool as the program starts it (the tool must be built).
    void olderOrderLayoutUpgraded();
    // The first column of every row of a statement on a database (as for execSql), as text.
    QStringList queryColumn(const QString& database, const QString& sql) const;
    QString queryValue(const QString& database, const QString& sql) const { return queryColumn(database, sql).value(0); }
    // Clicks the tick cell of each listed order whose head row meets `condition` (SQL on
    // shou), one by one as the seller does: a tick shown in the grid is taken off, any
    // other set. A matching order the list does not show fails the test.
    void tickOrders(const QString& condition);
    // Every file a run of the program left in its folder `folder` (one that was killed:
    // the databases with their journals, the notes for the next start), in place of this
    // test's own, as the next start on that folder finds them.
    void takeFilesOf(const QString& folder);
    // The settings file zered.dba, as lines without the empty ones; and written whole.
    QStringList settingsLines() const;
    void writeSettings(const QString& text);

    TempProgramDir dir;
    QTemporaryDir lan;
    QStringList unexpectedDialogs;
    bool collectUnexpectedDialogs = false;

private:
    void freeWindows();
    QString databasePath(const QString& database) const
    {
        return database.startsWith('/') ? database : file(database);
    }

    std::unique_ptr<TApplication> app_;
    TApplication* savedApplication_ = nullptr;
    DialogScript::Reporter savedReporter_;
};
