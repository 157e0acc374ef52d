#include "OrderDatabaseTrouble.h"
#include "ADODB.h"
#include "DatabaseFailure.h"
#include "DatabaseNotice.h"

QString orderDatabaseNotice(const DatabaseTrouble& trouble, const TADOConnection* database, const QString& outcome)
{
    const QString notice = dynamic_cast<const DatabaseRefused*>(&trouble)
                               ? refusedDatabaseNotice(database->DatabaseFile())
                               : orderDatabaseNotice(database->DatabaseFile(), !dynamic_cast<const DatabaseBusy*>(&trouble));
    return outcome.isEmpty() ? notice : notice + QLatin1Char('\n') + outcome;
}

QString unwrittenNumberText(const QString& number, const QString& orderName)
{
    return QStringLiteral("快递公司给订单%1的单号%2没有写入订单，该订单也没有打印；再次打印会另取单号，这个单号不用时请向快递公司取消。")
        .arg(orderName, number);
}
