#include "Merge.h"
#include "ADODB.h"
#include "ListCondition.h"
#include "SysUtils.h"
#include "TForm1.h"
#include "Threads.h"
#include <QElapsedTimer>
#include <QHash>
#include <QStringList>
#include <sqlite3.h>
#include <algorithm>
#include <cmath>
#include <memory>
#include <mutex>
#include <vector>

namespace {

// ---------------- One pass at a time ----------------

std::mutex passMutex;
bool passRunning = false;
bool passRequested = false;

// False when a pass runs: the request is then left for it.
bool claimPass()
{
    std::lock_guard lock(passMutex);
    if (passRunning) {
        passRequested = true;
        return false;
    }
    passRunning = true;
    return true;
}

// True (and the request taken) when another pass was asked for meanwhile.
bool takeRequest()
{
    std::lock_guard lock(passMutex);
    return std::exchange(passRequested, false);
}

// Gives the passes up, unless a request came in at the last moment.
bool releasePass()
{
    std::lock_guard lock(passMutex);
    if (std::exchange(passRequested, false)) return false;
    passRunning = false;
    return true;
}

// ---------------- What the window says ----------------

// Short names of the goods catalogue rows the main window holds, by the platform's
// item id and by title; the first row of each wins, as a lookup finds it.
struct ShortNames {
    QHash<QString, QString> byItemId;
    QHash<QString, QString> byTitle;
};

struct ItemTextOptions {
    bool name = false;       // 品名
    bool spec = false;       // 规格属性
    bool code = false;       // 商家编码
    bool quantity = false;   // *数量
    bool numbered = false;   // 多项时前面加序号
    bool several = false;    // 多项: the separator below; otherwise a blank
    int separator = 0;       // 0 换行, 1 后面加；, 2 品名加等
    bool useShortNames = false;
    QStringList filterWords; // removed from 规格
    ShortNames shortNames;
};

struct PassSettings {
    QString connectionString;
    bool mergeStep = false;
    bool mergePrinted = false;
    QString timeCond;
    QString orderBy;
    int pixelsPerInch = 96;
    ItemTextOptions text;
};

ShortNames readShortNames(TDataSet* goods)
{
    ShortNames names;
    if (!goods->Active()) return names;
    TField* itemId = goods->FindField(QStringLiteral("zid"));
    TField* title = goods->FindField(QStringLiteral("品名"));
    TField* shortName = goods->FindField(QStringLiteral("简称"));
    if (!itemId || !title || !shortName) return names;
    // Read in place: the catalogue's current row is the goods box's and stays where it is.
    const int hidden = goods->hiddenCellCount();
    auto cell = [hidden](const Row& row, TField* field) {
        return cellAsString(field->DataType(), row, hidden + field->Index());
    };
    for (int recNo = 1; recNo <= goods->RecordCount(); ++recNo) {
        const Row& row = goods->rowAt(recNo);
        const QString value = cell(row, shortName);
        for (const auto& [byKey, key] : {std::pair{&names.byItemId, cell(row, itemId)}, std::pair{&names.byTitle, cell(row, title)}})
            if (!byKey->contains(key)) byKey->insert(key, value);
    }
    return names;
}

// On the user-interface thread. With 合并已打印快递单, the merge works on the payment
// window the controls show, whatever filtered the list before.
PassSettings readSettings()
{
    TForm1* f = Form1;
    PassSettings s;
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

    ItemTextOptions& t = s.text;
    t.name = f->CheckBox40->Checked();
    t.spec = f->CheckBox41->Checked();
    t.code = f->CheckBox42->Checked();
    t.quantity = f->CheckBox43->Checked();
    t.numbered = f->CheckBox44->Checked();
    t.several = f->CheckBox45->Checked();
    t.separator = f->ComboBox12->ItemIndex();
    t.useShortNames = f->CheckBox84->Checked();
    for (int i = 0; i < f->ListBox2->Items()->Count(); ++i) t.filterWords << f->ListBox2->Items()->Strings(i);
    if (t.useShortNames) t.shortNames = readShortNames(f->ADOQuery4);
    return s;
}

// ---------------- Item text rules ----------------

// The specification without the filter words. Full-width colons become half-width
// first, so a word is matched against the text as it will be printed.
QString cleanSpec(QString spec, const QStringList& words)
{
    for (const QString& word : words) {
        spec.replace(QStringLiteral("："), QStringLiteral(":"));
        if (!word.isEmpty()) spec.remove(word);
    }
    return spec;
}

QString lineSeparator(const ItemTextOptions& t)
{
    if (!t.several) return QStringLiteral(" ");
    switch (t.separator) {
    case 0: return QStringLiteral("\r\n");
    case 1: return QStringLiteral("；");
    default: return QString();
    }
}

// ---------------- Writing ----------------

// The pass's writes go in short transactions: far fewer disk syncs than one per row,
// while the user-interface thread and the print library wait for the file at most a
// moment. Every batch is committed, so the rows written before a failure stay written.
class WriteBatch {
public:
    explicit WriteBatch(sqlite3* db) : db_(db) {}
    ~WriteBatch()
    {
        if (open_ && sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK)
            sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    }
    WriteBatch(const WriteBatch&) = delete;
    WriteBatch& operator=(const WriteBatch&) = delete;

