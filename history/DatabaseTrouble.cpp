#include "DatabaseTrouble.h"
#include "Dialogs.h"
#include "FileCheck.h"
#include "TForm1.h"
#include "TForm14.h"
#include "TForm3.h"
#include "TForm30.h"

namespace {
// The busy boxes of the road that failed ("正在查询,请稍等...", "正在处理，请稍等...",
// "数据处理中...") stood over or under the notice until the seller answered, as if the
// road were still at work. The start tells of its databases before they are made.
// `left` is what the road leaves the seller to bring in by hand, on a line of its own.
void tell(const QString& text, const QString& left)
{
    for (TForm* busy : {static_cast<TForm*>(Form3), static_cast<TForm*>(Form14), static_cast<TForm*>(Form30)})
        if (busy) busy->Hide();
    ShowMessage(left.isEmpty() ? text : text + QLatin1Char('\n') + left);
}

const QString damagedTodo = QStringLiteral("请用数据恢复从备份中恢复该文件，或与售后联系。");
const QString heldTodo = QStringLiteral("请等其他电脑完成当前操作后再试。");
}

void tellArchiveUnusable(ArchiveTrouble trouble, const QString& left)
{
    QString what, todo;
    switch (trouble) {
    case ArchiveTrouble::Damaged:
        what = QStringLiteral("历史订单数据库文件已损坏，无法打开：%1");
        todo = damagedTodo;
        break;
    case ArchiveTrouble::Held:
        what = QStringLiteral("历史订单数据库文件正被其他程序占用：%1");
        todo = heldTodo;
        break;
    case ArchiveTrouble::Missing:
        what = QStringLiteral("找不到历史订单数据库文件：%1");
        todo = QStringLiteral("请把该文件放回原处（局域网模式下在服务器的共享文件夹里）后再试。");
        break;
    }
    // What to do stands on a line of its own: run on after the sentence before, the box
    // broke the line between two of its characters.
    tell(what.arg(Form1->ADOConnection1->DatabaseFile())
                + QStringLiteral("\n历史订单、数据统计和商品资料（含省份列表）暂时无法使用；当前订单不受影响。\n") + todo,
         left);
}

namespace {
void tellOrderDatabaseUnusable(bool damaged, const QString& left)
{
    const QString what = damaged ? QStringLiteral("订单数据库文件已损坏，无法读写：%1")
                                 : QStringLiteral("订单数据库文件正被其他程序占用：%1");
    tell(what.arg(Form1->ADOConnection2->DatabaseFile()) + QStringLiteral("\n本次操作未完成，没有写入任何数据。\n")
                + (damaged ? damagedTodo : heldTodo),
         left);
}

void tellArchiveDamaged(const QString& left)
{
    Form1->archiveDamaged = true;
    Form1->ADOConnection1->Close();
    tellArchiveUnusable(ArchiveTrouble::Damaged, left);
}

bool archiveReadsWhole(const QString& left)
{
    if (!databaseDamaged(Form1->ADOConnection1->DatabaseFile())) return true;
    tellArchiveDamaged(left);
    return false;
}

bool orderDatabaseReadsWhole(const QString& left)
{
    if (!databaseDamaged(Form1->ADOConnection2->DatabaseFile())) return true;
    tellOrderDatabaseUnusable(true, left);
    return false;
}

// The engine does not say which file of a statement failed (a statement may reach both
// through an attachment), so the files themselves are looked at. When neither shows the
// trouble any more, the archive is named: most of these roads read nothing else.
void tellFoundDamaged(const QString& left)
{
    if (archiveReadsWhole(left) && orderDatabaseReadsWhole(left)) tellArchiveDamaged(left);
}

void tellFoundHeld(const QString& left)
{
    if (!databaseHeld(Form1->ADOConnection1->DatabaseFile()) && databaseHeld(Form1->ADOConnection2->DatabaseFile()))
        tellOrderDatabaseUnusable(false, left);
    else tellArchiveUnusable(ArchiveTrouble::Held, left);
}
}  // namespace

bool onProgramDatabases(const std::function<void()>& road, const QString& left)
{
    try {
        road();
        return true;
    } catch (const DatabaseTrouble& trouble) {
        if (dynamic_cast<const DatabaseBusy*>(&trouble)) tellFoundHeld(left);
        else tellFoundDamaged(left);
    }
    return false;
}

bool archiveWhole() { return archiveReadsWhole(QString()); }

bool orderDatabaseWhole() { return orderDatabaseReadsWhole(QString()); }
