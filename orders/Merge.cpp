#include "Merge.h"
#include "ADODB.h"
#include "ItemTextSettings.h"
#include "ListCondition.h"
#include "ParcelColumns.h"
#include "ParcelMoney.h"
#include "ParcelNotes.h"
#include "QuantityParts.h"
#include "SqlStatement.h"
#include "SysUtils.h"
#include "TForm1.h"
#include "Threads.h"
#include "UnfinishedPass.h"
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QHash>
#include <QSet>
#include <QStringList>
#include <QTimer>
#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <mutex>
#include <span>
#include <utility>
#include <vector>

namespace {

// ---------------- One pass at a time ----------------

std::mutex passMutex;
bool passRunning = false;
bool passRequested = false;
// The windows the passes asked for meanwhile work on; an empty one is the list's.
QStringList requestedWindows;

// False when a pass runs; the request, over `windows` (none: the list's), is then left
// for it when `fold` is set.
bool claimPass(bool fold, const QStringList& windows = {})
{
    std::lock_guard lock(passMutex);
    if (passRunning) {
        if (fold) {
            passRequested = true;
            requestedWindows += windows.isEmpty() ? QStringList{QString()} : windows;
        }
        return false;
    }
    passRunning = true;
    return true;
}

// Under passMutex.
bool takeRequestLocked(QStringList& windows)
{
    windows = std::exchange(requestedWindows, QStringList());
    return std::exchange(passRequested, false);
}

// True, and the request's windows taken, when another pass was asked for meanwhile.
bool takeRequest(QStringList& windows)
{
    std::lock_guard lock(passMutex);
    return takeRequestLocked(windows);
}

// True when another pass was asked for meanwhile; the request stays.
bool requestPending()
{
    std::lock_guard lock(passMutex);
    return passRequested;
}

// Gives the passes up, unless a request came in at the last moment and the passes were
// not stopped: the program is ending then, and its next start runs the pass.
bool releasePass(bool stopped, QStringList& windows)
{
    std::lock_guard lock(passMutex);
    if (takeRequestLocked(windows) && !stopped) return false;
    passRunning = false;
    return true;
}

// ---------------- What the window says ----------------

struct PassSettings {
    QString programFolder;
    QString connectionString;
    bool mergeStep = false;
    bool mergePrinted = false;
    QString timeCond;
    QString orderBy;
    int pixelsPerInch = 96;
    ItemTextOptions text;
    GoodsNames goods;
};

// On the user-interface thread. With 合并已打印快递单, the merge works on the payment
// window the controls show, whatever filtered the list before.
PassSettings readSettings()
{
    TForm1* f = Form1;
    PassSettings s;
    s.programFolder = f->exeDir;
    s.connectionString = f->ADOConnection2->ConnectionString();
    s.mergeStep = f->mergePending == 1 && f->CheckBox47->Checked() &&
                  (f->ComboBox5->ItemIndex() == 0 || f->ComboBox5->Text() == QStringLiteral("货到付款"));
    s.mergePrinted = f->CheckBox49->Checked();
    if (s.mergeStep && s.mergePrinted)
        f->listTimeCond = listcond::timeWindowCond(
            QStringLiteral("pay_time"), DateToStr(f->DateTimePicker1->Date()), f->ComboBox1->Text(),
            f->ComboBox2->Text(), DateToStr(f->DateTimePicker2->Date()), f->ComboBox3->Text(), f->ComboBox4->Text());
    s.timeCond = f->listTimeCond;
    s.orderBy = f->listOrderBy;
    s.pixelsPerInch = Screen->PixelsPerInch();

    s.text = readItemTextOptions(f);
    if (s.text.useShortNames) s.goods = readGoodsNames(f->ADOQuery4);
    return s;
}

// ---------------- Writing ----------------

// The pass's writes go in short transactions: far fewer disk syncs than one per row,
// while the user-interface thread and the print library wait for the file at most a
// moment. Every batch is committed, so the rows written before a failure stay written.
class WriteBatch {
public:
    explicit WriteBatch(TADOConnection& connection) : connection_(connection) {}
    ~WriteBatch()
    {
        try {
            commit();
        } catch (const Exception&) {
            connection_.RollbackTrans();
        }
    }
    WriteBatch(const WriteBatch&) = delete;
    WriteBatch& operator=(const WriteBatch&) = delete;

