#include "DatabaseTrouble.h"
#include "DatabaseNotice.h"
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
void tell(const QString& text)
{
    for (TForm* busy : {static_cast<TForm*>(Form3), static_cast<TForm*>(Form14), static_cast<TForm*>(Form30)})
        if (busy) busy->Hide();
    ShowMessage(text);
}
}

void tellArchiveUnusable(ArchiveTrouble trouble)
{
    QString what, todo;
    switch (trouble) {
    case ArchiveTrouble::Damaged:
        what = QStringLiteral("历史订单数据库文件已损坏，无法打开：%1");
        todo = damagedDatabaseTodo();
        break;
    case ArchiveTrouble::Held:
        what = QStringLiteral("历史订单数据库文件正被其他程序占用：%1");
        todo = heldDatabaseTodo();
        break;
    case ArchiveTrouble::Missing:
        what = QStringLiteral("找不到历史订单数据库文件：%1");
        todo = QStringLiteral("请把该文件放回原处（局域网模式下在服务器的共享文件夹里）后再试。");
        break;
    }
    // What to do stands on a line of its own: run on after the sentence before, the box
    // broke the line between two of its characters.
    tell(what.arg(Form1->ADOConnection1->DatabaseFile())
                + QStringLiteral("\n历史订单、数据统计和商品资料（含省份列表）暂时无法使用；当前订单不受影响。\n") + todo);
}

namespace {
void tellOrderDatabaseUnusable(bool damaged)
{
    tell(orderDatabaseNotice(Form1->ADOConnection2->DatabaseFile(), damaged));
}

void tellArchiveDamaged()
{
    Form1->archiveDamaged = true;
    Form1->ADOConnection1->Close();
    tellArchiveUnusable(ArchiveTrouble::Damaged);
}

// The engine does not say which file of a statement failed (a statement may reach both
// through an attachment), so the files themselves are looked at. When neither shows the
// trouble any more, the archive is named: most of these roads read nothing else.
void tellFoundDamaged()
{
    if (archiveWhole() && orderDatabaseWhole()) tellArchiveDamaged();
}

void tellFoundHeld()
{
    if (!databaseHeld(Form1->ADOConnection1->DatabaseFile()) && databaseHeld(Form1->ADOConnection2->DatabaseFile()))
        tellOrderDatabaseUnusable(false);
    else tellArchiveUnusable(ArchiveTrouble::Held);
}
}  // namespace

bool onProgramDatabases(const std::function<void()>& road)
{
    try {
        road();
        return true;
    } catch (const DatabaseTrouble& trouble) {
        if (dynamic_cast<const DatabaseBusy*>(&trouble)) tellFoundHeld();
        else tellFoundDamaged();
    }
    return false;
}

bool archiveWhole()
{
    if (!databaseDamaged(Form1->ADOConnection1->DatabaseFile())) return true;
    tellArchiveDamaged();
    return false;
}

bool orderDatabaseWhole()
{
    if (!databaseDamaged(Form1->ADOConnection2->DatabaseFile())) return true;
    tellOrderDatabaseUnusable(true);
    return false;
}
