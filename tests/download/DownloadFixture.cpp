/*
 * Sets up a shop whose relay is a local fake web service, opens the orders page on it and runs
 * downloads to their end. Service addresses are overridden before any window exists, so the
 * program's requests reach the fake. A test registers its pages, opens the orders page, starts the
 * download and then compares the request bodies with the rows stored in order.dba. Waiting is done
 * by pumping the event loop until the form's worker pointers are cleared.
 */
#include "DownloadFixture.h"
#include "FormBody.h"
#include "Gbk.h"
#include "ListWindow.h"
#include "SellerSite.h"
#include "ServiceAddress.h"
#include "SqlRows.h"
#include "TForm1.h"
#include "TForm14.h"
#include "TForm15.h"
#include "TForm16.h"
#include "TForm19.h"
#include "TForm3.h"
#include "TMyThreada.h"
#include "TestTime.h"
#include "TimeBase.h"
#include <QCoreApplication>
#include <QDateTime>
#include <QDeadlineTimer>

// The base set-up comes first, as the SQL needs its database. The shop row gets ver=1, session
// values and a current retime, which let it use the relay interface; the user row gets an empty
// password and the order right.
void DownloadTest::SetUp()
{
    AppTest::SetUp();
    setServiceAddressOverride(QStringLiteral("relay2"), relay.url(QStringLiteral("/")));
    execSql(QStringLiteral("order.dba"),
            QStringLiteral("update tuser set ver=1, sess='s-1', resess='r-1', retime='%1';"
                           "insert into userid (user, pass, odedit) values ('admin', '', -1)")
                .arg(QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))));
}

// The overrides are not members of the fixture, so they would outlast this test if they were not
// cleared.
void DownloadTest::TearDown()
{
    clearServiceAddressOverrides();
    AppTest::TearDown();
}

void DownloadTest::openOrdersPage(bool everyWindow)
{
    // Either way the login answers are queued before the login window is created, since it asks
    // while it is being made. The short way creates just the windows a download needs.
    if (everyWindow || wholeProgram) {
        answerLogin(script);
        startProgram();
    } else {
        createMainWindow();
        Application->CreateForm(Form14);
        Application->CreateForm(Form3);
        // The users window holds the logged-in user's rights.
        Application->CreateForm(Form15);
        answerLogin(script);
        Application->CreateForm(Form16);
    }
    script.ClearLog();
    TForm1* f = Form1;
    // Short timeouts make an unanswered request fail quickly; a deliberately slow answer must stay
    // below the 1000 ms read timeout.
    f->IdHTTP1->SetTimeout(2000);
    f->IdHTTP1->SetReadTimeout(1000);
    choosePaidBetween(QStringLiteral("2024-05-01"), QStringLiteral("2024-05-31"));
    f->SpeedButton22->Click();
    f->CheckBox47->SetChecked(false);
    f->RadioGroup1->SetItemIndex(2);
}

void DownloadTest::download()
{
    Form1->SpeedButton10->Click();
    runToEnd();
}

void DownloadTest::runToEnd()
{
    const QDeadlineTimer deadline(ceilingMs(120000));
    // Both pointers are watched, because the merge pass belongs to the run too. The deadline turns
    // a hang into a failure. A failed ASSERT leaves only this function, so the caller still
    // continues.
    while ((Form1->downloadThread || Form1->mergeThread) && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    ASSERT_FALSE(Form1->downloadThread) << "the download did not end";
    ASSERT_FALSE(Form1->mergeThread) << "the merge pass did not end";
}

void DownloadTest::readSellerPages(const std::vector<FakeTrade>& orders)
{
    sellerSite = std::make_unique<FakeWebService>();
    serveSellerPages(*sellerSite, orders);
    setServiceAddressOverride(QStringLiteral("tradesite"), sellerSite->url());
    setServiceAddressOverride(QStringLiteral("tradesitehttp"), sellerSite->url());
    // The reader's window, as the program makes it at its start.
    if (!Form19) Application->CreateForm(Form19);
    Form1->RadioGroup1->SetItemIndex(0);
    Form1->SpeedButton10->Click();   // 下载, the waiting orders chosen
    const QDeadlineTimer deadline(ceilingMs(60000));
    while ((Form19->Visible() || Form1->mergeThread) && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    // The mode is put back before the assertions, so a failed read leaves it restored as well.
    Form1->RadioGroup1->SetItemIndex(2);
    ASSERT_FALSE(Form19->Visible()) << qPrintable(Form19->Label3->Caption());
    ASSERT_FALSE(Form1->mergeThread) << "the merge pass did not end";
}

void DownloadTest::servePages(const QString& endpoint, const std::vector<std::vector<FakeTrade>>& pages, bool utf8)
{
    for (size_t i = 0; i < pages.size(); ++i) {
        // The next-page flag is set on all pages but the last: three pages give true, true, false,
        // numbered 1 to 3.
        const QString text = tradePage(pages[i], i + 1 < pages.size());
        relay.answerFor('/' + endpoint, "page", QByteArray::number(qulonglong(i + 1)),
                        utf8 ? FakeAnswer::utf8(text) : FakeAnswer::gbk(text));
        // Memos are answered in GBK whatever utf8 says, and are pasted into the JSON unescaped, so
        // they must contain no quotes or backslashes.
        for (const FakeTrade& t : pages[i])
            if (!t.memo.isEmpty())
                relay.answerFor(QStringLiteral("/orderfu.jsp"), "tid", toGbk(t.tid),
                                FakeAnswer::gbk(QStringLiteral("{\"trade_get_response\":{\"trade\":{\"seller_memo\":\"") +
                                                t.memo + QStringLiteral("\"}}}")));
    }
}

QStringList DownloadTest::sent(const QString& endpoint) const
{
    QStringList bodies;
    // Each field decoded as the relay reads it, the fields in the order they were sent.
    for (const FakeRequest& r : relay.requests('/' + endpoint)) {
        QStringList fields;
        // Split before decoding, so an encoded & inside a value doesn't cut it. One map per field
        // keeps the sending order, which a map of the whole body would sort by key.
        for (const QByteArray& field : r.body.split('&')) {
            const QMap<QByteArray, QByteArray> decoded = decodedForm(field);
            fields << fromGbk(decoded.firstKey()) + '=' + fromGbk(decoded.first());
        }
        bodies << fields.join('&');
    }
    return bodies;
}

QList<QStringList> DownloadTest::stored(const QString& columns, const QString& where) const
{
    return sqlRows(file(QStringLiteral("order.dba")), "select " + columns + " from shou where " + where + " order by id");
}

QString DownloadTest::shopValue(const QString& column) const
{
    return queryValue(QStringLiteral("order.dba"), "select " + column + " from tuser");
}

QString DownloadTest::progressText() const { return Form14->Label1->Caption(); }

QString DownloadTest::minutesAgo(int minutes) const
{
    // Times count in days, so 90 minutes are 0.0625; the .0 prevents an integer division that
    // would give 0.
    return FormatDateTime(QStringLiteral("yyyy-MM-dd HH:mm:ss"), timeBaseNow(Form1->serverTimeBase) - minutes / 1440.0);
}

void DownloadTest::setShopValue(const QString& column, const QString& value)
{
    // Written through the form's own table, so the program sees the value at once in the row it
    // holds.
    TADOTable* shop = Form1->ADOTable1;
    shop->Edit();
    shop->FieldByName(column)->SetAsString(value);
    shop->Post();
}
