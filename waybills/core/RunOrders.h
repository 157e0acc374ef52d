#pragma once
// The orders a timed run works on, taken from the order list when the run starts.
// Every step reads its rows afresh through a query of the run's own: the list query
// belongs to the seller's windows, which move it, reload it or filter it between two
// ticks, and a run stepping that query would skip or repeat orders.
#include <QVariant>
#include <QtGlobal>
#include <vector>

class TADOQuery;
class TComponent;

struct RunOrder {
    qint64 id = 0;                 // the order's first row
    int recNo = 0;                 // its position in the list when the run started
    std::vector<qint64> further;   // the further rows of a merged order, in list order
};

class RunOrders {
public:
    explicit RunOrders(TComponent* owner);

    // The ticked orders of the list (first rows with gid 1) with their further rows;
    // the run's own query reads the list's database.
    void takeTicked(TADOQuery* list);
    // The order of the list's row with that id, its first row when that is a further row.
    void takeOne(TADOQuery* list, const QVariant& id);
    // Between a take and the end of the run.
    bool active() const { return active_; }
    void finish();

    bool atEnd() const { return next_ >= orders_.size(); }
    const RunOrder& next() const { return orders_[next_]; }
    void advance() { ++next_; }
    int count() const { return int(orders_.size()); }

    // The row of that id in the run's own query; null when the row is gone.
    TADOQuery* open(qint64 id);

private:
    void start(TADOQuery* list);

    TADOQuery* rows_;
    std::vector<RunOrder> orders_;
    size_t next_ = 0;
    bool active_ = false;
};