    // Asked of SQLite: some failures (a full disk) end the transaction themselves.
    bool open() const { return connection_.InTransaction() && SqlStatement::transactionOpen(connection_); }
    void beforeWrite()
    {
        if (open() && clock_.elapsed() > maxBatchMs) commit();
        else dropEnded();
        if (open()) return;
        connection_.BeginTrans();
        clock_.start();
    }
    void commit()
    {
        dropEnded();
        if (open()) connection_.CommitTrans();
    }
    // Runs `writes` in a transaction of their own: all of them stay, or none does.
    void whole(const std::function<void()>& writes)
    {
        commit();
        connection_.BeginTrans();
        try {
            writes();
            connection_.CommitTrans();
        } catch (...) {
            connection_.RollbackTrans();
            throw;
        }
    }

private:
    static constexpr int maxBatchMs = 100;

    // A transaction the engine ended after a failed write: the connection still counts
    // it open, and holds the file's turn, until told.
    void dropEnded()
    {
        if (connection_.InTransaction() && !open()) connection_.RollbackTrans();
    }

    TADOConnection& connection_;
    QElapsedTimer clock_;
};

// One UPDATE of shou, prepared once and run for row after row, each found by its id.
class RowUpdate {
public:
    RowUpdate(TADOConnection& connection, std::span<const char* const> columns)
        : statement_(connection, sqliteDialect, updateOf(columns))
    {
    }
    RowUpdate(TADOConnection& connection, std::initializer_list<const char*> columns)
        : RowUpdate(connection, std::span(columns.begin(), columns.size()))
    {
    }

    void run(qint64 id, const std::vector<QVariant>& values)
    {
        int index = 0;
        for (const QVariant& value : values) statement_.bind(++index, value);
        statement_.bind(++index, id);
        statement_.step();
    }

private:
    static QByteArray updateOf(std::span<const char* const> columns)
    {
        QByteArray sql = "UPDATE shou SET ";
        for (const char* column : columns) sql += '"' + QByteArray(column) + "\"=?,";
        sql.chop(1);
        return sql + " WHERE id=?";
    }

    SqlStatement statement_;
};

// ---------------- Rows changed meanwhile ----------------

// A cell of the merge read against the same column as stored now, exactly: a change
// of letter case or of type is a change too.
bool sameCell(const Row& read, int cell, const SqlStatement& stored, int column)
{
    const CellKind kind = stored.kind(column);
    if (kind != read.kind(cell)) return false;
    switch (kind) {
    case CellKind::Null: return true;
    case CellKind::Integer: return stored.integer(column) == read.integer(cell);
    case CellKind::Float: return stored.real(column) == read.real(cell);
    case CellKind::Text: return read.text(cell) == stored.utf8(column);
    }
    return false;
}

// Moves whenever another connection commits to the file: while it stands, every row
// is as this connection last read it.
qint64 dataVersion(TADOConnection& connection)
{
    SqlStatement pragma(connection, sqliteDialect, "PRAGMA data_version");
    pragma.step();
    return pragma.integer(0);
}

// ---------------- The pass ----------------

// Text columns compare as the database compares them: ASCII letters without regard
// to case, everything else exactly.
bool sameText(const QString& a, const QString& b)
{
    if (a.size() != b.size()) return false;
    for (qsizetype i = 0; i < a.size(); ++i) {
        const char16_t x = a[i].unicode(), y = b[i].unicode();
        if (x == y) continue;
        auto lower = [](char16_t c) { return c >= u'A' && c <= u'Z' ? char16_t(c + 32) : c; };
        if (x >= 128 || y >= 128 || lower(x) != lower(y)) return false;
    }
    return true;
}

// The street of the merge key: the town and the street after it. The editor, 分单, the
// address edit and the order report store 详细地址 with the town in front, the download
// and the web-page reader without it; an order brought again must still meet its edited
// parcel. A street that begins with the town's name (古荡镇路 in 古荡镇) then reads with
// the town once or twice: every leading copy of the town is taken off before it is put back.
QString streetWithTown(const QString& street, const QString& town)
{
    qsizetype from = 0;
    while (!town.isEmpty() && sameText(street.mid(from, town.size()), town)) from += town.size();
    return town + street.mid(from);
}

// The merge key of a row: recipient name, mobile, landline and street address.
struct RecipientKey {
    QString values[4];
    bool nulls[4] = {};

