// download_pages <order database> <relay base>: fetches order.jsp page after page, as
// the download worker does, and writes each page with the trade store; the test that
// kills it part-way looks at what an interruption leaves.
#include "IdHTTP.h"
#include "OrderAnswer.h"
#include "TADOConnection.h"
#include "TradeStore.h"
#include <QCoreApplication>
#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 3) return 2;
    TADOConnection connection;
    connection.SetConnectionString(QStringLiteral("Data Source=") + QString::fromLocal8Bit(argv[1]));
    try {
        connection.Open();
    } catch (const std::exception&) {
        return 3;
    }
    TIdHTTP http;
    TradeStore store(connection, TradeStoreChoice{0, QStringLiteral("等待发货"), false, QStringLiteral("admin")},
                     [](const QString&, const QString&) { return std::optional<QString>(QString()); });
    for (int page = 1;; ++page) {
        const QByteArray answer =
            http.Post(QString::fromLocal8Bit(argv[2]) + QStringLiteral("order.jsp"), "page=" + QByteArray::number(page)).trimmed();
        Json::Value root;
        int utf8 = 0;
        if (!parseOrderPage(answer, root, utf8)) return 4;
        store.storePage(readTrades(root));
        std::printf("page %d\n", page);
        std::fflush(stdout);
        if (!hasNextPage(relayText(answer))) break;
    }
    return 0;
}
