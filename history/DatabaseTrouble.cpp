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
void tell(const QString& text, const QString& doneElsewhere = QString())
{
    for (TForm* busy : {static_cast<TForm*>(Form3), static_cast<TForm*>(Form14), static_cast<TForm*>(Form30)})
        if (busy) busy->Hide();
    ShowMessage(doneElsewhere.isEmpty() ? text : text + QLatin1Char('\n') + doneElsewhere);
}

const QString damagedTodo = QStringLiteral("请用数据恢复从备份中恢复该文件，或与售后联系。");
const QString heldTodo = QStringLiteral("请等其他电脑完成当前操作后再试。");
}

namespace {
void tellArchiveUnusable(ArchiveTrouble trouble, const QString& doneElsewhere)
{
    const QString file = Form1->ADOConnection1->DatabaseFile();
    QString what, todo;
    switch (trouble) {
    case ArchiveTrouble::Damaged:
        what = QStringLiteral("历史订单数据库文件已损坏，无法打开：%1").arg(file);
        todo = damagedTodo;
        break;
    case ArchiveTrouble::Held:
        what = archiveHeldText(file);
        todo = heldTodo;
        break;
    case ArchiveTrouble::Missing:
        what = QStringLiteral("找不到历史订单数据库文件：%1").arg(file);
        todo = QStringLiteral("请把该文件放回原处（局域网模式下在服务器的共享文件夹里）后再试。");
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

QString orderDatabaseHeldText(const QString& file) { return QStringLiteral("订单数据库文件正被其他程序占用：%1").arg(file); }

namespace {
void tellOrderDatabaseUnusable(bool damaged, const QString& doneElsewhere)
{
    const QString file = Form1->ADOConnection2->DatabaseFile();
    const QString what =
        damaged ? QStringLiteral("订单数据库文件已损坏，无法读写：%1").arg(file) : orderDatabaseHeldText(file);
    tell(what + QStringLiteral("\n本次操作未完成，没有写入任何数据。\n")
                + (damaged ? damagedTodo : heldTodo),
         doneElsewhere);
}

void tellArchiveDamaged(const QString& doneElsewhere)
{
    Form1->archiveDamaged = true;
    Form1->ADOConnection1->Close();
    tellArchiveUnusable(ArchiveTrouble::Damaged, doneElsewhere);
}

bool archiveWhole(const QString& doneElsewhere)
{
    if (!databaseDamaged(Form1->ADOConnection1->DatabaseFile())) return true;
    tellArchiveDamaged(doneElsewhere);
    return false;
}

bool orderDatabaseWhole(const QString& doneElsewhere)
{
    if (!databaseDamaged(Form1->ADOConnection2->DatabaseFile())) return true;
    tellOrderDatabaseUnusable(true, doneElsewhere);
    return false;
}

// The engine does not say which file of a statement failed (a statement may reach both
// through an attachment), so the files themselves are looked at. When neither shows the
// trouble any more, the archive is named: most of these roads read nothing else.
void tellFoundDamaged(const QString& doneElsewhere)
{
    if (archiveWhole(doneElsewhere) && orderDatabaseWhole(doneElsewhere)) tellArchiveDamaged(doneElsewhere);
}

void tellFoundHeld(const QString& doneElsewhere)
{
    if (!databaseHeld(Form1->ADOConnection1->DatabaseFile()) && databaseHeld(Form1->ADOConnection2->DatabaseFile()))
        tellOrderDatabaseUnusable(false, doneElsewhere);
    else tellArchiveUnusable(ArchiveTrouble::Held, doneElsewhere);
}
}  // namespace

bool onProgramDatabases(const std::function<void()>& road, const QString& doneElsewhere)
{
    try {
        road();
        return true;
    } catch (const DatabaseTrouble& trouble) {
        if (dynamic_cast<const DatabaseBusy*>(&trouble)) tellFoundHeld(doneElsewhere);
        else tellFoundDamaged(doneElsewhere);
    }
    return false;
}

bool archiveWhole() { return archiveWhole(QString()); }

bool orderDatabaseWhole() { return orderDatabaseWhole(QString()); }
