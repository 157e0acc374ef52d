#include "TMyThreada.h"
#include "Gbk.h"
#include "IdHTTP.h"
#include "ListCondition.h"
#include "OrderAnswer.h"
#include "RelayForm.h"
#include "ServiceAddress.h"
#include "TForm1.h"
#include "TForm14.h"
#include "TMyThreadb.h"
#include "TimeBase.h"
#include "Timers.h"
#include "TradeStore.h"
#include "UnfinishedPass.h"
#include <QDateTime>
#include <QElapsedTimer>

int pageNo = 1;
int utf8Flag = 0;
int orderRetries = 0;
QString statusParam;
QString typeParam;
int firstTimeChanged = 0;
int lastTimeDue = 0;
int interfaceMode = 1;

void startDownloadState()
{
    windowChanged = 0;
    fullDownload = 1;
    listStale = 0;
    interfaceMode = 1;
    pageNo = 1;
    orderRetries = 0;
}

namespace {
const QString networkFailure = QStringLiteral("数据获取失败！请检查网络是否已连接？");
const QString authorisationPrompt = QStringLiteral("店铺授权已失效，请在基础设置中重新获取授权！");
const QString dateTimeFormat = QStringLiteral("yyyy-MM-dd HH:mm:ss");

QDateTime readDateTime(const QString& text) { return QDateTime::fromString(text, dateTimeFormat); }

QString leftTrimmed(const QString& text)
{
    qsizetype i = 0;
    while (i < text.size() && text[i].isSpace()) ++i;
    return text.mid(i);
}

// The relay's status and type for each item of the status box.
struct StatusRequest {
    const char* status;
    const char* type;
};
constexpr StatusRequest statusRequests[] = {{"WAIT_SELLER_SEND_GOODS", ""}, {"WAIT_BUYER_CONFIRM_GOODS", ""},
                                            {"TRADE_FINISHED", ""},         {"WAIT_SELLER_SEND_GOODS", "cod"},
                                            {"ALL_WAIT_PAY", ""},           {"ALL_CLOSED", ""}};

// What the windows say when the download starts, read once on the user-interface thread.
struct StartValues {
    QString windowStart;
    QString windowEnd;
    TradeStoreChoice choice;
    int shopRecNo = 0;
    QString resess;
    QString retime;
    QString firsttime;
    QString lasttime;
    qint64 timeBase = 0;
    QString connectionString;
    int connectTimeout = 0;
    int readTimeout = 0;
    int timeout = 0;
};

StartValues readStart(QString& relayBase)
{
    StartValues s;
    TThread::Synchronize([&] {
        TForm1* f = Form1;
        f->SpeedButton10->SetCaption(QStringLiteral("刷新"));
        f->SpeedButton10->SetHint(QStringLiteral("订单同步刷新"));
        s.windowStart = DateToStr(f->DateTimePicker1->Date()) + ' ' + f->ComboBox1->Text() + ':' + f->ComboBox2->Text() +
                        QStringLiteral(":00");
        s.windowEnd = DateToStr(f->DateTimePicker2->Date()) + ' ' + f->ComboBox3->Text() + ':' + f->ComboBox4->Text() +
                      QStringLiteral(":59");
        s.choice.statusIndex = f->ComboBox5->ItemIndex();
        s.choice.statusText = f->ComboBox5->Text();
        s.choice.autoMerge = f->CheckBox47->Checked();
        s.choice.shop = f->DBLookupComboboxEh1->Text();
        TADOTable* shop = f->ADOTable1;
        s.shopRecNo = shop->RecNo();
        s.resess = shop->FieldByName(QStringLiteral("resess"))->AsString();
        s.retime = shop->FieldByName(QStringLiteral("retime"))->AsString();
        s.firsttime = shop->FieldByName(QStringLiteral("firsttime"))->AsString();
        s.lasttime = shop->FieldByName(QStringLiteral("lasttime"))->AsString();
        s.timeBase = f->serverTimeBase;
        s.connectionString = f->ADOConnection2->ConnectionString();
        s.connectTimeout = f->IdHTTP1->ConnectTimeout();
        s.readTimeout = f->IdHTTP1->ReadTimeout();
        s.timeout = f->IdHTTP1->Timeout();
        relayBase = f->Label61->Caption();
    });
    return s;
}

// Writes columns of the shop row the download started on, wherever the shop table stands now.
void writeShopRow(int recNo, const QList<QPair<QString, QString>>& values)
{
    TThread::Synchronize([&] {
        TADOTable* shop = Form1->ADOTable1;
        const int current = shop->RecNo();
        if (current != recNo) shop->SetRecNo(recNo);
        shop->Edit();
        for (const auto& [column, value] : values) shop->FieldByName(column)->SetAsString(value);
        shop->Post();
        if (current != recNo) shop->SetRecNo(current);
    });
}

int readFlag(const int& flag)
{
    int value = 0;
    TThread::Synchronize([&] { value = flag; });
    return value;
}

void setFlags(std::initializer_list<std::pair<int*, int>> values)
{
    TThread::Synchronize([&] {
        for (const auto& [flag, value] : values) *flag = value;
    });
}
}

