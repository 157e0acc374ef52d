// The order database held by another program, damaged, or on a full disk while an
// import writes into it, on every road as the seller imports: the seller is told once,
// in plain words naming the file, what the import kept and what to do, never in the
// engine's words; the batch under way is written whole or not at all, the archive is
// not touched, and once the file can be used the same files import whole, each order once.
#include "AppFixture.h"
#include "Shell.h"
#include "ConnectionStrings.h"
#include "DatabaseHolder.h"
#include "FullDisk.h"
#include "ImportRoads.h"
#include "QtWindowDriver.h"
#include "TForm1.h"
#include "TForm14.h"
#include <QFile>
#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>
#include <memory>

namespace {

enum class Trouble { Held, Damaged, Full };

struct TroubleCase {
    Road road;
    Trouble trouble;
};

constexpr int Orders = 4;

std::string caseName(const testing::TestParamInfo<TroubleCase>& info)
{
    static const char* const troubles[] = {"Held", "Damaged", "Full"};
    return std::string(roadName(info.param.road)) + troubles[int(info.param.trouble)];
}

std::vector<TroubleCase> everyCase()
{
    std::vector<TroubleCase> cases;
    for (Road road : {Road::OrderReport, Road::ItemReport, Road::FixedTemplate, Road::Mapped, Road::Encrypted})
        for (Trouble trouble : {Trouble::Held, Trouble::Damaged, Trouble::Full}) cases.push_back({road, trouble});
    return cases;
}

QByteArray contents(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

}  // namespace

class UnusableDatabaseImportTest : public AppTest, public testing::WithParamInterface<TroubleCase> {
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        answerLogin(script);
        startProgram();
        script.ClearLog();
        Form1->CheckBox47->SetChecked(false);
    }
    void TearDown() override
    {
        QtWindowDriver::waitFor([] { return !importRuns() && Form1->mergeThread == nullptr; });
        AppTest::TearDown();
    }

    int rows(const char* where = "1=1") const
    {
        return queryValue("order.dba", QStringLiteral("select count(*) from shou where %1").arg(QString::fromUtf8(where))).toInt();
    }

    DialogScript script;
};

TEST_P(UnusableDatabaseImportTest, TheSellerIsToldWhichFileAndWhatWasKeptInPlainWords)
{
    const TroubleCase c = GetParam();
    if (c.road == Road::Encrypted && archiverCommand().isEmpty()) GTEST_SKIP() << "7-Zip is not installed";
    const QString orders = file("order.dba");
    const QByteArray archiveBefore = contents(file("backup.dba"));
    // The item pass rewrites the lines the order pass wrote: the disk fills at its first
    // write, with the orders stored.
    const bool keepsOrders = c.road == Road::ItemReport && c.trouble == Trouble::Full;

    std::unique_ptr<DatabaseHolder> other;
    std::unique_ptr<FullDisk> full;
    qint64 page = 0, root = 0;
    QByteArray rootBefore;
    const auto bring = [&] {
        switch (c.trouble) {
        case Trouble::Held:
            other = std::make_unique<DatabaseHolder>(orderDbConnectionString(QFileInfo(orders).path() + '/', QString()));
            ASSERT_TRUE(other->opened());
            ASSERT_EQ(other->run("begin exclusive"), "ok");
            break;
        case Trouble::Damaged: {
            root = queryValue("order.dba", "select rootpage from sqlite_master where name='shou'").toLongLong();
            page = queryValue("order.dba", "pragma page_size").toLongLong();
            QFile f(orders);
            ASSERT_TRUE(f.open(QIODevice::ReadWrite));
            ASSERT_TRUE(f.seek((root - 1) * page));
            rootBefore = f.read(page);
            ASSERT_TRUE(f.seek((root - 1) * page));
            ASSERT_EQ(f.write(QByteArray(page, '\xA5')), page);
            break;
        }
        case Trouble::Full:
            full = std::make_unique<FullDisk>(orders, keepsOrders ? "before update on shou" : "before insert on shou");
            break;
        }
    };
    // The file can be used again once the seller has read the notice.
    const auto takeAway = [&] {
        if (other) {
            ASSERT_EQ(other->run("rollback"), "ok");
        }
        if (full) full->lift();
        if (!rootBefore.isEmpty()) {
            QFile f(orders);
            ASSERT_TRUE(f.open(QIODevice::ReadWrite));
            ASSERT_TRUE(f.seek((root - 1) * page));
            ASSERT_EQ(f.write(rootBefore), page);
        }
    };
    bool busyBoxUp = false;
    script.Drive([&](QMessageBox* box) {
        busyBoxUp = Form14->Visible();
        takeAway();
        box->buttons().value(0)->click();
    });

    startImport(c.road, Orders, dir.path(), bring);
    ASSERT_TRUE(QtWindowDriver::waitFor([] { return !importRuns() && Form1->mergeThread == nullptr; }));

    const QStringList texts = script.Texts();
    ASSERT_EQ(texts.size(), 1) << texts.join('|').toStdString();
    const QString told = texts[0];
    EXPECT_TRUE(told.contains(orders)) << told.toStdString();
    const char* what[] = {"占用", "已损坏", "无法读写"};
    EXPECT_TRUE(told.contains(QString::fromUtf8(what[int(c.trouble)]))) << told.toStdString();
    for (const char* raw : {"locked", "malformed", "full", "sqlite", "insert", "update", "select", "database", "shou"})
        EXPECT_FALSE(told.contains(QString::fromUtf8(raw), Qt::CaseInsensitive)) << told.toStdString();
    // What the import kept, as its stop has always said it; the encrypted file is
    // written whole or not at all.
    const QString kept = c.road == Road::Encrypted ? QStringLiteral("没有写入任何数据")
                         : keepsOrders            ? QStringLiteral("已导入订单数量：%1\n已导入宝贝数量：0\n宝贝报表从第1条记录起未导入。").arg(Orders)
                         : reports(c.road)        ? QStringLiteral("已导入订单数量：0\n订单报表从第1条记录起未导入。")
                                                       : QStringLiteral("已导入订单数量：0\n文件从第1条记录起未导入。");
    EXPECT_TRUE(told.contains(kept)) << told.toStdString();
    EXPECT_FALSE(busyBoxUp);
    EXPECT_FALSE(Form14->Visible());
    EXPECT_EQ(rows(), keepsOrders ? Orders * linesPerOrder(c.road) : 0);
    EXPECT_EQ(rows("单价>0"), 0);
    EXPECT_TRUE(contents(file("backup.dba")) == archiveBefore);

    // The same files again, the file usable: every order once, whole.
    script.ClearLog();
    startImport(c.road, Orders, dir.path());
    ASSERT_TRUE(QtWindowDriver::waitFor([] { return !importRuns() && Form1->mergeThread == nullptr; }));
    EXPECT_EQ(script.Texts(), QStringList());
    EXPECT_EQ(rows(), Orders * linesPerOrder(c.road));
    EXPECT_EQ(queryValue("order.dba", QStringLiteral("select count(distinct %1) from shou").arg(numberColumn(c.road))).toInt(),
              Orders);
    EXPECT_TRUE(contents(file("backup.dba")) == archiveBefore);
}

INSTANTIATE_TEST_SUITE_P(Roads, UnusableDatabaseImportTest, testing::ValuesIn(everyCase()), caseName);
