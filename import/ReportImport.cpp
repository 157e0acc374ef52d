// The report-file passes of the import worker: one row per order line from the order
// report, the lines' prices, quantities and variants from the item report, and the
// list's time window widened to the orders imported.
#include "FileChunks.h"
#include "ImportAddress.h"
#include "ImportRun.h"
#include "ListCondition.h"
#include "OrderWriter.h"
#include "PrintedOrder.h"
#include "ReportFile.h"
#include "SysUtils.h"
#include "TForm1.h"

#include <cstring>
#include <unordered_set>
#include <vector>

namespace {

QString orderLabel(int row, const QString& orderNumber)
{
    return QStringLiteral("第%1条订单（%2）").arg(row).arg(orderNumber);
}

} // namespace

void ImportRun::orderPass()
{
    writer_->readKeys();
    OrderReportReader reader(*orderFile_);
    ReportOrder o;
    while (!stopRequested() && readRow([&] { return reader.next(o); })) {
        counted();
        std::vector<std::pair<std::optional<qint64>, OrderWriter::Values>> lines;
        try {
            bool isNumber = false;
            const int n = o.lineCount.trimmed().toInt(&isNumber);
            if (!isNumber) throw Exception(QStringLiteral("宝贝种类数“%1”不是整数").arg(o.lineCount));
            QString title = o.title;
            if (settings_.useShortNames) {
                const QString shortName = settings_.shortNames.byTitle.value(title);
                if (!shortName.isEmpty()) title = shortName;
            }
            ImportedAddress address{o.address, o.province, o.city, o.district, o.town, o.street};
            fillEmptyStreet(address);
            const bool finished = o.status != QStringLiteral("等待发货") && o.status != QStringLiteral("待付款");

            // Every line's values first, so that a value no column takes stops the run
            // before any line of the order is written.
            for (int k = 1; k <= std::max(n, 1); ++k) {
                const std::optional<QString> oid = lineOid(o.orderNumber, n, k);
                if (!oid) throw Exception(QStringLiteral("订单号太短，无法区分各个宝贝"));
                OrderWriter::Values v = writer_->values();
                v.text("oid", *oid);
                v.text("订单号", o.orderNumber);
                v.text("tid", o.orderNumber);
                v.integer("gid", 0);
                v.integer("orderno", k);
                v.integer("ordercount", 1);
                if (n >= 2) v.integer("odlb", 1);
                v.text("channel", settings_.shopType);
                v.text("statu", o.status);
                if (finished) v.text("printime", o.created);
                if (o.status == QStringLiteral("已成功") || o.status == QStringLiteral("已发货")) v.integer("outb", 1);
                v.text("昵称", o.buyer);
                v.text("buyer_nick", o.buyer);
                if (k == 1) {
                    v.text("运费", o.postage);
                    v.text("付款总额", o.paid);
                    v.text("买家留言", o.message);
                    if (!o.message.isEmpty()) v.yesNo("message", true);
                    v.text("卖家备注", o.memo);
                    v.text("总数量", o.totalQuantity);
                    v.text("数量", o.totalQuantity);
                }
                v.text("姓名", o.recipient);
                v.text("name", o.recipient);
                v.text("地址", address.address);
                v.text("省", address.province);
                v.text("城市", address.city);
                v.text("区", address.district);
                v.text("详细地址", address.street);
                v.text("town", address.town);
                v.text("固话", o.landline);
                v.text("手机", o.mobile);
                v.text("电话", o.phones);
                v.text("creatime", o.created);
                v.text("pay_time", o.paidAt);
                v.text("paytime", o.paidAt);
                v.text("品名", title);
                v.text("内件信息", QStringLiteral("-"));
                v.text("快递单号", o.waybill);
                v.text("快递", o.carrier);
                v.text("店铺", o.shop);
                v.text("invoice_name", o.invoice);
                v.text("trade_from", o.tradeFrom);
                v.text("规格", o.variant);
                v.text("properties", o.variant);
                lines.emplace_back(writer_->line(o.orderNumber, *oid, k - 1, n), std::move(v));
            }
        } catch (const Exception& e) {
            refuseRow(orderLabel(o.row, o.orderNumber), e);
        }
        try {
            // Read only for an order stored before: a new order has nothing printed.
            std::optional<PrintedOrder> printed;
            for (auto& [existing, v] : lines) {
                if (existing && !printed) printed.emplace(writer_->connection(), o.orderNumber);
                if (existing) {
                    const BroughtNotes brought = v.notes();
                    const bool stays = !printed->leavesParcel(*existing);
                    if (!stays) writer_->beforeRewrite(*existing);
                    // A row found by its order number keeps the line key it holds: the shop's
                    // line id, which the download finds the line by once it has more lines.
                    const bool keyed = !writer_->textOf(*existing, "oid").isEmpty();
                    v.leaveOut([&, id = *existing](const char* column) {
                        return !printed->writes(id, column) || (keyed && std::strcmp(column, "oid") == 0);
                    });
                    // The order's money stands on its first line.
                    writer_->updateLine(*existing, o.orderNumber, v, &v == &lines.front().second, brought);
                    if (stays) joinIntoParcel(writer_->connection(), *existing, brought);
                } else {
                    writer_->insert(v);
                }
            }
            writer_->afterRewrite();
        } catch (const Exception& e) {
            stopAt(orderLabel(o.row, o.orderNumber), e);
        }
        lastPayTime_ = o.paidAt;
        unreadRow_ = o.row + 1;
        orderWritten(int(lines.size()));
    }
    commitAll();
}