    bool operator==(const RecipientKey& o) const
    {
        for (int i = 0; i < 4; ++i)
            if (nulls[i] != o.nulls[i] || !sameText(values[i], o.values[i])) return false;
        return true;
    }
};

// Rows of one recipient, as the merge query ordered them (refunded lines first).
struct RecipientRows {
    std::vector<int> recNos;
    bool hasMobile = false;   // a recipient without a mobile is never merged
    bool complete = false;    // no part of the key is missing
};

// A row as a step read it, and the group written with it or not at all.
struct ReadRow {
    qint64 id = 0;
    int group = 0;
    int recNo = 0;   // its row of the step's read
};

// What a merged row gets: the head row's or a further row's columns. Its group is its
// recipient's place in the pass.
struct MergedRow : ReadRow {
    bool head = false;
    std::vector<QVariant> values;
};

// A row of the description walk and what it gets. Its group is the place of the group's
// first row in the walk.
struct DescribedRow : ReadRow {
    bool head = false;
    QString name;   // 品名, the short name where one applies
    QString variant;   // 规格 without the filter words
    QString text;   // 内件信息
    bool itemChanged = false;   // name or variant: written only then, so an edit made meanwhile stays
};

// What the merge reads, and what the window changes on a waiting row besides (tick,
// waybill printed, shipped): a parcel is written only over rows that still hold all of it.
const QString mergeRowColumns = QStringLiteral(
    "id,tid,订单号,ordercount,orderno,buyer_nick,买家留言,卖家备注,pay_time,退款,付款总额,运费,代收金额,运费险,其它,"
    "ownpaid,ownpost,owncod,ownins,ownother,typedfor,数量,姓名,name,详细地址,town,手机,固话,gid,statu,快单打印,电话,地址,省,城市,区,"
    "oid,付款方式");
// What the item text is made of, of the rows still marked for a new one.
const QString describedRowColumns =
    QStringLiteral("id,tid,gid,orderno,ordercount,num_iid,品名,规格,商家编码,数量,退款,内件信息");
// Rows are read back by id a few hundred to a statement.
constexpr size_t idsPerRead = 500;

// The program's end asks the worker's pass to stop: it is thrown at the next whole
// batch and caught where the pass began.
struct PassStopped {};

class Pass {
public:
    // `note`: the passes owed by the claim this pass runs in.
    Pass(MergeRunner runner, MergeProgress* progress, QStringList windows, std::unique_ptr<PendingPass>& note)
        : runner_(runner), progress_(progress), windows_(std::move(windows)), note_(note)
    {
    }

    // False when the program's end stopped it.
    bool run()
    {
        onWindow([this] { s_ = readSettings(); });
        if (windows_.isEmpty()) windows_ << QString();
        for (QString& window : windows_)
            if (window.isEmpty()) window = s_.timeCond;
        s_.timeCond = anyOfWindows(windows_);
        connection_.SetLoginPrompt(false);
        connection_.SetConnectionString(s_.connectionString);
        query_.SetConnection(&connection_);
        // Room for the pages a pass over a large window touches.
        SqlStatement::run(connection_, "PRAGMA cache_size=-65536");
        batch_ = std::make_unique<WriteBatch>(connection_);
        mergedHead_ = std::make_unique<RowUpdate>(connection_, mergedHeadColumns);
        mergedFurther_ = std::make_unique<RowUpdate>(connection_, mergedFurtherColumns);
        described_ = std::make_unique<RowUpdate>(connection_, std::initializer_list<const char*>{"品名", "规格", "内件信息"});
        textOnly_ = std::make_unique<RowUpdate>(connection_, std::initializer_list<const char*>{"内件信息"});
        // The windows of the claim's passes before stay owed until one ends whole with
        // no other asked for: the request's writer may have let go of them already.
        if (!note_) note_ = std::make_unique<PendingPass>(s_.programFolder);
        note_->keep(note_->kept() + windows_);
        try {
            // A parcel that lost rows takes its own name first: it is named after its first
            // order, and that order may leave with more than one row, or to join another,
            // and merge anew under the same name.
            settleParcels();
            // A parcel's row the merge did not group with the others (a part of its key
            // missing on an older database) stays under the parcel's name beside the rows
            // merged anew: the parcel is weighed whole again, so that its money shows on its
            // head.
            if (s_.mergeStep && mergeRecipients()) settleParcels();
            settleTypedOrders();
            onWindow(selectUnprintedTab);
            describeRows();
        } catch (const PassStopped&) {
            return false;
        }
        batch_->commit();
        if (!requestPending()) note_->done();
        onWindow([this] { reloadList(); });
        return true;
    }

private:
    // The window is reached between batches only: the user-interface thread may
    // need the file while the worker waits for it.
    void onWindow(const std::function<void()>& call)
    {
        if (batch_) batch_->commit();
        TThread::Synchronize(call);
    }

    void report(int leftAt96, const QString& text)
    {
        if (!progress_ || text == shown_) return;
        shown_ = text;
        if (batch_) batch_->commit();
        progress_->show(leftAt96 * s_.pixelsPerInch / 96, text);
    }

    // Between two whole batches, after the progress shown there: the written ones are
    // committed, nothing of the next is.
    void stopPoint() const
    {
        if (progress_ && progress_->stopAsked()) throw PassStopped{};
    }

