#include "OrderDatabaseAtStart.h"
#include "LayoutUpgrade.h"
#include "WriteTurn.h"
#include <QEventLoop>
#include <QFileInfo>
#include <QMetaObject>
#include <thread>

LayoutAtStart bringToLayoutAtStart(const QString& file)
{
    // A file that is not there is out of reach; the upgrade never creates one.
    if (!QFileInfo(file).isFile()) return LayoutAtStart::Unusable;
    bool busy = false;
    bool ok = false;
    QEventLoop wait;
    // User input waits: nothing of the program can be used before the start ends.
    std::thread worker([&] {
        ok = upgradeOrderDatabase(file, nullptr, kBusyTimeoutMs, &busy);
        // An archive that fails for another reason than a hold (a damaged one) fails on
        // its own: the orders are worked on, and the roads to the archive name it.
        bool archiveBusy = false;
        if (ok && !upgradeArchiveBeside(file, nullptr, kBusyTimeoutMs, &archiveBusy) && archiveBusy) {
            ok = false;
            busy = true;
        }
        QMetaObject::invokeMethod(&wait, &QEventLoop::quit, Qt::QueuedConnection);
    });
    wait.exec(QEventLoop::ExcludeUserInputEvents);
    worker.join();
    if (ok) return LayoutAtStart::Ready;
    return busy ? LayoutAtStart::Busy : LayoutAtStart::Unusable;
}

QString databaseBusyQuestion(const QString& file, const QString& server)
{
    const QString where = server.isEmpty() ? QStringLiteral("订单数据库（%1）").arg(file)
                                           : QStringLiteral("服务器 %1 上的共享订单数据库（%2）").arg(server, file);
    return where + QStringLiteral("正被其他程序占用，已等待 %1 秒仍未释放。\n\n"
                                  "请关闭占用它的程序（或等其他电脑完成当前操作）后点“重试”；"
                                  "点“取消”退出程序，数据不会有任何改动。")
                       .arg(kBusyTimeoutMs / 1000);
}

QString localDataNotice(const QString& server)
{
    return QStringLiteral("无法打开服务器 %1 上的共享订单数据库，本次运行使用本机数据（本机的订单数据库）。\n\n"
                          "在本机录入、导入或打印的订单，其他电脑看不到；服务器上的订单在这里也看不到。"
                          "请检查服务器和网络后重新启动程序。")
        .arg(server);
}

QString localDataTitle(const QString& server)
{
    return QStringLiteral("Tessaly - 本机数据（未连接服务器 %1）").arg(server);
}