void ImportRun::itemPass()
{
    thread_.startText = QStringLiteral("已导入宝贝数量：");
    counter_ = stored_ = committed_ = 0;
    lastProgressMs_ = -1;
    unreadRow_ = committedUnread_ = 1;
    // An order's lines are filled together in one batch, so that an interrupted run
    // leaves none half-filled. Most orders' items come in one run of rows, filled as the
    // run ends; an order whose items the report lists apart has its items held until
    // its last one, found by a first pass over the file that keeps only a hash of each
    // order number.
    QHash<QString, int> lastRowOfScattered;
    int lastRow = 0;   // the file read from here on is the file as this pass found it
    {
        std::unordered_set<size_t> seen;
        QString previous;
        ItemReportReader reader(*sourceFile_);
        try {
            for (ReportItem item; !stopRequested() && reader.next(item);) {
                if (item.orderNumber != previous) {
                    // A hash met before: the order's items come apart, or (rarely) another
                    // order shares the hash, and its items are held for no harm.
                    if (!seen.insert(qHash(item.orderNumber)).second) lastRowOfScattered.insert(item.orderNumber, 0);
                    previous = item.orderNumber;
                }
                const auto scattered = lastRowOfScattered.find(item.orderNumber);
                if (scattered != lastRowOfScattered.end()) *scattered = item.row;
                lastRow = item.row;
            }
        } catch (const Exception&) {
            // A row refused: the orders before it are filled, and reading it again
            // stops the pass there.
        }
    }
    sourceFile_->rewind();

    std::vector<ReportItem> run;                           // the run of rows being read
    QHash<QString, std::vector<ReportItem>> heldItems;     // of orders listed apart
    ItemReportReader reader(*sourceFile_);
    for (ReportItem item; !stopRequested() && readRow([&] { return reader.next(item); }) && item.row <= lastRow;) {
        if (!run.empty() && run.front().orderNumber != item.orderNumber) {
            fillOrder(run);
            run.clear();
        }
        const auto last = lastRowOfScattered.constFind(item.orderNumber);
        if (last == lastRowOfScattered.constEnd()) {
            itemRead(item, run.empty());
            run.push_back(std::move(item));
            continue;
        }
        std::vector<ReportItem>& held = heldItems[item.orderNumber];
        itemRead(item, held.empty());
        held.push_back(item);
        if (item.row == *last) {
            fillOrder(held);
            heldItems.remove(item.orderNumber);
        }
    }
    if (!stopRequested()) {
        fillOrder(run);
        // A file cut short since the first pass: the items read of an order listed
        // apart are filled all the same.
        for (const std::vector<ReportItem>& held : std::as_const(heldItems)) fillOrder(held);
    }
    commitAll();
}

void ImportRun::itemRead(const ReportItem& item, bool firstOfOrder)
{
    if (firstOfOrder) openOrders_.insert(item.row);
    lastReadRow_ = item.row;
}