    void open(const QString& sql)
    {
        query_.Close();
        query_.SQL()->Clear();
        query_.SQL()->Add(sql);
        query_.Open();
    }

    QString text(const char* column) const { return query_.FieldByName(QString::fromUtf8(column))->AsString(); }
    TField* field(const char* column) const { return query_.FieldByName(QString::fromUtf8(column)); }

    // ---- Merge step ----

    // Whether it merged any rows.
    bool mergeRecipients()
    {
        const QString checking = QStringLiteral("正在检查相同收件人地址订单... ");
        report(35, checking);
        // One read of the waiting rows whose mobile occurs more than once, recipients
        // together: a statement per recipient would scan the table once for each, and
        // no recipient's text enters a statement.
        const QString waiting = s_.timeCond + QStringLiteral(" and statu='等待发货'") +
                                (s_.mergePrinted ? QString() : QStringLiteral(" and 快单打印=false"));
        open(QStringLiteral("select ") + mergeRowColumns + QStringLiteral(" from shou where ") + waiting +
             QStringLiteral(" and 手机 in (select 手机 from shou where ") + waiting +
             QStringLiteral(" group by 手机 having count(手机)>1) order by name,手机,固话,退款 desc,orderno,品名,id"));
        const std::vector<RecipientRows> recipients = recipientRows();
        const int n = int(recipients.size());
        std::vector<MergedRow> merged;
        for (int k = 0; k < n; ++k) {
            report(35, checking + QString::number(mergePercent(k, n)) + QLatin1Char('%'));
            stopPoint();
            if (recipients[size_t(k)].complete) mergeGroup(recipients[size_t(k)], k, merged);
        }
        writeParcels(merged, n);
        return !merged.empty();
    }

    // Parcels are written whole or not at all: a failure part-way would leave a head
    // row holding the parcel's totals beside further rows still counted on their own.
    void writeParcels(std::vector<MergedRow>& merged, int parcels)
    {
        std::sort(merged.begin(), merged.end(), [](const MergedRow& a, const MergedRow& b) { return a.id < b.id; });
        batch_->whole([&] {
            std::vector<bool> changed(static_cast<size_t>(parcels));
            markChanged(mergeRowColumns, std::span<const MergedRow>(merged), changed);
            for (const MergedRow& row : merged)
                if (!changed[size_t(row.group)]) (row.head ? mergedHead_ : mergedFurther_)->run(row.id, row.values);
        });
    }

    // ---- Parcels that lost rows ----

    // A download or an import writes an order it brings again as an order of its own:
    // closed, sent to a new address, or not merged again. The rows its parcel keeps then
    // hold exactly their own money and goods: one parcel under the first one's order
    // number, or an order of its own where one row is left.
    void settleParcels()
    {
        open(QStringLiteral("select ") + mergeRowColumns +
             QStringLiteral(" from shou where statu='等待发货' and ordercount>1 and tid in (select tid from shou where tid in "
                            "(select tid from shou where ") +
             s_.timeCond +
             QStringLiteral(" and ordercount>1) group by tid having count(*)<>max(ordercount) or "
                            "min(ordercount)<>max(ordercount)) order by tid,退款 desc,orderno,品名,id"));
        TField* tid = field("tid");
        std::vector<RecipientRows> parcels;
        QString current;
        for (query_.First(); !query_.Eof(); query_.Next()) {
            if (!parcels.empty() && tid->AsString() == current) {
                parcels.back().recNos.push_back(query_.RecNo());
                continue;
            }
            current = tid->AsString();
            parcels.push_back({{query_.RecNo()}, true, true});
        }
        std::vector<MergedRow> merged;
        for (size_t k = 0; k < parcels.size(); ++k) mergeGroup(parcels[k], int(k), merged, true);
        writeParcels(merged, int(parcels.size()));
    }

