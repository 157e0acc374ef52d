/*
 * Makes the source files of each road from an order count and drives the import window's own
 * controls to import them. startImport chooses the mode, writes the files, fills in their paths
 * and clicks; the mapped road then also waits for its source to open and confirms in Form21. The
 * small lookups between the makers and startImport must agree with what the makers write, since
 * tests compare the stored rows with them.
 */
#include "ImportRoads.h"

#include "Archiver.h"
#include "Gbk.h"
#include "QtWindowDriver.h"
#include "ReportFiles.h"
#include "TForm1.h"
#include "TForm18.h"
#include "TForm21.h"
#include "TMyThread.h"
#include "TestFiles.h"
#include <QDir>
#include <QList>
#include <gtest/gtest.h>

namespace {
// Each order's three items together, in the orders' sequence.
QByteArray reportOfItems(int orders)
{
    QList<ReportItemRow> rows;
    // Prices run 10, 20, 30 within an order and are never zero, so a test can count filled lines
    // with 单价>0.
    for (int n = 0; n < orders; ++n)
        for (int k = 1; k <= 3; ++k) rows << ReportItemRow{madeOrderNumber(n), QString::number(k * 10)};
    return itemReport(rows);
}

QByteArray fixedLayoutText(int orders)
{
    // No header line: order 7 is a single line with recipient N7 and goods 货7.
    QString text;
    for (int n = 0; n < orders; ++n) text += QStringLiteral("N%1,13800000000,浙江省杭州市西湖区文三路%1号,货%1,1\r\n").arg(n);
    return toGbk(text);
}

// Three rows of one order number each.
QByteArray mappedCsv(int orders)
{
    QString text = QStringLiteral("订单号,收件人,电话,品名\r\n");
    for (int n = 0; n < orders; ++n)
        for (int k = 1; k <= 3; ++k) text += QStringLiteral("N%1,张%1,13800000000,货%2\r\n").arg(n).arg(k);
    return toGbk(text);
}

// The order list of an encrypted file, as the export writes it: 15 fields, each closed
// by a comma.
QByteArray encryptedList(int orders)
{
    QString text;
    for (int n = 0; n < orders; ++n)
        text += QStringLiteral("N%1,张%1,13800001111,浙江省杭州市西湖区文三路1号,T恤*2,中通,7531,杭州,310,杭州中心,571,"
                               "西湖网点,王店主,0571-1,杭州市滨江区,\r\n").arg(n);
    return toGbk(text);
}

QString written(const QString& path, const QByteArray& bytes)
{
    writeBytes(path, bytes);
    return path;
}

QString encryptedFile(int orders, const QString& folder)
{
    QDir().mkpath(folder + QStringLiteral("made"));
    const QString list = written(folder + QStringLiteral("made/bookmd.det"), encryptedList(orders));
    const QString target = folder + QStringLiteral("made/orders.de");
    // A failed packing is recorded, but the path is still returned and the import goes on with it.
    EXPECT_TRUE(archive::run(archive::packOrderFileArgs(target, list), folder + QStringLiteral("made")).ok());
    return target;
}
}  // namespace

const char* roadName(Road road)
{
    // Indexed by the enum's value, so the names must keep the order of Road.
    static const char* const names[] = {"OrderReport", "ItemReport", "FixedTemplate", "Mapped", "Encrypted"};
    return names[int(road)];
}

bool reports(Road road) { return road == Road::OrderReport || road == Road::ItemReport; }

int linesPerOrder(Road road) { return road == Road::FixedTemplate || road == Road::Encrypted ? 1 : 3; }

QString orderNumberOf(Road road, int n) { return reports(road) ? madeOrderNumber(n) : QStringLiteral("N%1").arg(n); }

const char* numberColumn(Road road) { return road == Road::FixedTemplate ? "姓名" : "订单号"; }

void startImport(Road road, int orders, const QString& folder, const std::function<void()>& beforeImport)
{
    Form1->SpeedButton57->Click();   // 订单导入
    (reports(road) ? Form18->RadioButton1 : road == Road::Encrypted ? Form18->RadioButton3 : Form18->RadioButton2)
        ->SetChecked(true);
    // Paths go in after the mode, because switching to the report mode empties Edit2.
    if (reports(road)) Form18->Edit1->SetText(written(folder + QStringLiteral("orders.csv"), threeLineOrders(orders)));
    if (road == Road::ItemReport) Form18->Edit2->SetText(written(folder + QStringLiteral("items.csv"), reportOfItems(orders)));
    if (road == Road::FixedTemplate)
        Form18->Edit2->SetText(written(folder + QStringLiteral("orders.txt"), fixedLayoutText(orders)));
    if (road == Road::Mapped) Form18->Edit2->SetText(written(folder + QStringLiteral("mapped.csv"), mappedCsv(orders)));
    if (road == Road::Encrypted) Form18->Edit2->SetText(encryptedFile(orders, folder));
    // On the mapped road the next click only opens the source, so the hook waits for the click in
    // Form21.
    if (road != Road::Mapped && beforeImport) beforeImport();
    Form18->SpeedButton6->Click();
    if (road != Road::Mapped) return;
    // A failed ASSERT leaves only this function; the calling test runs on.
    ASSERT_TRUE(QtWindowDriver::waitFor([] { return !Form18->Timer2->Enabled(); }));
    ASSERT_TRUE(Form21->Visible());
    if (beforeImport) beforeImport();
    Form21->SpeedButton3->Click();
}

// Neither the opening of a mapped source (Timer2) nor the merge pass counts here; callers wait for
// those separately.
bool importRuns() { return TMyThread::running() || Form21->Timer1->Enabled() || Form18->Timer1->Enabled(); }
