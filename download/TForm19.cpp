#include "TForm19.h"
#include "ArchiveCopy.h"
#include "ADODB.h"
#include "Dialogs.h"
#include "Dpi.h"
#include "Gbk.h"
#include "LineIdentity.h"
#include "MakeControls.h"
#include "OrderRewrite.h"
#include "PrintedOrder.h"
#include "QuantityParts.h"
#include "SellerPages.h"
#include "ServiceAddress.h"
#include "SysUtils.h"
#include "TForm1.h"
#include "TMyThreadb.h"
#include "TWebBrowser.h"
#include <QTimer>
#include <algorithm>
#include <cmath>
#include <memory>

TForm19* Form19 = nullptr;

namespace {

// The reader's state, once for the program: the list page read last and where the
// walk through its orders stands.
QStringList orderIds;
QList<int> orderFlags;
QStringList itemCodes;
QString totalText;
int orderPos = 0;
int itemPos = 0;
int listLoads = 0;
int stopRequested = 0;
int reopenList = 0;

// The platform's addresses and marks, configured beside the other services: the trade
// site over HTTPS and plain HTTP, the prefixes of its login and seller-centre pages,
// and the label of its content-delivery domain.
QString setting(const char* key) { return ServiceSetting(QString::fromLatin1(key)); }

const QString downloading = QStringLiteral("正在下载订单...如不成功再次下载即可或在基础设置中获取授权快速下载");

// A page that does not give its text within this long leaves the run unfinished.
constexpr int pageReadTimeoutMs = 10000;

// The page text as the reader counts it: the standards-mode document whole, else its body, in GBK.
QByteArray pageText(const TWebDocument& document)
{
    const bool standards = document.compatMode.compare(QStringLiteral("CSS1Compat"), Qt::CaseInsensitive) == 0;
    return toGbk(standards ? document.outerHTML : document.bodyOuterHTML);
}

// The first 13 characters of an address against a configured prefix.
bool startsLike(const QString& url, const QString& prefix) { return !prefix.isEmpty() && url.left(13) == prefix.left(13); }

// A value the column cannot hold (a price that is no number) leaves the column as it was.
// Whether the field holds another value than before.
bool write(TField* field, const QString& value)
{
    const QString before = field->AsString();
    try {
        field->SetAsString(value);
    } catch (const std::exception&) {
    }
    return field->AsString() != before;
}

}

TForm19::TForm19(TComponent* AOwner) : TForm(AOwner)
{
    SetName(QStringLiteral("Form19"));
    SetBorderStyle(bsNone);
    SetFormStyle(fsStayOnTop);
    SetCaption(QStringLiteral("订单下载"));
    SetBounds(0, 0, 1024, 700);

    Panel2 = makeControl<TPanel>(this, this, "Panel2", 0, 0, 1024, 34);
    makeLabel(this, Panel2, QStringLiteral("订单下载"), 12, 9);
    SpeedButton1 = makeControl<TSpeedButton>(this, Panel2, "SpeedButton1", 120, 5, 90, 24);
    SpeedButton1->SetCaption(QStringLiteral("停止下载"));
    SpeedButton2 = makeControl<TSpeedButton>(this, Panel2, "SpeedButton2", 120, 5, 90, 24);
    SpeedButton2->SetCaption(QStringLiteral("开始下载"));
    SpeedButton2->Hide();
    SpeedButton4 = makeControl<TSpeedButton>(this, Panel2, "SpeedButton4", 976, 5, 40, 24);
    SpeedButton4->SetCaption(QStringLiteral("×"));

    CppWebBrowser2 = makeControl<TWebBrowser>(this, this, "CppWebBrowser2", 0, 34, 0, 666);
    CppWebBrowser1 = makeControl<TWebBrowser>(this, this, "CppWebBrowser1", 0, 34, 1024, 666);

    Panel1 = makeControl<TPanel>(this, this, "Panel1", 0, 34, 1024, 666);
    Panel1->SetColor(clWhite);
    Panel1->Hide();
    Panel3 = makeControl<TPanel>(this, Panel1, "Panel3", 232, 233, 560, 200);
    Label3 = makeLabel(this, Panel3, "Label3", QStringLiteral("正在读取订单..."), 24, 40);
    // A long message (a service address to fill in) wraps inside the box.
    Label3->SetWidth(Panel3->Width() - scaled(48));
    Label3->SetWordWrap(true);
    Label2 = makeLabel(this, Panel3, "Label2", QStringLiteral("已读取订单数量："), 24, 100);
    Label1 = makeLabel(this, Panel3, "Label1", QString(), 150, 100);

    OnShow = [this](TObject* s) { FormShow(s); };
    OnResize = [this](TObject*) { layOut(); };
    CppWebBrowser1->OnBeforeNavigate2 = [this](TObject* s, const QString& url, bool& cancel) {
        CppWebBrowser1BeforeNavigate2(s, url, cancel);
    };
    CppWebBrowser1->OnDocumentComplete = [this](TObject* s, const QString& url) { CppWebBrowser1DocumentComplete(s, url); };
    CppWebBrowser2->OnDocumentComplete = [this](TObject* s, const QString& url) { CppWebBrowser2DocumentComplete(s, url); };
    SpeedButton1->OnClick = [this](TObject* s) { SpeedButton1Click(s); };
    SpeedButton2->OnClick = [this](TObject* s) { SpeedButton2Click(s); };
    SpeedButton4->OnClick = [this](TObject* s) { SpeedButton4Click(s); };
    Panel2->OnMouseDown = [this](TObject* s, TMouseButton b, TShiftState sh, int x, int y) { Panel2MouseDown(s, b, sh, x, y); };
}