void ImportRun::orderFilled(int firstRow)
{
    openOrders_.erase(firstRow);
    unreadRow_ = openOrders_.empty() ? lastReadRow_ + 1 : *openOrders_.begin();
}

void ImportRun::fillOrder(const std::vector<ReportItem>& items)
{
    if (items.empty()) return;
    orderFilled(items.front().row);
    const QString orderNumber = items.front().orderNumber;
    const std::optional<OrderWriter::FirstRow> first = writer_->firstRowOfOrder(orderNumber);
    std::vector<std::pair<qint64, OrderWriter::Values>> writes;
    QHash<qint64, QString> variants;   // of the lines this order's earlier items filled
    int k = 0;
    for (const ReportItem& item : items) {
        counted();
        std::optional<qint64> line;
        if (first) {
            line = first->id;
            // The k-th item row of a multi-line order fills its line k.
            if (first->multiLine) {
                const std::optional<QString> oid = lineOid(orderNumber, 2, ++k);
                line = oid ? writer_->line(orderNumber, *oid, k - 1, 2) : std::nullopt;
            }
        }
        if (!line) {
            unmatchedItems_.emplace_back(items.front().row, orderNumber);
            continue;
        }
        const QString what = QStringLiteral("宝贝报表第%1条记录（%2）").arg(item.row).arg(orderNumber);
        OrderWriter::Values v = writer_->values();
        try {
            v.text("单价", item.price);
            v.text("数量", item.quantity);
            v.text("总数量", item.quantity);
            v.text("商家编码", item.merchantCode);
            QString variant = variants.contains(*line) ? variants.value(*line) : writer_->textOf(*line, "规格");
            if (variant.isEmpty()) {
                variant = item.variant;
                v.text("properties", item.variant);
            }
            for (const QString& word : settings_.filterWords)
                if (!word.isEmpty()) variant.remove(word);
            v.text("规格", variant);
            variants.insert(*line, variant);
            if (item.closed) v.text("退款", QStringLiteral("已退款"));
        } catch (const Exception& e) {
            refuseRow(what, e);
        }
        writes.emplace_back(*line, std::move(v));
    }
    try {
        for (const auto& [line, v] : writes) writer_->updateLine(line, orderNumber, v, false, {});
    } catch (const Exception& e) {
        stopAt(QStringLiteral("宝贝报表订单%1").arg(orderNumber), e);
    }
    if (!writes.empty()) orderWritten(int(writes.size()), int(writes.size()));
}

ImportRun::ListDays ImportRun::readListDays()
{
    TForm1* f = Form1;
    return {f->DateTimePicker1->Date(), f->DateTimePicker2->Date(), f->ComboBox1->Text(), f->ComboBox2->Text(),
            f->ComboBox3->Text(), f->ComboBox4->Text(),
            f->ComboBox5->ItemIndex() != 0 && f->ComboBox5->Text() != QStringLiteral("退款中")};
}

ImportRun::ListDays ImportRun::passDays(ListDays days, const QString& paidAt)
{
    TDateTime paid;
    if (StoredTextToDateTime(paidAt, paid) && days.from > paid)
        days.from = TDateTime(double(StrToDate(DateToStr(paid))) - 1);
    return days;
}

QString ImportRun::windowOf(const ListDays& days)
{
    return listcond::timeWindowCond(days.byCreation ? QStringLiteral("creatime") : QStringLiteral("pay_time"),
                                    DateToStr(days.from), days.fromHour, days.fromMinute, DateToStr(days.to), days.toHour,
                                    days.toMinute);
}

void ImportRun::widenTimeWindow()
{
    TThread::Synchronize([this] {
        TForm1* f = Form1;
        const QString d0 = DateToStr(f->DateTimePicker1->Date());
        const ListDays days = passDays(readListDays(), committedPayTime_);
        if (DateToStr(days.from) != d0) {
            f->DateTimePicker1->SetDate(days.from);
            const qsizetype at = f->listPrefix.indexOf(d0);
            if (at >= 0) f->listPrefix.replace(at, d0.size(), DateToStr(days.from));
            f->listSql = f->listPrefix + f->listSearchCond + f->listTabCond;
        }
        f->listTimeCond = windowOf(days);
    });
}