TMyThreada::TMyThreada(bool CreateSuspended, const QString& text, TLabel* label)
    : TThread(CreateSuspended), progressLabel(label), startText(text)
{
    SetFreeOnTerminate(true);
}

TMyThreada::~TMyThreada()
{
    // Freed on the user-interface thread once Execute has ended.
    if (!Form1) return;
    if (Form1->downloadThread == this) Form1->downloadThread = nullptr;
    // Archived orders the run changed, also one stopped part-way, wait for the archive again.
    Form1->archivePending = 1;
}

void TMyThreada::showProgress()
{
    Synchronize([this] { progressLabel->SetCaption(progressText); });
}

void TMyThreada::showDone()
{
    Synchronize([this] { Form14->finishAsNotice(progressText); });
}

void TMyThreada::finish(const QString& text)
{
    progressText = text;
    Synchronize([] {
        if (!Form14->Visible()) Form14->Show();
    });
    showDone();
}

void TMyThreada::Execute()
{
    // A failure the steps do not name (the order database locked or full, a broken
    // row) still ends with a message; the pages written before it stay.
    try {
        run();
    } catch (const std::exception& e) {
        finish(QStringLiteral("订单下载失败：") + QString::fromUtf8(e.what()));
    }
}

std::optional<QByteArray> TMyThreada::post(TIdHTTP& http, const QString& endpoint, const QByteArray& form)
{
    try {
        return http.Post(relayBase_ + endpoint, form);
    } catch (const Exception&) {
        return std::nullopt;
    }
}

