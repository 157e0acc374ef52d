/*
 * Picks the wording for a failed order database step by the dynamic type of the trouble: refused,
 * busy or anything else. With an outcome text, orderDatabaseNotice hands over to leftDoneNotice
 * and joins the two through leftDoneFirst.
 */
#include "OrderDatabaseTrouble.h"
#include "ADODB.h"
#include "DatabaseFailure.h"
#include "DatabaseNotice.h"

QString leftDoneNotice(const DatabaseTrouble& trouble, const TADOConnection* database)
{
    // The refused type is tested first; for other trouble the flag is false for DatabaseBusy and
    // true otherwise.
    return dynamic_cast<const DatabaseRefused*>(&trouble)
               ? refusedDatabaseNotice(database->DatabaseFile(), true)
               : orderDatabaseNotice(database->DatabaseFile(), !dynamic_cast<const DatabaseBusy*>(&trouble), true);
}

QString orderDatabaseNotice(const DatabaseTrouble& trouble, const TADOConnection* database, const QString& outcome)
{
    if (!outcome.isEmpty()) return leftDoneFirst(leftDoneNotice(trouble, database), outcome);
    return dynamic_cast<const DatabaseRefused*>(&trouble)
               ? refusedDatabaseNotice(database->DatabaseFile())
               : orderDatabaseNotice(database->DatabaseFile(), !dynamic_cast<const DatabaseBusy*>(&trouble));
}

QString unwrittenNumberText(const QString& number, const QString& orderName, bool noted)
{
    // Both values go into one arg call, so a "%2" inside an order name is not taken for a
    // placeholder.
    const QString given = QStringLiteral("快递公司给订单%1的单号%2没有写入订单，该订单也没有打印；").arg(orderName, number);
    if (noted) return given + QStringLiteral("再次打印时会用这个单号。");
    return given + QStringLiteral("程序文件夹也未能记下这个单号，再次打印会另取一个新单号；请用“录入单号”填入%1。").arg(number);
}
