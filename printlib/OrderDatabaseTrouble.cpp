#include "OrderDatabaseTrouble.h"
#include "ADODB.h"
#include "DatabaseFailure.h"
#include "DatabaseNotice.h"

QString leftDoneNotice(const DatabaseTrouble& trouble, const TADOConnection* database)
{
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

QString unwrittenNumberText(const QString& number, const QString& orderName)
{
    return QStringLiteral("快递公司给订单%1的单号%2没有写入订单，该订单也没有打印；再次打印时会用这个单号。")
        .arg(orderName, number);
}