    // An order of its own with a total the seller typed, written again by a download or
    // an import (which forgets its own columns): the typed total stays while the order
    // brings what it brought when the total was typed, the own columns keeping what the
    // order brings; otherwise the order shows its money and the mark goes, its own
    // columns left as the write left them, so that the order brought again ends the same.
    void settleTypedOrders()
    {
        open(QStringLiteral("select id,") + QString::fromUtf8(parcelLineColumns) +
             QStringLiteral(" from shou where statu='等待发货' and ordercount<=1 and orderno<=1 and typedfor<>'' and "
                            "ownpaid is null and ") +
             s_.timeCond + QStringLiteral(" order by id"));
        std::vector<std::pair<qint64, std::vector<QVariant>>> writes;
        for (query_.First(); !query_.Eof(); query_.Next()) {
            const std::vector<ParcelLine> lines{readParcelLine(query_)};
            const ParcelLine& line = lines.front();
            double shown[parcelAmountCount];
            std::copy_n(line.own, parcelAmountCount, shown);
            const QString marks = applyTypedTotals(lines, {true}, shown);
            std::vector<QVariant> values(shown, shown + parcelAmountCount);
            if (marks.isEmpty()) values.insert(values.end(), parcelAmountCount, QVariant());
            else values.insert(values.end(), line.own, line.own + parcelAmountCount);
            values.push_back(marks.isEmpty() ? QVariant() : QVariant(marks));
            writes.emplace_back(field("id")->AsInteger(), std::move(values));
        }
        if (writes.empty()) return;
        batch_->whole([&] {
            SqlStatement typed(connection_, sqliteDialect,
                               "UPDATE shou SET \"付款总额\"=?,\"运费\"=?,\"运费险\"=?,\"其它\"=?,\"代收金额\"=?,ownpaid=?,"
                               "ownpost=?,ownins=?,ownother=?,owncod=?,typedfor=? WHERE id=? AND ownpaid IS NULL");
            for (const auto& [id, values] : writes) {
                int index = 0;
                for (const QVariant& value : values) typed.bind(++index, value);
                typed.bind(++index, id);
                typed.step();
            }
        });
    }

    // Run inside the write transaction, where no other writer comes in: marks the groups
    // with a row that was changed (a memo, the editor, a tick) or deleted since the step
    // read `columns` of it. Writing them would put back values computed from the old
    // rows; the next pass takes them from what is stored then. `rows` are in id order.
    template <class R>
    void markChanged(const QString& columns, std::span<const R> rows, std::vector<bool>& changed)
    {
        QByteArray sql = "SELECT " + columns.toUtf8() + " FROM shou WHERE id IN (?";
        for (size_t i = 1; i < idsPerRead; ++i) sql += ",?";
        sql += ')';
        SqlStatement reread(connection_, sqliteDialect, sql);
        const int storedColumns = reread.columnCount();
        const int hidden = query_.hiddenCellCount();

        std::vector<bool> found(rows.size());
        for (size_t first = 0; first < rows.size(); first += idsPerRead) {
            const auto begin = rows.begin() + qsizetype(first);
            const auto end = rows.begin() + qsizetype(std::min(rows.size(), first + idsPerRead));
            reread.clearBindings();   // the places past the last id stay NULL and match nothing
            for (auto row = begin; row != end; ++row) reread.bind(int(row - begin) + 1, row->id);
            while (reread.step()) {
                const auto row = std::lower_bound(begin, end, reread.integer(0),
                                                  [](const ReadRow& r, qint64 id) { return r.id < id; });
                found[size_t(row - rows.begin())] = true;
                const Row& read = query_.rowAt(row->recNo);
                for (int c = 0; c < storedColumns; ++c)
                    if (!sameCell(read, hidden + c, reread, c)) changed[size_t(row->group)] = true;
            }
        }
        for (size_t i = 0; i < rows.size(); ++i)
            if (!found[i]) changed[size_t(rows[i].group)] = true;
    }

    // The recipients with more than one row and a mobile. A key with another part
    // missing matches no row and merges nothing. The query brings the rows of one name
    // and phones together; their streets are told apart here, where the town in front
    // of a street is known (streetWithTown), each recipient's rows kept in query order.
    std::vector<RecipientRows> recipientRows()
    {
        const char* const keyColumns[] = {"name", "手机", "固话", "详细地址"};
        TField* keyFields[4];
        for (int i = 0; i < 4; ++i) keyFields[i] = field(keyColumns[i]);
        TField* const town = field("town");
        std::vector<RecipientRows> result;
        std::vector<std::pair<RecipientKey, RecipientRows>> samePhones;   // by street
        auto close = [&] {
            for (auto& [key, rows] : samePhones)
                if (rows.recNos.size() > 1 && rows.hasMobile) result.push_back(std::move(rows));
            samePhones.clear();
        };
        for (query_.First(); !query_.Eof(); query_.Next()) {
            RecipientKey key;
            for (int i = 0; i < 4; ++i) {
                key.nulls[i] = keyFields[i]->IsNull();
                key.values[i] = keyFields[i]->AsString();
            }
            key.values[3] = streetWithTown(key.values[3], town->AsString());
            const auto samePhonesAs = [&key](const RecipientKey& other) {
                for (int i = 0; i < 3; ++i)
                    if (key.nulls[i] != other.nulls[i] || !sameText(key.values[i], other.values[i])) return false;
                return true;
            };
            if (!samePhones.empty() && !samePhonesAs(samePhones.front().first)) close();
            const auto street = std::find_if(samePhones.begin(), samePhones.end(),
                                             [&key](const auto& group) { return group.first == key; });
            if (street != samePhones.end()) {
                street->second.recNos.push_back(query_.RecNo());
                continue;
            }
            samePhones.push_back({key, {{query_.RecNo()}, !key.nulls[1],
                                        std::none_of(key.nulls, key.nulls + 4, [](bool b) { return b; })}});
        }
        close();
        return result;
    }

