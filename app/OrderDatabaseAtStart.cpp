#include "OrderDatabaseAtStart.h"
#include "DatabaseNotice.h"
#include "DatabaseTrouble.h"
#include "LayoutUpgrade.h"
#include "WriteTurn.h"
#include <QEventLoop>
#include <QFileInfo>
#include <QMetaObject>
#include <thread>

LayoutAtStart bringToLayoutAtStart(const QString& file, QString* heldFile)
{
    // A file that is not there is out of reach; the upgrade never creates one.
    if (!QFileInfo(file).isFile()) return LayoutAtStart::Unusable;
    bool busy = false;
    bool ok = false;
    QString failedFile;
    QEventLoop wait;
    // User input waits: nothing of the program can be used before the start ends.
    std::thread worker([&] {
        ok = upgradeOrderTables(file, nullptr, kBusyTimeoutMs, &busy, &failedFile);
        QMetaObject::invokeMethod(&wait, &QEventLoop::quit, Qt::QueuedConnection);
    });
    wait.exec(QEventLoop::ExcludeUserInputEvents);
    worker.join();
    if (busy) {
        *heldFile = failedFile;
        return LayoutAtStart::Busy;
    }
    // An archive that fails for another reason than a hold (a damaged one) fails on
    // its own: the orders are worked on, and the roads to the archive name it.
    return ok || failedFile != file ? LayoutAtStart::Ready : LayoutAtStart::Unusable;
}

QString databaseBusyQuestion(const QString& heldFile, const QString& orderFile, const QString& server)
{
    const QString held = heldFile == orderFile ? orderDatabaseHeldText(heldFile) : archiveHeldText(heldFile);
    const QString waited = QStringLiteral("已等待 %1 秒仍未释放。").arg(kBusyTimeoutMs / 1000);
    return held + QLatin1Char('\n')
           + (server.isEmpty() ? waited : QStringLiteral("这是服务器 %1 上的共享文件，").arg(server) + waited)
           + QStringLiteral("\n\n请关闭占用它的程序（或等其他电脑完成当前操作）后点“重试”；"
                            "点“取消”退出程序，数据不会有任何改动。");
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
