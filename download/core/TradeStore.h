#pragma once
// Trades into order lines: each line a row of shou, the head of its own group with
// its item text marked "-" for the merge pass. A trade already stored is rewritten
// in place, its lines found by their oid; a new one is appended. Each page is one
// transaction: an interruption anywhere leaves the page whole or absent.
#include "TradeRecords.h"
#include <QHash>
#include <QVariant>
#include <functional>
#include <memory>

class OrderRewrite;
class SqlStatement;
class TADOConnection;

// What the window said when the download started.
struct TradeStoreChoice {
    int statusIndex = 0;       // the status box ComboBox5: 0 "等待发货" ...
    QString statusText;
    bool autoMerge = false;    // CheckBox47 订单自动合并
    QString shop;              // the shop selector's text, into 店铺
};

// A detail request to the relay ("orderfu.jsp" or "orderfull.jsp") for one trade:
// the answer without its leading blanks, or nothing when it failed twice.
using DetailRequest = std::function<std::optional<QString>(const QString& endpoint, const QString& tid)>;

class TradeStore {
public:
    // On a connection to the order database.
    TradeStore(TADOConnection& connection, TradeStoreChoice choice, DetailRequest detail);
    ~TradeStore();
    TradeStore(const TradeStore&) = delete;
    TradeStore& operator=(const TradeStore&) = delete;

    struct PageResult {
        int trades = 0;            // trades written
        bool detailFailed = false; // a detail request failed: that trade and the rest were left out
    };
    // Writes the trades of one page. `rowStarted` runs after each row with the count of
    // rows started so far by this store. Raises Exception on a database failure, the
    // page then rolled back.
    PageResult storePage(const std::vector<TradeRecord>& trades, const std::function<void(int)>& rowStarted = {});

private:
    using Columns = std::vector<std::pair<const char*, QVariant>>;
    struct Details {
        std::optional<QString> memo;
        std::optional<QString> message;
    };

    void writeTrade(const TradeRecord& t, const Details& details, const std::function<void(int)>& rowStarted);
    void releaseClosed(const TradeRecord& t, const QString& address);
    QString lineStatus(const TradeRecord& t) const;
    SqlStatement& statement(const QByteArray& sql);
    void update(qint64 id, const Columns& columns);
    void insert(const Columns& columns);

    TADOConnection& connection_;
    TradeStoreChoice choice_;
    DetailRequest detail_;
    QHash<QByteArray, std::shared_ptr<SqlStatement>> statements_;
    std::unique_ptr<OrderRewrite> rewrite_;
    int rows_ = 0;
};