QString TForm19::listAddress() const
{
    return ServiceAddress(QStringLiteral("tradesite")) +
           QStringLiteral("trade/itemlist/list_sold_items.htm?action=itemlist/SoldQueryAction&event_submit_do_query=1"
                          "&auctionStatus=") +
           soldListStatus;
}

QString TForm19::detailAddress(const QString& orderId)
{
    return ServiceAddress(QStringLiteral("tradesitehttp")) + QStringLiteral("trade/detail/trade_order_detail.htm?biz_order_id=") +
           orderId;
}

void TForm19::openList(const QString& status)
{
    // One pixel rather than none: once its window has been hidden, the engine runs no
    // script in a view of no size, and the next run could not read its pages.
    CppWebBrowser2->SetWidth(1);
    Panel1->Hide();
    SpeedButton1->Hide();
    SpeedButton2->Hide();
    soldListStatus = status;
    CppWebBrowser1->Navigate(listAddress());
    Label3->SetCaption(QStringLiteral("准备下载订单..."));
    Show();
}

void TForm19::FormShow(TObject*)
{
    reopenList = 1;
    stopRequested = 0;
    listLoads = 0;
    SetBounds(0, 0, Screen->Width(), Screen->Height() - scaled(39));
    layOut();
    Label1->Hide();
    Label2->Hide();
    Panel1->Show();
}

// The top bar along the top, browser 1 and its overlay below it, browser 2 at the left
// edge as wide as the opener made it, the overlay's box centred.
void TForm19::layOut()
{
    const int bar = Panel2->Height();
    Panel2->SetWidth(Width());
    CppWebBrowser2->SetBounds(0, bar, CppWebBrowser2->Width(), Height() - bar);
    CppWebBrowser1->SetBounds(CppWebBrowser2->Width(), bar, Width() - CppWebBrowser2->Width(), Height() - bar);
    Panel1->SetBounds(CppWebBrowser1->Left(), bar, CppWebBrowser1->Width(), Height() - bar);
    Panel3->SetLeft((Width() - Panel3->Width()) / 2);
    Panel3->SetTop((Height() - Panel3->Height()) / 2);
    SpeedButton4->SetLeft(Panel2->Width() - scaled(48));
}

void TForm19::CppWebBrowser1BeforeNavigate2(TObject*, const QString& url, bool& Cancel)
{
    if (stopRequested == 1 || listLoads == -1) {
        Cancel = true;
        return;
    }
    if (startsLike(url, setting("loginprefix"))) {
        Label1->Hide();
        Label2->Hide();
        Label3->SetCaption(downloading);
        Panel1->Show();
    }
    if (startsLike(url, setting("sellerprefix"))) {
        Cancel = true;
        CppWebBrowser1->Navigate(listAddress());
    }
}

// The page's text comes from the browser's renderer, later. Only the answer for the
// page the browser holds now is used: a newer page makes the read moot, and a page
// that gives no text in time leaves the run unfinished, never read from older text.
void TForm19::readPage(TWebBrowser* browser, int& reads, const std::function<void(const QByteArray&)>& use)
{
    const int read = ++reads;
    auto settled = std::make_shared<bool>(false);
    browser->ReadDocument([this, &reads, read, settled, use](const std::optional<TWebDocument>& document) {
        if (read != reads || *settled) return;
        *settled = true;
        if (document) use(pageText(*document));
        else stopUnfinished();
    });
    QTimer::singleShot(pageReadTimeoutMs, Widget(), [this, &reads, read, settled] {
        if (read != reads || *settled) return;
        *settled = true;
        stopUnfinished();
    });
}

// The seller starts the run again with 开始下载, from the list page.
void TForm19::stopUnfinished()
{
    stopRequested = 1;
    SpeedButton1->Hide();
    SpeedButton2->Show();
    Label1->Hide();
    Label2->Hide();
    Label3->SetCaption(QStringLiteral("未能读取网页，订单下载未完成，请点“开始下载”重试！"));
    Panel1->Show();
}

