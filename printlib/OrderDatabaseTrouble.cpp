#include "OrderDatabaseTrouble.h"
#include "ADODB.h"
#include "DatabaseFailure.h"
#include "DatabaseNotice.h"
#include <QStringList>

QString orderDatabaseNotice(const DatabaseTrouble& trouble, const TADOConnection* database, const QString& outcome)
{
    const QString notice = dynamic_cast<const DatabaseRefused*>(&trouble)
                               ? refusedDatabaseNotice(database->DatabaseFile())
                               : orderDatabaseNotice(database->DatabaseFile(), !dynamic_cast<const DatabaseBusy*>(&trouble));
    return outcome.isEmpty() ? notice : notice + QLatin1Char('\n') + outcome;
}

QString unmarkedPrintText(const QString& orderName, bool numbered)
{
    if (numbered) return stillMarkedText({orderName});
    return QStringLiteral("订单%1已送到打印机，但没有标为已打印：请查看它是否已打印出来，不要再次打印。").arg(orderName);
}

QString stillMarkedText(const QStringList& orderNames)
{
    return QStringLiteral("订单%1仍标为已打印，请核对是否已打印出来。").arg(orderNames.join(QStringLiteral("、")));
}

QString unwrittenNumberText(const QString& number, const QString& orderName)
{
    return QStringLiteral("快递公司给订单%1的单号%2没有写入订单，该订单也没有打印；再次打印时会用这个单号。")
        .arg(orderName, number);
}