    // The name of the rows a parcel keeps, headed by `first` (the current row): its order
    // number, unless it is a quantity split's copy, which stays a parcel of its own beside
    // the listed row that takes that number.
    QString parcelName(const RecipientRows& group, const ParcelLine& first)
    {
        if (!quantityPart(text("oid"), text("付款方式"))) return first.order;
        std::vector<qint64> ids;
        const int at = query_.RecNo();
        for (const int recNo : group.recNos) {
            query_.SetRecNo(recNo);
            ids.push_back(field("id")->AsInteger());
        }
        query_.SetRecNo(at);
        return quantityPartParcel(connection_, first.order, first.tid, ids);
    }

    // One parcel of the rows, refunded lines first: one tid for all (the first row's, or
    // with `ownTid`, for the rows a parcel keeps, the first row's own order number), the
    // totals of the lines that count on the head row, zero on the others.
    //
    // A parcel's money is the money of its orders that have a line not refunded, each
    // order's counted once (ParcelMoney.h), or the total the seller typed while its
    // orders bring what they brought then. A row keeps what its order brings beside the
    // amounts it shows, so a parcel merged again, or an order written again by a
    // download or an import, never counts twice.
    void mergeGroup(const RecipientRows& group, int parcel, std::vector<MergedRow>& merged, bool ownTid = false)
    {
        const int n = int(group.recNos.size());
        std::vector<ParcelLine> lines;
        for (int k = 0; k < n; ++k) {
            query_.SetRecNo(group.recNos[size_t(k)]);
            lines.push_back(readParcelLine(query_));
        }
        settleOwnMoney(lines);
        const std::vector<bool> counts = countingLines(lines);

        std::vector<int> refound(static_cast<size_t>(n));
        int refundFlag = 0;
        qint64 quantity = 0;
        QStringList messages, memos;
        QString buyerIds, headPayTime, groupTid;
        for (int k = 0; k < n; ++k) {
            query_.SetRecNo(group.recNos[size_t(k)]);
            const ParcelLine& line = lines[size_t(k)];
            const QString buyerId = text("buyer_nick");
            if (!line.refunded) {
                if (k == 0) refundFlag = 0;
                refound[size_t(k)] = refundFlag;
                quantity += line.quantity;
                if (!buyerIds.contains(buyerId)) buyerIds += QStringLiteral("\r\n") + buyerId;
            } else {
                refound[size_t(k)] = 1;
                if (k == 0) refundFlag = 1;
            }
            // An earlier parcel's head holds that parcel's messages and memos.
            if (counts[size_t(k)] || line.earlierHead) {
                messages << text("买家留言");
                memos << text("卖家备注");
            }
            if (k == 0) {
                groupTid = ownTid ? parcelName(group, line) : line.tid;
                headPayTime = text("pay_time");
                buyerIds = buyerId;
            }
        }
        double sums[parcelAmountCount];
        const QString marks = parcelTotals(lines, sums);
        const QVariant mark = marks.isEmpty() ? QVariant() : QVariant(marks);

        for (int k = 0; k < n; ++k) {
            const int recNo = group.recNos[size_t(k)];
            query_.SetRecNo(recNo);
            const qint64 id = field("id")->AsInteger();
            const int refundState = quantity == 0 ? 2 : refound[size_t(k)];
            // A row whose own money is not known (merged before the own columns) keeps
            // it unknown: its order's money stays in what its parcel's head shows, and a
            // download bringing the order again takes it out there (OrderRewrite.h).
            std::vector<QVariant> own(parcelAmountCount);
            if (lines[size_t(k)].ownKnown)
                for (int a = 0; a < parcelAmountCount; ++a) own[size_t(a)] = lines[size_t(k)].own[a];
            // A parcel that only lost rows keeps its waybill.
            const QVariant printed = ownTid ? field("快单打印")->Value() : QVariant(false);
            if (k == 0) {
                const OwnRecipient recipient = ownRecipient([this](const char* column) { return text(column); });
                merged.push_back({{id, parcel, recNo}, true,
                                  {n, 1, refundState, QStringLiteral("-"), printed, 0, qint64(quantity), sums[0], sums[1],
                                   sums[2], sums[3], sums[4], own[0], own[1], own[2], own[3], own[4], joinNotes(messages),
                                   joinNotes(memos), buyerIds, recipient.name, groupTid, recipient.phones, recipient.address,
                                   mark}});
            } else {
                merged.push_back({{id, parcel, recNo}, false,
                                  {n, k + 1, refundState, QStringLiteral("-"), printed, groupTid, headPayTime, 3,
                                   QStringLiteral("已合并"), QString(), QString(), QString(), QString(), QString(), 0,
                                   0.0, 0.0, 0.0, 0.0, 0.0, own[0], own[1], own[2], own[3], own[4], mark}});
            }
        }
    }

