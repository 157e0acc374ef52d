#include "DatabaseTrouble.h"
#include "DatabaseNotice.h"
#include "Dialogs.h"
#include "DatabaseFailure.h"
#include "FileCheck.h"
#include <QFileInfo>
#include "TForm1.h"
#include "TForm14.h"
#include "TForm3.h"
#include "TForm30.h"

namespace {
// The busy boxes of the road that failed ("正在查询,请稍等...", "正在处理，请稍等...",
// "数据处理中...") stood over or under the notice until the seller answered, as if the
// road were still at work. The start tells of its databases before they are made.
// `doneElsewhere`: what the road did outside the databases before it met them, which
// stays done, over the notice.
void tell(const QString& text, const QString& doneElsewhere)
{
    for (TForm* busy : {static_cast<TForm*>(Form3), static_cast<TForm*>(Form14), static_cast<TForm*>(Form30)})
        if (busy) busy->Hide();
    ShowMessage(leftDoneFirst(text, doneElsewhere));
}

}

namespace {
void tellArchiveUnusable(ArchiveTrouble trouble, const QString& doneElsewhere)
{
    const QString file = Form1->ADOConnection1->DatabaseFile();
    const bool leftDone = !doneElsewhere.isEmpty();
    QString what, todo;
    switch (trouble) {
    case ArchiveTrouble::Damaged:
        what = QStringLiteral("历史订单数据库文件已损坏，无法打开：%1").arg(file);
        todo = damagedDatabaseTodo();
        break;
    case ArchiveTrouble::Held:
        what = archiveHeldText(file);
        todo = heldDatabaseTodo(leftDone);
        break;
    case ArchiveTrouble::Missing:
        what = QStringLiteral("找不到历史订单数据库文件：%1").arg(file);
        todo = QStringLiteral("请把该文件放回原处（局域网模式下在服务器的共享文件夹里）后%1。").arg(whenUsable(leftDone));
        break;
    }
    // What to do stands on a line of its own: run on after the sentence before, the box
    // broke the line between two of its characters.
    tell(what
             + QStringLiteral("\n历史订单、数据统计和商品资料（含省份列表）暂时无法使用；当前订单不受影响。\n") + todo,
         doneElsewhere);
}
}  // namespace

void tellArchiveUnusable(ArchiveTrouble trouble) { tellArchiveUnusable(trouble, QString()); }

QString archiveHeldText(const QString& file) { return QStringLiteral("历史订单数据库文件正被其他程序占用：%1").arg(file); }

