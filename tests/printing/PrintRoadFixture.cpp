/*
 * Drives the program through a waybill print and reads back what came out of the queue and what
 * the database says. startOnOrders runs first: it puts the library, orders, printer and login
 * answers in place before the program starts, and remembers the files already printed. The tests
 * then press print and ask printed for the new pages, while marked, marks and boxes show the
 * traces the run left.
 */
#include "PrintRoadFixture.h"
#include "OrderGenerator.h"
#include "QtWindowDriver.h"
#include "TForm1.h"
#include "WaitingOrdersList.h"
#include <QAbstractButton>
#include <QProcess>
#include <QRegularExpression>
#include <QTest>
#include <QToolButton>
#include <algorithm>

namespace {
int jobNumber(const QString& file)
{
    // The number is compared as an integer, so job-10 sorts after job-9; a name that doesn't match
    // gives 0.
    static const QRegularExpression id(QStringLiteral("job-(\\d+)\\.pdf$"));
    return id.match(file).captured(1).toInt();
}
}  // namespace

void PrintRoadFixture::startOnOrders(const QString& queue, const QStringList& printedBefore)
{
    installPrintLibrary(QStringLiteral(PRINT_LIBRARY));
    std::vector<OrderLine> lines;
    const QStringList names{"甲一", "乙二", "丙三", "丁四", "戊五"};
    for (int n = 0; n < names.size(); ++n) {
        OrderLine o;
        o.tid = QStringLiteral("T%1").arg(n + 1);
        o.payTime = QStringLiteral("2024-05-03 10:0%1:00").arg(n + 1);
        o.name = names[n];
        o.waybill = QStringLiteral("ZT%1").arg(n + 1);
        o.carrier = QStringLiteral("中通快递");
        lines.push_back(o);
    }
    insertOrders(file(QStringLiteral("order.dba")), lines);
    printWaybillsTo(queue);
    before = printedBefore;
    answerLogin(script);
    startProgram();
    listWaitingOrdersOfMay();
    Form1->reopenList();
    // The paper template 中通快递, first in the shipped strip.
    QTest::mouseClick(Form1->TabControl1->Widget()->findChildren<QToolButton*>().at(0), Qt::LeftButton);
    // Message boxes met while starting up are dropped here, so boxes() reports only what the test
    // itself causes.
    script.ClearLog();
}

void PrintRoadFixture::pressPrint() { QTest::mouseClick(Form1->SpeedButton5->Widget(), Qt::LeftButton); }

QStringList PrintRoadFixture::printed(const std::function<QStringList()>& printedFiles, int count)
{
    QStringList fresh;
    QtWindowDriver::waitFor([&] {
        // Each poll builds the list afresh, or a page seen twice would count twice. A file without
        // readable text yet counts as not arrived. After 30 seconds the list is returned however
        // short, so callers check its size.
        fresh.clear();
        for (const QString& f : printedFiles())
            if (!before.contains(f) && !pdfText(f).isEmpty()) fresh << f;
        return fresh.size() >= count;
    }, 30000);
    std::sort(fresh.begin(), fresh.end(), [](const QString& a, const QString& b) { return jobNumber(a) < jobNumber(b); });
    return fresh;
}

QStringList PrintRoadFixture::marked() const
{
    return queryColumn(QStringLiteral("order.dba"), QStringLiteral("select 姓名 from shou where 快单打印 and outb=1 order by tid"));
}

QString PrintRoadFixture::marks(const QString& where) const
{
    // Joining a null with || makes the whole text null, hence an ifnull per column: a row with
    // three nulls reads "0,-,-".
    return queryValue(QStringLiteral("order.dba"), QStringLiteral("select ifnull(快单打印<>0,0)||','||ifnull(outb,'-')||','||"
                                                                  "ifnull(printime,'-') from shou where ") + where);
}

QStringList PrintRoadFixture::boxes() const
{
    QStringList texts;
    for (const DialogRecord& r : script.Log())
        if (r.kind == DialogKind::MessageBox) texts << r.text;
    return texts;
}

// The text of a printed page; some CJK fonts give back the radicals' forms.
QString PrintRoadFixture::pdfText(const QString& file)
{
    QProcess text;
    text.start(QStringLiteral("pdftotext"), {file, QStringLiteral("-")});
    text.waitForFinished();
    return QString::fromUtf8(text.readAllStandardOutput()).normalized(QString::NormalizationForm_KC);
}

void PrintRoadFixture::click(QWidget* window, const QString& caption)
{
    QAbstractButton* button = QtWindowDriver::button(window, caption);
    ASSERT_TRUE(button) << caption.toStdString();
    button->click();
}