    // ---- Status tab ----

    // Merged parcels are new work: the list shows the unprinted orders, unless the
    // editor asked for its order or a delivery-note tab is in use.
    static void selectUnprintedTab()
    {
        TForm1* f = Form1;
        if (f->editOrderId == 0 && f->TabControl5->TabIndex() < 0 && f->TabControl2->TabIndex() > 1) {
            f->TabControl2->SetTabIndex(1);
            f->listTabCond = listcond::statusTabCond(1);
        }
        f->editOrderId = 0;
    }

    // ---- Item-description step ----

    void describeRows()
    {
        const ItemTextOptions& t = s_.text;
        const QString building = QStringLiteral("正在生成内件信息... ");
        // The columns the text is made of; every row of the window marked "-", in list order.
        const qint64 readVersion = dataVersion(connection_);
        open(QStringLiteral("select ") + describedRowColumns + QStringLiteral(" from shou where ") + s_.timeCond +
             QStringLiteral(" and 内件信息='-'") + s_.orderBy);
        TField* id = field("id");
        TField* tid = field("tid");
        TField* gid = field("gid");
        TField* orderNo = field("orderno");
        TField* orderCount = field("ordercount");
        TField* itemId = field("num_iid");
        TField* name = field("品名");
        TField* variant = field("规格");
        TField* code = field("商家编码");
        TField* quantity = field("数量");
        TField* refund = field("退款");
        ItemTextComposer description(t, RefundedLines::SkippedInParcels);

        // A group is a head row (or single order) and the further rows of its tid that
        // follow it; it is written when the next group begins.
        std::vector<DescribedRow> rows;
        size_t groupStart = 0;
        QString groupTid;
        const int n = query_.RecordCount();
        for (int k = 0; k < n; ++k) {
            query_.SetRecNo(k + 1);
            const bool head = gid->AsInteger() < 2;
            if (head || tid->AsString() != groupTid) {
                finishGroup(rows, groupStart, description);
                groupStart = rows.size();
                description.clear();
                groupTid = tid->AsString();
            }

            DescribedRow row{{id->AsInteger(), int(groupStart), k + 1}, head, name->AsString(), variant->AsString(), QString(),
                             false};
            row.name = goodsTitle(s_.goods, t, itemId->AsString(), row.name, false);
            const QString cleaned = cleanVariant(row.variant, t.filterWords);
            row.itemChanged = row.name != name->AsString() || cleaned != row.variant;
            row.variant = cleaned;

            description.add({row.name, row.variant, code->AsString(), quantity->AsString(), orderNo->AsInteger(),
                             orderCount->AsInteger(), !refund->AsString().isEmpty()});
            rows.push_back(row);
        }
        finishGroup(rows, groupStart, description);

        writeTexts(rows, readVersion, building);
        report(50, building + QStringLiteral("100%"));
    }

    // Written nearly in table order, far fewer pages touched than in list order: groups by
    // their lowest id, some hundred rows of whole groups at a time in id order, each time
    // in one transaction with the check. A group with a row the seller changed meanwhile
    // stays marked for the next pass; a row that cannot be written is left as it is.
    // The progress shown counts the rows written: it is reported between transactions only.
    void writeTexts(std::vector<DescribedRow>& rows, qint64 readVersion, const QString& building)
    {
        std::vector<qint64> lowestId(rows.size(), std::numeric_limits<qint64>::max());
        for (const DescribedRow& row : rows) lowestId[size_t(row.group)] = std::min(lowestId[size_t(row.group)], row.id);
        std::sort(rows.begin(), rows.end(), [&](const DescribedRow& a, const DescribedRow& b) {
            return std::pair(lowestId[size_t(a.group)], a.id) < std::pair(lowestId[size_t(b.group)], b.id);
        });
        std::vector<bool> changed(rows.size());
        for (size_t first = 0, end = 0; first < rows.size(); first = end) {
            end = std::min(first + idsPerRead, rows.size());
            while (end < rows.size() && rows[end].group == rows[end - 1].group) ++end;
            const std::span<DescribedRow> chunk(rows.begin() + qsizetype(first), rows.begin() + qsizetype(end));
            std::sort(chunk.begin(), chunk.end(), [](const DescribedRow& a, const DescribedRow& b) { return a.id < b.id; });
            report(50, building + QString::number(mergePercent(int(first), int(rows.size()))) + QLatin1Char('%'));
            stopPoint();
            try {
                batch_->beforeWrite();
                if (dataVersion(connection_) != readVersion)
                    markChanged(describedRowColumns, std::span<const DescribedRow>(chunk), changed);
            } catch (const std::exception&) {
                continue;
            }
            for (const DescribedRow& row : chunk) {
                if (changed[size_t(row.group)]) continue;
                try {
                    if (row.itemChanged) described_->run(row.id, {row.name, row.variant, row.text});
                    else textOnly_->run(row.id, {row.text});
                } catch (const std::exception&) {
                    if (!batch_->open()) break;   // the check went with the transaction
                }
            }
        }
    }