namespace {
// What became of the road that met the trouble, on a line of its own in the notice, and
// what it did outside the databases, before the notice.
struct Outcome {
    QString line;
    QString doneElsewhere;
};

void tellOrderDatabaseUnusable(bool damaged, const Outcome& outcome)
{
    tell(orderDatabaseNotice(Form1->ADOConnection2->DatabaseFile(), damaged, !outcome.doneElsewhere.isEmpty(), outcome.line),
         outcome.doneElsewhere);
}

void tellArchiveDamaged(const QString& doneElsewhere)
{
    Form1->archiveDamaged = true;
    Form1->ADOConnection1->Close();
    tellArchiveUnusable(ArchiveTrouble::Damaged, doneElsewhere);
}

bool sameFile(const QString& a, const QString& b)
{
    return QFileInfo(a).canonicalFilePath() == QFileInfo(b).canonicalFilePath();
}

// The program's two files that the failing statement reached, as the engine named them;
// both where the thrower could not say.
struct Reached {
    bool archive = false;
    bool orders = false;
};

Reached reachedBy(const DatabaseTrouble& trouble)
{
    Reached reached;
    for (const QString& file : filesReached(trouble)) {
        reached.archive |= sameFile(file, Form1->ADOConnection1->DatabaseFile());
        reached.orders |= sameFile(file, Form1->ADOConnection2->DatabaseFile());
    }
    if (!reached.archive && !reached.orders) reached = {true, true};
    return reached;
}

QString namesOf(Reached files)
{
    QStringList names;
    if (files.orders) names << Form1->ADOConnection2->DatabaseFile();
    if (files.archive) names << Form1->ADOConnection1->DatabaseFile();
    return names.join(QStringLiteral("、"));
}

// Only a file the check finds damaged is named so, and only the archive found so is
// closed for the run. Damage the check cannot place (an index that does not match its
// table reads as whole pages) is the data's, and no sound file is closed for it.
void tellDamaged(Reached reached, const Outcome& outcome)
{
    if (reached.archive && databaseDamaged(Form1->ADOConnection1->DatabaseFile()))
        return tellArchiveDamaged(outcome.doneElsewhere);
    if (reached.orders && databaseDamaged(Form1->ADOConnection2->DatabaseFile()))
        return tellOrderDatabaseUnusable(true, outcome);
    tell(QStringLiteral("读取数据时出错，数据可能已损坏：%1\n").arg(namesOf(reached)) + outcome.line + damagedDatabaseTodo(),
         outcome.doneElsewhere);
}

// A hold is a hold whether it is still there or was given back meanwhile: nothing is
// closed, and the seller tries again. The file still held is named where there is one.
void tellHeld(Reached reached, const Outcome& outcome)
{
    const Reached held{reached.archive && databaseHeld(Form1->ADOConnection1->DatabaseFile()),
                       reached.orders && databaseHeld(Form1->ADOConnection2->DatabaseFile())};
    if (held.archive || held.orders) reached = held;
    if (!reached.orders) return tellArchiveUnusable(ArchiveTrouble::Held, outcome.doneElsewhere);
    if (!reached.archive) return tellOrderDatabaseUnusable(false, outcome);
    tell(QStringLiteral("数据库文件正被其他程序占用：%1\n").arg(namesOf(reached)) + outcome.line
             + heldDatabaseTodo(!outcome.doneElsewhere.isEmpty()),
         outcome.doneElsewhere);
}

// Neither held nor damaged, the statement was refused all the same (a table the layout
// upgrade could not bring to the columns this build reads, a full disk): the file is
// named, the engine's words and the statement are not.
void tellRefused(Reached reached, const Outcome& outcome)
{
    tell(refusedDatabaseNotice(namesOf(reached), !outcome.doneElsewhere.isEmpty(), outcome.line), outcome.doneElsewhere);
}

bool runTelling(const std::function<void()>& road, const Outcome& outcome)
{
    try {
        road();
        return true;
    } catch (const DatabaseBusy& trouble) {
        tellHeld(reachedBy(trouble), outcome);
    } catch (const DatabaseDamaged& trouble) {
        tellDamaged(reachedBy(trouble), outcome);
    } catch (const DatabaseTrouble& trouble) {
        tellRefused(reachedBy(trouble), outcome);
    }
    return false;
}
}  // namespace

bool onProgramDatabases(const std::function<void()>& road, const QString& doneElsewhere)
{
    return runTelling(road, {nothingWrittenLine(), doneElsewhere});
}

void tellStoppedOnProgramDatabases(const std::exception_ptr& trouble, const QString& kept)
{
    runTelling([&trouble] { std::rethrow_exception(trouble); }, {kept + QLatin1Char('\n'), QString()});
}

bool rereadOrderList(const std::function<void()>& reread, const QString& done)
{
    // The road's own work is stored: only what the window shows is not brought up to date.
    return runTelling(reread, {done + QStringLiteral("订单列表没能刷新。\n"), QString()});
}

void writeOnProgramDatabases(TADOConnection* database, const std::function<void()>& writes,
                             const std::function<void()>& showStored, const QString& doneElsewhere)
{
    if (!onProgramDatabases([&] {
            // A file taken by another writer refuses the transaction's start: what the
            // caller changed in memory for the writes goes back all the same.
            try {
                database->BeginTrans();
            } catch (...) {
                showStored();
                throw;
            }
            try {
                writes();
                database->CommitTrans();
            } catch (...) {
                database->RollbackTrans();
                showStored();
                throw;
            }
        }, doneElsewhere))
        throw EAbort();
}

bool archiveWhole()
{
    if (!databaseDamaged(Form1->ADOConnection1->DatabaseFile())) return true;
    tellArchiveDamaged(QString());
    return false;
}

bool orderDatabaseWhole()
{
    if (!databaseDamaged(Form1->ADOConnection2->DatabaseFile())) return true;
    tellOrderDatabaseUnusable(true, {nothingWrittenLine(), QString()});
    return false;
}
