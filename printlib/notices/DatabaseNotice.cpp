#include "DatabaseNotice.h"

QString damagedDatabaseTodo() { return QStringLiteral("请用数据恢复从备份中恢复该文件，或与售后联系。"); }

// A step that left something done outside the databases is not tried again once the
// file can be used: it would do that twice (a second number from the carrier, a second
// print). The note of what it did, above the notice, says what to do instead.
QString whenUsable(bool leftDone)
{
    return leftDone ? QStringLiteral("，再按上面所说处理") : QStringLiteral("再试");
}

QString heldDatabaseTodo(bool leftDone)
{
    return QStringLiteral("请等其他电脑完成当前操作后%1。").arg(whenUsable(leftDone));
}

QString nothingWrittenLine() { return QStringLiteral("本次操作未完成，没有写入任何数据。\n"); }

QString orderDatabaseHeldText(const QString& path)
{
    return QStringLiteral("订单数据库文件正被其他程序占用：%1").arg(path);
}

QString orderDatabaseNotice(const QString& path, bool damaged, bool leftDone, const QString& outcome)
{
    const QString what = damaged ? QStringLiteral("订单数据库文件已损坏，无法读写：%1").arg(path) : orderDatabaseHeldText(path);
    // What to do stands on a line of its own: run on after the sentence before, the box
    // broke the line between two of its characters.
    return what + QLatin1Char('\n') + outcome +
           (damaged ? damagedDatabaseTodo() : heldDatabaseTodo(leftDone));
}

QString refusedDatabaseNotice(const QString& paths, bool leftDone, const QString& outcome)
{
    return QStringLiteral("无法读写数据库文件：%1\n").arg(paths) + outcome +
           QStringLiteral("请检查磁盘空间后%1；仍不行请与售后联系。").arg(whenUsable(leftDone));
}

QString leftDoneFirst(const QString& notice, const QString& doneElsewhere)
{
    return doneElsewhere.isEmpty() ? notice : doneElsewhere + QLatin1Char('\n') + notice;
}

QString noticeOrderName(const QString& tid, const QString& recipient)
{
    return QStringLiteral("“%1”（%2）").arg(tid, recipient);
}

QString unmarkedPrintText(const QString& orderName, bool stillMarked)
{
    if (stillMarked) return stillMarkedText({orderName});
    return QStringLiteral("订单%1已送到打印机，但没有标为已打印：请查看它是否已打印出来，不要再次打印。").arg(orderName);
}

QString stillMarkedText(const QStringList& orderNames)
{
    return QStringLiteral("订单%1仍标为已打印，请核对是否已打印出来。").arg(orderNames.join(QStringLiteral("、")));
}