    // Every row of the group from `first` on gets the group's text.
    static void finishGroup(std::vector<DescribedRow>& rows, size_t first, const ItemTextComposer& description)
    {
        const int groupRows = int(rows.size() - first);
        for (size_t i = first; i < rows.size(); ++i)
            rows[i].text = description.textFor(rows[i].head, rows[i].name, groupRows);
    }

    // ---- Reload ----

    void reloadList() const
    {
        TForm1* f = Form1;
        if (f->ComboBox5->ItemIndex() != 0) {
            f->SpeedButton22Click(f->SpeedButton22);
            return;
        }
        const bool noteTab = f->TabControl5->TabIndex() >= 1;
        // The user-interface run leaves a delivery-note list's parts as they are.
        if (!noteTab || runner_ == MergeRunner::Worker) {
            f->listPrefix = listcond::plainHead + f->listTimeCond + f->listStatusCond;
            f->listSearchCond.clear();
            f->listSql = f->listPrefix + f->listTabCond;
            f->ComboBox7->SetText(QStringLiteral("全部"));
            f->reopenList();
        }
        if (noteTab) f->TabControlc5();
    }

    MergeRunner runner_;
    MergeProgress* progress_;
    QStringList windows_;
    std::unique_ptr<PendingPass>& note_;
    PassSettings s_;
    QString shown_;
    TADOConnection connection_;
    TADOQuery query_;
    // Declared after the connection: they go before it.
    std::unique_ptr<RowUpdate> mergedHead_, mergedFurther_, described_, textOnly_;
    std::unique_ptr<WriteBatch> batch_;
};

// A merge forced once by 自动合并订单 switches automatic merging off again, after the
// last of the passes that ran together.
void restoreMergeBox()
{
    if (Form1->mergeBoxUserSet != 0) return;
    Form1->CheckBox47->SetChecked(false);
    Form1->mergeBoxUserSet = 1;
}

// The passes from a claim on: `prepare` first, then the folded requests, then the
// claim is given up. A stop ends them all.
void runClaimed(MergeRunner runner, MergeProgress* progress, std::function<void()> prepare, QStringList windows = {})
{
    std::exception_ptr failure;
    bool stopped = false;
    std::unique_ptr<PendingPass> note;
    do {
        if (progress) progress->started();
        do {
            try {
                if (prepare) std::exchange(prepare, nullptr)();
                stopped = !Pass(runner, progress, std::exchange(windows, QStringList()), note).run();
            } catch (...) {
                if (!failure) failure = std::current_exception();
            }
        } while (!stopped && takeRequest(windows));
        TThread::Synchronize(restoreMergeBox);
        if (progress) progress->ended();
    } while (!releasePass(stopped, windows));
    if (failure) std::rethrow_exception(failure);
}

}  // namespace

// The step 100 / n is held in single precision and the product taken in double, so
// six items show 1, 17, 34, 50, 67 and 84.
int mergePercent(int k, int n)
{
    const float step = 100.0f / float(n);
    return std::min(int(std::trunc(double(k) * double(step) + 1)), 100);
}

void runMergePass(MergeRunner runner, MergeProgress* progress)
{
    if (claimPass(true)) runClaimed(runner, progress, nullptr);
}

bool claimPassForWorker(const QStringList& windows) { return claimPass(true, windows); }

void runClaimedPasses(MergeProgress* progress, const QStringList& windows)
{
    runClaimed(MergeRunner::Worker, progress, nullptr, windows);
}

void runMergePassWhenFree(const std::function<void()>& prepare)
{
    // The running pass ends on its own thread; the timer wakes the wait to look again.
    QTimer wake;
    wake.start(10);
    while (!claimPass(false)) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    runClaimed(MergeRunner::UserInterface, nullptr, prepare);
}
