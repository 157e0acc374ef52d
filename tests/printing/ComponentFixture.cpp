/*
 * Builds and dismantles the surroundings of each print component test, with helpers to run SQL and
 * wait on events. SetUp swaps in a fresh global Application, points the program folder at the
 * temporary directory and opens orders, the connection both SQL helpers share. TearDown undoes
 * these global changes.
 */
#include "ComponentFixture.h"
#include "PrintComponent.h"
#include "PrintTask.h"
#include "ProgramDir.h"
#include "Registry.h"
#include "TADODataSet.h"
#include "TField.h"
#include "TestTime.h"
#include <QDir>
#include <QTest>

void ComponentTest::SetUp()
{
    savedApplication_ = Application;
    app_ = std::make_unique<TApplication>();
    Application = app_.get();
    setExeDirOverride(dir.path());
    // The lambda captures this and appends to shellCalls, so TearDown must clear it before the
    // fixture is destroyed.
    setShellRecorder([this](const ShellCall& call) -> std::optional<int> {
        shellCalls << call;
        return 0;
    });
    QDir().mkpath(componentFolder());
    installComponent(componentFolder() + QStringLiteral("CNPrintClient.exe"));
    orders.SetConnectionString(QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=") + dir.file(QStringLiteral("order.dba"))
                               + QStringLiteral(";Jet OLEDB:Database Password="));
    orders.Open();
}

void ComponentTest::TearDown()
{
    orders.Close();
    setShellRecorder({});
    setExeDirOverride(QString());
    app_.reset();
    Application = savedApplication_;
}

void ComponentTest::installComponent(const QString& programPath)
{
    // A failed assertion leaves only this helper; the caller runs on.
    ASSERT_TRUE(RegWriteString(HKEY_LOCAL_MACHINE, QLatin1String(PrintComponent::appPathsKey), QString(), programPath));
}

void ComponentTest::execSql(const QString& sql)
{
    TADOQuery q;
    q.SetConnection(&orders);
    q.SQL()->Add(sql);
    q.ExecSQL();
}

QStringList ComponentTest::column(const QString& sql)
{
    TADOQuery q;
    q.SetConnection(&orders);
    q.SQL()->Add(sql);
    q.Open();
    QStringList values;
    for (; !q.Eof(); q.Next()) {
        QStringList cells;
        for (int i = 0; i < q.FieldCount(); ++i)
            cells << q.Fields(i)->AsString();
        // A row holding T2 and 5 becomes "T2|5"; no rows give an empty list.
        values << cells.join(QLatin1Char('|'));
    }
    return values;
}

bool ComponentTest::waitFor(const std::function<bool()>& done, int ms)
{
    // Returns once done holds, so a long limit costs time only on failure.
    return QTest::qWaitFor(done, ceilingMs(ms));
}
