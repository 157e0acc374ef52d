#include "DatabaseNotice.h"

QString damagedDatabaseTodo() { return QStringLiteral("请用数据恢复从备份中恢复该文件，或与售后联系。"); }

QString heldDatabaseTodo() { return QStringLiteral("请等其他电脑完成当前操作后再试。"); }

QString nothingWrittenLine() { return QStringLiteral("本次操作未完成，没有写入任何数据。\n"); }

QString orderDatabaseHeldText(const QString& path)
{
    return QStringLiteral("订单数据库文件正被其他程序占用：%1").arg(path);
}

QString orderDatabaseNotice(const QString& path, bool damaged, const QString& outcome)
{
    const QString what = damaged ? QStringLiteral("订单数据库文件已损坏，无法读写：%1").arg(path) : orderDatabaseHeldText(path);
    // What to do stands on a line of its own: run on after the sentence before, the box
    // broke the line between two of its characters.
    return what + QLatin1Char('\n') + outcome +
           (damaged ? damagedDatabaseTodo() : heldDatabaseTodo());
}

QString refusedDatabaseNotice(const QString& paths, const QString& outcome)
{
    return QStringLiteral("无法读写数据库文件：%1\n").arg(paths) + outcome +
           QStringLiteral("请检查磁盘空间后再试；仍不行请与售后联系。");
}
