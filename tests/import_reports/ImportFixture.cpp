/*
 * Prepares an empty shou table and the forms an import needs, then runs the import worker to its
 * end while the test waits. SetUp has to come before runImport, which hands the worker a label of
 * Form14 and watches Form1->mergeThread. A test puts its input on disk with writeFile, imports it,
 * then reads the outcome from the database with rows and from the progress box with notice.
 */
#include "ImportFixture.h"

#include "SqlRows.h"
#include "TForm1.h"
#include "TForm14.h"
#include "TForm18.h"
#include "TestTime.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>

void ImportTest::SetUp()
{
    AppTest::SetUp();
    execSql(QStringLiteral("order.dba"), QStringLiteral("delete from shou"));
    createMainWindow();
    Application->CreateForm(Form14);
    Application->CreateForm(Form18);
    Form1->CheckBox47->SetChecked(false);
}

QString ImportTest::writeFile(const QString& name, const QByteArray& bytes)
{
    QFile f(file(name));
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
    return f.fileName();
}

void ImportTest::runImport(ImportMode mode, const QString& edit1, const QString& edit2)
{
    Form14->SetCaption(QStringLiteral("数据处理中..."));
    auto* worker = new TMyThread(true, QStringLiteral("已导入订单数量："), Form14->Label1, {mode, edit1, edit2});
    worker->Resume();
    const QDeadlineTimer deadline(ceilingMs(120000));
    // Both conditions are needed, since the merge pass can still run after the worker has ended.
    // Processing events keeps the forms responsive during the wait, and the deadline turns a hang
    // into one of the failures below.
    while ((TMyThread::running() || Form1->mergeThread) && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    ASSERT_FALSE(TMyThread::running()) << "the import did not end";
    ASSERT_EQ(Form1->mergeThread, nullptr) << "the merge pass did not end";
}

QList<QStringList> ImportTest::rows(const QString& columns, const QString& where)
{
    // The condition goes into the statement as it is, so a caller can add a clause to it, as in
    // "1=1 group by tid".
    return sqlRows(file(QStringLiteral("order.dba")), "select " + columns + " from shou where " + where + " order by id");
}

QString ImportTest::notice() const
{
    return Form14->Visible() && Form14->Button1->Visible() ? Form14->Label1->Caption() : QString();
}