void TForm19::CppWebBrowser1DocumentComplete(TObject*, const QString&)
{
    if (listLoads < 0) return;
    readPage(CppWebBrowser1, listReads_, [this](const QByteArray& page) { listPageRead(page); });
}

void TForm19::listPageRead(const QByteArray& page)
{
    if (listLoads < 0) return;
    listText = page;
    ++listLoads;
    const QByteArray head = listText.left(20000);
    const QByteArray soldItems = toGbk(QStringLiteral("已卖出"));
    if (listLoads == 1 && !head.contains(soldItems)) {
        const QByteArray cdn = setting("cdnmarker").toLatin1();
        if (!cdn.isEmpty() && head.contains(cdn)) {
            Panel1->Hide();
        } else {
            Label3->SetCaption(requestFailureMessage(
                CppWebBrowser1->LocationURL(), QStringLiteral("因网页格式变动或网页无法打开获取失败，请在基础设置中获取授权使用接口下载订单！")));
        }
        return;
    }
    if (head.contains("tb-beacon-aplus")) {
        Label1->Hide();
        Label2->Hide();
        Label3->SetCaption(QStringLiteral("正在统计订单数量...\r\n（如因网页变动无法获取请设置使用接口获取）"));
        Panel1->Show();
    }
    if (!head.contains(soldItems) || stopRequested == 1) return;
    readList();
}

void TForm19::readList()
{
    SpeedButton1->Show();
    SpeedButton2->Hide();
    Label1->Hide();
    Label2->Hide();
    Label3->SetCaption(downloading);
    Panel1->Show();
    listLoads = -1;

    const SoldList list = readSoldList(listText);
    if (list.totalFound) {
        totalText = list.total;
    } else if (listText.left(20000).contains(toGbk(QStringLiteral("您当前使用的浏览器是旧版")))) {
        Label3->SetCaption(QStringLiteral("网页提示浏览器版本过低，请在基础设置中获取授权使用接口下载订单！"));
        return;
    } else {
        ShowMessage(QStringLiteral("因网页格式变动无法获取订单信息，请在基础设置中获取授权使用接口下载订单！"));
    }
    orderIds = list.orderIds;
    orderFlags = list.flags;
    itemCodes = list.itemCodes;
    orderPos = 1;
    itemPos = 0;
    if (orderIds.isEmpty()) {
        Label3->SetCaption(QStringLiteral("未找到订单！"));
        return;
    }
    Label1->SetCaption(QStringLiteral("1 / ") + totalText);
    Label1->Show();
    Label2->Show();
    if (reopenList == 1) {
        reopenList = 0;
        TADOQuery* q = Form1->ADOQuery1;
        q->Close();
        q->SQL()->Clear();
        q->SQL()->Add(QStringLiteral("select * from shou"));
        q->Open();
    }
    CppWebBrowser2->Navigate(detailAddress(orderIds[0]));
}

void TForm19::showCount() { Label1->SetCaption(QString::number(orderPos) + QStringLiteral(" / ") + totalText); }

void TForm19::CppWebBrowser2DocumentComplete(TObject*, const QString& url)
{
    if (stopRequested == 1 || orderPos < 1 || orderPos > orderIds.size()) return;
    showCount();
    if (!url.contains(orderIds[orderPos - 1])) return;
    readPage(CppWebBrowser2, detailReads_, [this, position = orderPos](const QByteArray& page) {
        if (stopRequested == 1 || position != orderPos) return;
        detailText = page;
        if (!storeOrder()) {
            ShowMessage(QStringLiteral("无法从网页读取订单信息，建议在基础设置中获取授权使用接口下载订单！"));
            return;
        }
        nextOrFinish();
    });
}

