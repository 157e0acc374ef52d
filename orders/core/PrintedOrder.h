#pragma once
// An order brought again (by a download, a report file, an encrypted order file or the
// seller's web pages) whose waybill is already printed: the parcel on the shelf carries
// the label as it was printed, so its stored rows keep what the label shows and where
// they stand in their parcel; the rest (money, goods, messages, status) is written as
// for any order, and in a parcel only what a row holds for its own order
// (ParcelColumns.h).
#include <QString>
#include <QtGlobal>
#include <string_view>
#include <vector>

class TADOConnection;

// Whether the label shows `column`: what a printed order keeps.
bool shownOnLabel(std::string_view column);

class PrintedOrder {
public:
    // Reads the stored rows of the order `orderNumber`.
    PrintedOrder(TADOConnection& db, const QString& orderNumber);

    // Whether the stored row `id` is printed: the waybill of its parcel printed or
    // numbered, or the order archived in that parcel.
    bool printed(qint64 id) const;
    // Whether bringing the order again writes `column` over the stored row `id`.
    bool writes(qint64 id, std::string_view column) const;
    // Whether the stored row `id` is written again as an order of its own (OrderRewrite.h),
    // which leaves its parcel.
    bool leavesParcel(qint64 id) const;

private:
    struct Row {
        qint64 id;
        bool inParcel, head, printed;
    };
    const Row* row(qint64 id) const;
    std::vector<Row> rows_;
};