void TMyThreada::run()
{
    StartValues s = readStart(relayBase_);
    TIdHTTP http;
    http.SetConnectTimeout(s.connectTimeout);
    http.SetReadTimeout(s.readTimeout);
    http.SetTimeout(s.timeout);
    auto now = [&s] { return FormatDateTime(dateTimeFormat, timeBaseNow(s.timeBase)); };

    // The access token lives 72 hours; it is renewed once it is older than 4290 minutes.
    // A refresh time that cannot be read counts as old.
    const QDateTime refreshed = readDateTime(s.retime);
    if (!refreshed.isValid() || std::abs(refreshed.secsTo(readDateTime(now()))) / 60 > 4290) {
        const std::optional<QByteArray> answer = post(http, QStringLiteral("token.jsp"), relayForm({{"resess", s.resess}}));
        if (!answer) return finish(requestFailureMessage(relayBase_, networkFailure));
        const std::optional<TokenAnswer> token = readTokenAnswer(leftTrimmed(relayText(*answer)));
        if (!token) return finish(authorisationPrompt);
        writeShopRow(s.shopRecNo, {{QStringLiteral("sess"), token->accessToken},
                                   {QStringLiteral("resess"), token->refreshToken},
                                   {QStringLiteral("retime"), now()}});
        Synchronize([&] { Form1->shopSess = token->accessToken; });
    }
    QString sess;
    Synchronize([&] { sess = Form1->shopSess; });

    firstTimeChanged = 0;
    lastTimeDue = 0;
    const int statusIndex = s.choice.statusIndex;
    QString changesFrom, changesTo;
    bool wholeWindow = false;
    if (statusIndex == 0) {
        firstTimeChanged = s.firsttime != s.windowStart ? 1 : 0;
        const QDateTime last = readDateTime(s.lasttime);
        const bool full = readFlag(fullDownload) == 1;
        if (!last.isValid() || last < readDateTime(s.windowEnd)) {
            // Without a readable last download there are no changes to ask for.
            changesFrom = full || !last.isValid() ? s.windowStart : s.lasttime;
            lastTimeDue = 1;
            changesTo = now();
        } else if (readFlag(interfaceMode) > 0 && !full) {
            Synchronize([] {
                Form1->ComboBox7->SetText(QStringLiteral("全部"));
                Form1->SpeedButton22->Click();
                Form14->Hide();
            });
            return;
        } else {
            // The last download already reaches past the window: there is no span of
            // changes to ask for, so the normal mode fetches the window whole.
            wholeWindow = true;
        }
    }

    if (statusIndex < 0 || statusIndex >= int(std::size(statusRequests))) return finish(QStringLiteral("状态设置错误！"));
    statusParam = QString::fromLatin1(statusRequests[statusIndex].status);
    typeParam = QString::fromLatin1(statusRequests[statusIndex].type);
    QString programFolder, passWindow;
    Synchronize([&] {
        TForm1* f = Form1;
        const bool byPayTime = statusIndex == 0;
        const QString field = byPayTime ? QStringLiteral("pay_time") : QStringLiteral("creatime");
        f->listStatusCond = listcond::statusCond(s.choice.statusText);
        f->listTimeCond = listcond::timeWindowCond(field, s.windowStart.left(10), f->ComboBox1->Text(),
                                                   f->ComboBox2->Text(), s.windowEnd.left(10), f->ComboBox3->Text(),
                                                   f->ComboBox4->Text());
        if (f->DBGridEh1->Columns()->Count() > 3) {
            TColumnEh* timeColumn = f->DBGridEh1->Columns()->Items(3);
            timeColumn->SetFieldName(byPayTime ? QStringLiteral("paytime") : QStringLiteral("creatime"));
            timeColumn->Title()->SetCaption(byPayTime ? QStringLiteral("时间") : QStringLiteral("创建时间"));
        }
        programFolder = f->exeDir;
        passWindow = f->listTimeCond;
        f->listPrefix = QStringLiteral("select * from shou where ") + f->listTimeCond + f->listStatusCond;
        f->listSearchCond.clear();
        f->listSql = f->listPrefix + f->listTabCond;
        f->ComboBox7->SetText(QStringLiteral("全部"));
        f->downloadCount = 0;
    });

    // The download's own connection: the seller goes on with the order list meanwhile.
    TADOConnection connection;
    connection.SetLoginPrompt(false);
    connection.SetConnectionString(s.connectionString);
    QElapsedTimer shown;
    shown.start();
    int count = 0;
    auto report = [&](bool always) {
        if (!always && shown.elapsed() < 100) return;
        shown.restart();
        progressText = startText + QString::number(count);
        Synchronize([count] { Form1->downloadCount = count; });
        showProgress();
    };
    TradeStore store(connection, s.choice, [&](const QString& endpoint, const QString& tid) {
        for (int attempt = 0; attempt < 2; ++attempt)
            if (const std::optional<QByteArray> answer =
                    post(http, endpoint, relayForm({{"sess", sess}, {"tid", tid}})))
                return std::optional<QString>(leftTrimmed(relayText(*answer)));
        return std::optional<QString>();
    });

    // The merge pass owed to the pages stored, until the download hands them to it.
    PendingPass pendingPass(programFolder);
    pageNo = 1;
    orderRetries = 0;   // a failed earlier run does not shorten this one's retries
    bool closedPending = false;
    for (;;) {
        // Between two pages, each stored whole: the download waits here while the seller
        // is asked whether to end the program, and ends here when the program ends. The
        // span is then not marked done, so the next download asks for it again.
        TickHold::waitAtStep();
        if (Terminated()) return;
        enum class Ask { Window, Changes, Closed } ask;
        if (statusIndex != 0) {
            ask = Ask::Window;
            closedPending = false;
        } else if (wholeWindow || readFlag(windowChanged) == 1 || readFlag(fullDownload) == 1) {
            ask = Ask::Window;
            closedPending = false;
            setFlags({{&windowChanged, 0}});
        } else {
            ask = closedPending && pageNo == 1 ? Ask::Closed : Ask::Changes;
        }
        const QString pageField = ask == Ask::Closed ? QStringLiteral("0") : QString::number(pageNo);
        const QByteArray form = relayForm({{"sess", sess},
                                           {"type", typeParam},
                                           {"status", ask == Ask::Closed ? QStringLiteral("ALL_CLOSED") : statusParam},
                                           {"start", ask == Ask::Window ? s.windowStart : changesFrom},
                                           {"end", ask == Ask::Window ? s.windowEnd : changesTo},
                                           {"page", pageField}});
        const std::optional<QByteArray> answer =
            post(http, ask == Ask::Window ? QStringLiteral("order.jsp") : QStringLiteral("orderi.jsp"), form);
        if (!answer) {
            if (++orderRetries <= 3) continue;
            return finish(requestFailureMessage(relayBase_, networkFailure));
        }
        orderRetries = 0;
        if (ask == Ask::Closed) closedPending = false;
        if (ask == Ask::Changes) closedPending = true;
        const QByteArray page = answer->trimmed();
        const QString text = relayText(page);
        if (!isTradesPage(text)) {
            Synchronize([] { Form14->Hide(); });
            if (isSpanRefusal(text)) {
                setFlags({{&fullDownload, 1}, {&windowChanged, 1}});
                startMergeThread();
            } else if (isAuthorisationRefusal(text)) {
                finish(authorisationPrompt);
            } else {
                finish(QStringLiteral("订单下载未完成：服务器返回的内容无法识别，请稍后再试！"));
            }
            return;
        }
        pageNo = hasNextPage(text) ? pageNo + 1 : 1;
        Json::Value root;
        if (!parseOrderPage(page, root, utf8Flag)) return finish(QStringLiteral("结构错误或订单信息含有特殊字符需要处理！"));
        pendingPass.keep({passWindow});
        const TradeStore::PageResult stored = store.storePage(readTrades(root), [&](int rows) {
            count = rows;
            report(false);
        });
        report(true);
        if (stored.trades > 0) Synchronize([] { Form1->mergePending = 1; });
        // The trades after a failed memo or message were never stored: the run is
        // unfinished, so the next one asks for the same span again.
        if (stored.detailFailed) {
            pageNo = 1;
            return finish(requestFailureMessage(relayBase_, networkFailure));
        }
        if (!closedPending && pageNo <= 1) break;
    }

    setFlags({{&fullDownload, 0}});
    if (firstTimeChanged == 1) writeShopRow(s.shopRecNo, {{QStringLiteral("firsttime"), s.windowStart}});
    if (lastTimeDue == 1) {
        // The next download of changes reads the last hours again (a day more on 11 November).
        const int hours = changesTo.mid(5, 5) == QLatin1String("11-11") ? 30 : 10;
        writeShopRow(s.shopRecNo,
                     {{QStringLiteral("lasttime"), readDateTime(changesTo).addSecs(-3600 * hours).toString(dateTimeFormat)}});
    }
    startMergeThread();
    Synchronize([this] { progressText = Form1->busyText; });
}