bool TForm19::storeOrder()
{
    const QString orderId = orderIds[orderPos - 1];
    const OrderPage page = readOrderPage(detailText, orderId, orderFlags.value(orderPos - 1), itemCodes, itemPos);
    if (!page.readable) return false;
    TForm1* f = Form1;
    TADOQuery* q = f->ADOQuery1;
    // The short name the seller gave the goods, when there is one.
    QString title = page.title;
    if (f->CheckBox84->Checked() && f->ADOQuery4->Active() &&
        f->ADOQuery4->Locate(QStringLiteral("品名"), title, f->locateOpts)) {
        const QString shortName = f->ADOQuery4->FieldByName(QStringLiteral("简称"))->AsString();
        if (!shortName.isEmpty()) title = shortName;
    }
    // An order is stored whole or not at all.
    f->ADOConnection2->BeginTrans();
    try {
        const qint64 waitingBefore = rowsWaitingForArchive(*f->ADOConnection2);
        OrderRewrite rewrite(*f->ADOConnection2);
        const PrintedOrder printed(*f->ADOConnection2, orderId);
        // Each line finds its stored row as on the other roads: the sub-order id is the
        // shop's line id.
        StoredLines stored(*f->ADOConnection2, orderId);
        for (size_t k = 0; k < page.rows.size(); ++k) {
            const PageRow& row = page.rows[k];
            const StoredLines::Found line = stored.take(row.oid, QString(), int(k), int(page.rows.size()));
            const bool found = line.id && q->Locate(QStringLiteral("id"), line.id, f->locateOpts);
            const qint64 id = found ? line.id : 0;
            // A part whose listed row is gone (purged once it shipped) keeps its own.
            const bool part = found && line.part;
            // The split's copies of the line keep their share of it, as on the other roads.
            const QuantityParts parts = found ? readQuantityParts(*f->ADOConnection2, id) : QuantityParts{{id}, {}};
            for (const QuantityPart& copy : parts.copies) stored.taken(copy.id);
            const bool stays = found && !printed.leavesParcel(id);
            if (found) {
                if (!stays) rewrite.before(id);
                q->Edit();
            } else {
                q->Append();
            }
            bool changed = false;
            for (const auto& [column, value] : row.values)
                if (printed.writes(id, column.toStdString()) && !(part && ownedByQuantityPart(column.toUtf8().constData())))
                    changed = write(q->FieldByName(column), value) || changed;
            changed = write(q->FieldByName(QStringLiteral("品名")), title) || changed;
            TField* outb = q->FieldByName(QStringLiteral("outb"));
            if (found && outb->AsInteger() != archiveStateAfterWrite(outb->AsInteger(), changed))
                outb->SetAsInteger(archiveStateAfterWrite(outb->AsInteger(), changed));
            q->Post();
            const BroughtNotes brought = broughtNotes(row.values);
            if (stays) joinIntoParcel(*f->ADOConnection2, id, brought);
            shareOverQuantityParts(*f->ADOConnection2, rewrite, parts, brought);
        }
        rewrite.after();
        // Archived rows the order changed, its own, its parts' or its parcels' heads, wait
        // for the archive again; an order that changed none leaves the archive alone.
        const bool archivedChanged = rowsWaitingForArchive(*f->ADOConnection2) > waitingBefore;
        f->ADOConnection2->CommitTrans();
        if (archivedChanged) f->archivePending = 1;
    } catch (...) {
        if (q->State() != TDataSetState::dsBrowse) q->Cancel();
        f->ADOConnection2->RollbackTrans();
        q->Close();
        q->Open();
        throw;
    }
    return true;
}

void TForm19::nextOrFinish()
{
    bool counted = false;
    const int total = totalText.toInt(&counted);
    // The walk never goes past the last id the list page gave.
    if ((counted && total == orderPos) || orderPos >= orderIds.size()) {
        TForm1* f = Form1;
        const QString oldDate = DateToStr(f->DateTimePicker1->Date());
        TDateTime last;
        if (StoredTextToDateTime(f->ADOQuery1->FieldByName(QStringLiteral("pay_time"))->AsString(), last) &&
            f->DateTimePicker1->Date() > last) {
            f->DateTimePicker1->SetDate(std::floor(last.Val()) - 1);
            const QString newDate = DateToStr(f->DateTimePicker1->Date());
            // The time condition moves too: the merge pass describes and lists the rows of
            // the window it holds, and the new rows paid before the old start are among them.
            for (QString* condition : {&f->listPrefix, &f->listTimeCond}) {
                const qsizetype at = condition->indexOf(oldDate);
                if (at >= 0) condition->replace(at, oldDate.size(), newDate);
            }
            f->listSql = f->listPrefix + f->listSearchCond + f->listTabCond;
        }
        startMergeThread(QStringLiteral("正在处理订单，请稍等..."));
        Close();
        return;
    }
    ++orderPos;
    CppWebBrowser2->Navigate(detailAddress(orderIds[orderPos - 1]));
}

void TForm19::SpeedButton1Click(TObject*)
{
    stopRequested = 1;
    SpeedButton2->Show();
    SpeedButton1->Hide();
    Label3->SetCaption(QStringLiteral("已停止读取订单"));
}

void TForm19::SpeedButton2Click(TObject*)
{
    stopRequested = 0;
    listLoads = 0;
    SpeedButton1->Show();
    SpeedButton2->Hide();
    Label3->SetCaption(QStringLiteral("正在读取订单..."));
    CppWebBrowser1DocumentComplete(CppWebBrowser1, CppWebBrowser1->LocationURL());
}

void TForm19::SpeedButton4Click(TObject*)
{
    stopRequested = 1;
    Close();
}

void TForm19::Panel2MouseDown(TObject*, TMouseButton Button, TShiftState, int, int)
{
    if (Button == mbLeft) startDrag(this);
}