    void beforeWrite()
    {
        if (open_ && clock_.elapsed() > maxBatchMs) commit();
        if (open_) return;
        exec("BEGIN IMMEDIATE");
        open_ = true;
        clock_.start();
    }
    void commit()
    {
        if (!open_) return;
        exec("COMMIT");
        open_ = false;
    }

private:
    static constexpr int maxBatchMs = 100;

    void exec(const char* sql)
    {
        if (sqlite3_exec(db_, sql, nullptr, nullptr, nullptr) != SQLITE_OK)
            throw Exception(QString::fromUtf8(sqlite3_errmsg(db_)));
    }

    sqlite3* db_;
    bool open_ = false;
    QElapsedTimer clock_;
};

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

// Rows of one recipient, consecutive in the merge query.
struct RecipientRows {
    int firstRecNo = 0;
    int count = 0;
    bool hasMobile = false;   // a recipient without a mobile is never merged
    bool complete = false;    // no part of the key is missing
};

// A row of the description walk and what it gets.
struct DescribedRow {
    int recNo = 0;
    bool head = false;
    QString name;
    QString spec;
    bool nameChanged = false;
    bool specChanged = false;
};

const QString mergeRowColumns = QStringLiteral(
    "tid,oid,ordercount,orderno,gid,odlb,buyer_nick,内件信息,快单打印,买家留言,卖家备注,订单号,paytime,pay_time,"
    "退款,付款总额,运费,代收金额,运费险,其它,总数量,数量,昵称,姓名,name,地址,详细地址,电话,refound,手机,固话");
const char* const amountColumns[] = {"付款总额", "运费", "运费险", "其它", "代收金额"};

class Pass {
public:
    Pass(MergeRunner runner, MergeProgress* progress) : runner_(runner), progress_(progress) {}

