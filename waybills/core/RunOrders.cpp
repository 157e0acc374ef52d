/*
 * Takes a snapshot of row ids from the order list, then reads rows back by id through a separate
 * query. A take resets the queue and borrows the list's connection; the caller goes on with next,
 * open and advance until atEnd, and finish empties the queue.
 */
#include "RunOrders.h"
#include "ADODB.h"

RunOrders::RunOrders(TComponent* owner) : rows_(new TADOQuery(owner)) {}

void RunOrders::start(TADOQuery* list)
{
    orders_.clear();
    next_ = 0;
    active_ = true;
    rows_->SetConnection(list->Connection());
}

void RunOrders::takeTicked(TADOQuery* list)
{
    start(list);
    if (!list->Active()) return;
    TField* id = list->FieldByName(QStringLiteral("id"));
    TField* gid = list->FieldByName(QStringLiteral("gid"));
    // Ties further rows to the ticked row above them: gids 1, 2, 3, 0, 2 give one order with two
    // further rows, as the 0 ends the group.
    bool inTaken = false;
    for (list->First(); !list->Eof(); list->Next()) {
        const int mark = gid->AsInteger();
        if (mark == 1) orders_.push_back({id->Value().toLongLong(), list->RecNo(), {}});
        else if (mark >= 2 && inTaken) orders_.back().further.push_back(id->Value().toLongLong());
        inTaken = mark == 1 || (mark >= 2 && inTaken);
    }
}

void RunOrders::takeOne(TADOQuery* list, const QVariant& id)
{
    start(list);
    // The run is already active here, so a row that is not found leaves an active run that is at
    // its end.
    if (!list->Active() || !list->Locate(QStringLiteral("id"), id)) return;
    TField* gid = list->FieldByName(QStringLiteral("gid"));
    if (gid->AsInteger() > 1)
        list->Locate(QStringLiteral("订单号"), list->FieldByName(QStringLiteral("tid"))->AsString());
    RunOrder order{list->FieldByName(QStringLiteral("id"))->Value().toLongLong(), list->RecNo(), {}};
    for (list->Next(); !list->Eof() && gid->AsInteger() >= 2; list->Next())
        order.further.push_back(list->FieldByName(QStringLiteral("id"))->Value().toLongLong());
    orders_.push_back(std::move(order));
}

void RunOrders::finish()
{
    active_ = false;
    orders_.clear();
    next_ = 0;
    rows_->Close();
}

TADOQuery* RunOrders::open(qint64 id)
{
    rows_->Close();
    // One text for the whole run: the connection keeps its prepared statement.
    rows_->SQL()->SetText(QStringLiteral("select * from shou where id=:id"));
    rows_->Parameters()->ParamByName(QStringLiteral("id"))->SetValue(id);
    rows_->Open();
    return rows_->RecordCount() > 0 ? rows_ : nullptr;
}