    void run()
    {
        onWindow([this] { s_ = readSettings(); });
        connection_.SetLoginPrompt(false);
        connection_.SetConnectionString(s_.connectionString);
        query_.SetConnection(&connection_);
        batch_ = std::make_unique<WriteBatch>(connection_.handle());
        if (s_.mergeStep) mergeRecipients();
        onWindow(selectUnprintedTab);
        describeRows();
        onWindow([this] { reloadList(); });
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

    void mergeRecipients()
    {
        const QString checking = QStringLiteral("正在检查相同收件人地址订单... ");
        report(35, checking);
        // One read of every waiting row, recipients together: a statement per recipient
        // would scan the table once for each. No recipient's text enters the statement.
        open(QStringLiteral("select ") + mergeRowColumns + QStringLiteral(" from shou where ") + s_.timeCond +
             QStringLiteral(" and statu='等待发货'") + (s_.mergePrinted ? QString() : QStringLiteral(" and 快单打印=false")) +
             QStringLiteral(" order by name,手机,固话,详细地址,退款 desc,orderno,品名,id"));
        const std::vector<RecipientRows> recipients = recipientRows();
        const int n = int(recipients.size());
        for (int k = 0; k < n; ++k) {
            report(35, checking + QString::number(mergePercent(k, n)) + QLatin1Char('%'));
            if (recipients[size_t(k)].complete) mergeGroup(recipients[size_t(k)]);
        }
    }

    // The recipients with more than one row and a mobile. A key with another part
    // missing matches no row and merges nothing.
    std::vector<RecipientRows> recipientRows()
    {
        const char* const keyColumns[] = {"name", "手机", "固话", "详细地址"};
        TField* keyFields[4];
        for (int i = 0; i < 4; ++i) keyFields[i] = field(keyColumns[i]);
        std::vector<RecipientRows> result;
        RecipientKey current;
        RecipientRows rows;
        auto close = [&] {
            if (rows.count > 1 && rows.hasMobile) result.push_back(rows);
        };
        for (query_.First(); !query_.Eof(); query_.Next()) {
            RecipientKey key;
            for (int i = 0; i < 4; ++i) {
                key.nulls[i] = keyFields[i]->IsNull();
                key.values[i] = keyFields[i]->AsString();
            }
            if (rows.count > 0 && key == current) {
                ++rows.count;
                continue;
            }
            close();
            current = key;
            rows = {query_.RecNo(), 1, !key.nulls[1], std::none_of(key.nulls, key.nulls + 4, [](bool b) { return b; })};
        }
        close();
        return result;
    }

    // One parcel of the recipient's rows, refunded lines first: the first row's tid for
    // all, the totals of the lines that count on the head row, zero on the others.
    void mergeGroup(const RecipientRows& group)
    {
        const int n = group.count;
        std::vector<int> refound(static_cast<size_t>(n));
        int refundFlag = 0;
        qint64 quantity = 0;
        double sums[5] = {};
        QString messages, memos, buyerIds, headPayTime, groupTid;
        for (int k = 0; k < n; ++k) {
            query_.SetRecNo(group.firstRecNo + k);
            const bool refunded = !text("退款").isEmpty();
            // The head row of an earlier merge holds that parcel's totals and joined texts,
            // not its own line's: they stay with the parcel even when its line is refunded.
            const bool earlierHead = field("ordercount")->AsInteger() > 1 && field("orderno")->AsInteger() == 1;
            const QString buyerId = text("buyer_nick");
            if (!refunded) {
                if (k == 0) refundFlag = 0;
                refound[size_t(k)] = refundFlag;
                quantity += field("数量")->AsInteger();
                if (!buyerIds.contains(buyerId)) buyerIds += QStringLiteral("\r\n") + buyerId;
            } else {
                refound[size_t(k)] = 1;
                if (k == 0) refundFlag = 1;
            }
            if (!refunded || earlierHead) {
                for (int a = 0; a < 5; ++a) sums[a] += field(amountColumns[a])->AsFloat();
                messages += text("买家留言") + QLatin1Char(' ');
                memos += text("卖家备注") + QLatin1Char(' ');
            }
            if (k == 0) {
                groupTid = text("tid");
                headPayTime = text("pay_time");
                buyerIds = buyerId;
            }
        }

        for (int k = 0; k < n; ++k) {
            query_.SetRecNo(group.firstRecNo + k);
            batch_->beforeWrite();
            query_.Edit();
            field("ordercount")->SetAsInteger(n);
            field("orderno")->SetAsInteger(k + 1);
            field("refound")->SetAsInteger(quantity == 0 ? 2 : refound[size_t(k)]);
            field("内件信息")->SetAsString(QStringLiteral("-"));
            field("快单打印")->SetAsBoolean(false);
            if (k == 0) {
                field("gid")->SetAsInteger(0);
                field("总数量")->SetAsInteger(int(quantity));
                for (int a = 0; a < 5; ++a) field(amountColumns[a])->SetAsFloat(sums[a]);
                field("买家留言")->SetAsString(Trim(messages));
                field("卖家备注")->SetAsString(Trim(memos));
                field("昵称")->SetAsString(buyerIds);
                if (text("姓名") != text("name")) field("姓名")->SetAsString(text("name"));
            } else {
                field("tid")->SetAsString(groupTid);
                field("pay_time")->SetAsString(headPayTime);
                field("gid")->SetAsInteger(3);
                field("姓名")->SetAsString(QStringLiteral("已合并"));
                for (const char* emptied : {"昵称", "地址", "电话", "买家留言", "卖家备注"})
                    field(emptied)->SetAsString(QString());
                field("总数量")->SetAsInteger(0);
                for (const char* amount : amountColumns) field(amount)->SetAsFloat(0);
            }
            query_.Post();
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
        open(QStringLiteral("select * from shou where ") + s_.timeCond + QStringLiteral(" and 内件信息='-'") + s_.orderBy);
        TField* tid = field("tid");
        TField* gid = field("gid");
        TField* orderNo = field("orderno");
        TField* orderCount = field("ordercount");
        TField* itemId = field("num_iid");
        TField* name = field("品名");
        TField* spec = field("规格");
        TField* code = field("商家编码");
        TField* quantity = field("数量");
        TField* refund = field("退款");
        const QString separator = lineSeparator(t);

        // A group is a head row (or single order) and the further rows of its tid that
        // follow it; it is written when the next group begins.
        std::vector<DescribedRow> group;
        QString groupTid, description;
        const int n = query_.RecordCount();
        for (int k = 0; k < n; ++k) {
            report(50, building + QString::number(mergePercent(k, n)) + QLatin1Char('%'));
            query_.SetRecNo(k + 1);
            const bool head = gid->AsInteger() < 2;
            if (head || tid->AsString() != groupTid) {
                writeDescriptions(group, description);
                group.clear();
                description.clear();
                query_.SetRecNo(k + 1);
                groupTid = tid->AsString();
            }

            DescribedRow row{k + 1, head, name->AsString(), spec->AsString()};
            if (t.useShortNames) {
                const QString id = itemId->AsString();
                const QHash<QString, QString>& names = id.isEmpty() ? t.shortNames.byTitle : t.shortNames.byItemId;
                const auto found = names.constFind(id.isEmpty() ? row.name : id);
                // A catalogue row without a short name keeps the title: an empty one
                // would erase the goods name from the order.
                if (found != names.cend() && !found->isEmpty() && *found != row.name) {
                    row.name = *found;
                    row.nameChanged = true;
                }
            }
            if (!t.filterWords.isEmpty()) {
                const QString cleaned = cleanSpec(row.spec, t.filterWords);
                row.specChanged = cleaned != row.spec;
                row.spec = cleaned;
            }

            const int count = orderCount->AsInteger();
            const int position = orderNo->AsInteger();
            // Refunded lines of a parcel add nothing, not even a separator.
            if (count < 2 || refund->AsString().isEmpty()) {
                if (t.numbered && count > 1) description += QLatin1Char('(') + QString::number(position) + QLatin1Char(')');
                if (t.name) description += row.name;
                if (t.spec) description += QLatin1Char(' ') + row.spec;
                if (t.code) description += QLatin1Char(' ') + code->AsString();
                if (t.quantity) description += QStringLiteral(" *") + quantity->AsString();
                if (position < count) description += separator;
            }
            group.push_back(row);
        }
        writeDescriptions(group, description);
        report(50, building + QStringLiteral("100%"));
    }

    // Every row of the group gets the group's text, each found by its own row; with
    // 品名加等 a parcel's head row shows its own title followed by 等. A row that cannot
    // be written is left as it is.
    void writeDescriptions(const std::vector<DescribedRow>& group, const QString& description)
    {
        const bool titleWithEtc = s_.text.several && s_.text.separator == 2 && group.size() > 1;
        for (const DescribedRow& row : group) {
            try {
                batch_->beforeWrite();
                query_.SetRecNo(row.recNo);
                query_.Edit();
                if (row.nameChanged) field("品名")->SetAsString(row.name);
                if (row.specChanged) field("规格")->SetAsString(row.spec);
                field("内件信息")->SetAsString(row.head && titleWithEtc ? row.name + QStringLiteral("等") : description);
                query_.Post();
            } catch (const std::exception&) {
                if (query_.State() != TDataSetState::dsBrowse) query_.Cancel();
            }
        }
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
    PassSettings s_;
    QString shown_;
    TADOConnection connection_;
    TADOQuery query_;
    std::unique_ptr<WriteBatch> batch_;   // before the connection goes: declared after it
};

// A merge forced once by 自动合并订单 switches automatic merging off again, after the
// last of the passes that ran together.
void restoreMergeBox()
{
    if (Form1->mergeBoxUserSet != 0) return;
    Form1->CheckBox47->SetChecked(false);
    Form1->mergeBoxUserSet = 1;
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
    if (!claimPass()) return;
    std::exception_ptr failure;
    do {
        if (progress) progress->started();
        do {
            try {
                Pass(runner, progress).run();
            } catch (...) {
                if (!failure) failure = std::current_exception();
            }
        } while (takeRequest());
        TThread::Synchronize(restoreMergeBox);
        if (progress) progress->ended();
    } while (!releasePass());
    if (failure) std::rethrow_exception(failure);
}
