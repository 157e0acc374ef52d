// The goods are saved into the archive and the order list is read again from the order
// database: another program holding that file, or the file damaged, leaves the goods
// saved and the list as the seller saw it, and says so in the program's own words.
#include "AppFixture.h"
#include "ConnectionStrings.h"
#include "DatabaseHolder.h"
#include "GridCell.h"
#include "ListWindow.h"
#include "OrderGenerator.h"
#include "TForm1.h"
#include <QFile>
#include <QFileInfo>
#include <QtEndian>
#include <QMessageBox>
#include <QPushButton>
#include <memory>

namespace {
enum class Trouble { Reserved, Exclusive, Damaged };

struct Case {
    const char* name;
    Trouble trouble;
    bool itemTextsChanged;  // the save also writes the listed orders' item texts
};

const Case cases[] = {
    {"Reserved", Trouble::Reserved, false},
    {"Exclusive", Trouble::Exclusive, false},
    {"Damaged", Trouble::Damaged, false},
    {"ReservedWithItemTexts", Trouble::Reserved, true},
    {"ExclusiveWithItemTexts", Trouble::Exclusive, true},
};

QStringList boxTexts(const DialogScript& script)
{
    QStringList texts;
    for (const DialogRecord& record : script.Log())
        if (record.kind != DialogKind::ModalForm) texts << record.text;
    return texts;
}

QStringList listedTids()
{
    QStringList tids;
    if (!Form1->MemTableEh1->Active()) return tids;
    for (int recNo = 1; recNo <= Form1->MemTableEh1->RecordCount(); ++recNo) {
        Form1->MemTableEh1->SetRecNo(recNo);
        tids << Form1->MemTableEh1->FieldByName(QStringLiteral("tid"))->AsString();
    }
    return tids;
}
}

class ListRefreshTest : public AppTest, public ::testing::WithParamInterface<Case> {};

TEST_P(ListRefreshTest, GoodsSavedWhileTheOrderDatabaseIsTakenKeepTheListAndSaySo)
{
    const Case& c = GetParam();
    OrderLine line;
    line.extra["品名"] = QStringLiteral("帽子");
    insertOrders(file("order.dba"), orderOf(QStringLiteral("first"), 1, line));
    insertOrders(file("order.dba"), orderOf(QStringLiteral("second"), 1, line));
    execSql("backup.dba", "insert into jxc_citem (zid, 品名, 简称, type, modi, modified)"
                          " values ('1001', '帽子', '帽', 0, 1, '2024-05-01 10:00:00')");
    DialogScript script;
    answerLogin(script);
    startProgram();
    choosePaidBetween(QStringLiteral("2000-01-01"), QStringLiteral("2099-12-31"));
    Form1->SpeedButton22->Click();
    const QStringList listed = listedTids();
    ASSERT_EQ(listed.size(), 2);
    Form1->SpeedButton2->Click();  // 基础设置: the goods page
    typeIntoCell(Form1->DBGridEh2, 1, QStringLiteral("简称"), QStringLiteral("MZ"));
    if (c.itemTextsChanged) Form1->CheckBox44->Click();
    ASSERT_EQ(boxTexts(script), QStringList{});

    std::unique_ptr<DatabaseHolder> other;
    if (c.trouble == Trouble::Damaged) {
        const qint64 root = queryValue("order.dba", "select rootpage from sqlite_master where name='shou'").toLongLong();
        const qint64 page = queryValue("order.dba", "pragma page_size").toLongLong();
        QFile f(file("order.dba"));
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.seek((root - 1) * page));
        ASSERT_EQ(f.write(QByteArray(page, '\xA5')), page);
        // As another PC's write would, the file's change counter moves: the pages this
        // program read before are read again.
        ASSERT_TRUE(f.seek(24));
        ASSERT_EQ(f.write(QByteArray::fromHex("7fffffff")), 4);
    } else {
        other = std::make_unique<DatabaseHolder>(orderDbConnectionString(QFileInfo(file("order.dba")).path() + '/', QString()));
        ASSERT_TRUE(other->opened());
        ASSERT_EQ(other->run(c.trouble == Trouble::Exclusive ? "begin exclusive" : "begin immediate"), "ok");
    }
    script.ClearLog();
    script.Drive([](QMessageBox* box) { box->buttons().value(0)->click(); });
    RunHandler([] { Form1->SpeedButton18->Click(); });  // 保存

    // The goods are stored whatever became of the list.
    EXPECT_EQ(queryValue("backup.dba", "select 简称 from jxc_citem where zid='1001'"), "MZ");
    const QStringList texts = boxTexts(script);
    ASSERT_EQ(texts.size(), 1) << texts.join(QLatin1Char('|')).toStdString();
    {
        const QString& text = texts[0];
        EXPECT_TRUE(text.contains(file("order.dba"))) << text.toStdString();
        EXPECT_TRUE(text.contains(c.trouble == Trouble::Damaged ? "已损坏" : "占用")) << text.toStdString();
        EXPECT_TRUE(text.contains("商品资料已保存") && text.contains("订单列表没能刷新")) << text.toStdString();
        EXPECT_FALSE(text.contains("没有写入任何数据")) << text.toStdString();
        for (const char* raw : {"locked", "malformed", "select ", "sqlite", "not a database", "update "})
            EXPECT_FALSE(text.contains(QString::fromUtf8(raw), Qt::CaseInsensitive)) << text.toStdString();
    }
    // The list the seller saw, the grid and the list under it both still open.
    EXPECT_TRUE(Form1->ADOQuery1->Active());
    EXPECT_EQ(listedTids(), listed);
    if (!other) return;

    // Given back, the next save brings the list up to date, the item texts with it.
    ASSERT_EQ(other->run("rollback"), "ok");
    script.ClearLog();
    RunHandler([] { Form1->SpeedButton18->Click(); });
    EXPECT_EQ(boxTexts(script), QStringList{});
    EXPECT_EQ(listedTids(), listed);
    EXPECT_EQ(itemFormatChanged, 0);
}

INSTANTIATE_TEST_SUITE_P(Troubles, ListRefreshTest, ::testing::ValuesIn(cases),
                         [](const auto& info) { return std::string(info.param.name); });

// The order database damaged on a page the first row is not on: a reread of the list
// that would meet it there leaves the list as the seller saw it, as the notice says.
struct RereadRoad {
    const char* name;
    void (*click)(DialogScript&);
};

const RereadRoad rereadRoads[] = {
    {"SortByItems", [](DialogScript&) { Form1->MenuItem1->Click(); }},  // 品名规格
    {"DeleteTheFirstOrder", [](DialogScript& script) {
         Form1->MemTableEh1->SetRecNo(1);
         script.Answer(IDYES);
         Form1->N9->Click();  // 删除
     }},
};

class ListRereadPastTheFirstPageTest : public AppTest, public ::testing::WithParamInterface<RereadRoad> {};

// Damage past the page of the list's first rows: the file let a first read through, the
// reread then failed. The seller is told the file is damaged and the list not refreshed,
// and no longer told the old list still stands (it is closed with the failed read).
TEST_P(ListRereadPastTheFirstPageTest, TellsTheListWasNotRefreshed)
{
    // Orders enough to spread the table over pages past the one its first row is on.
    OrderLine line;
    line.memo = QString(300, QLatin1Char('m'));
    for (int i = 0; i < 60; ++i) insertOrders(file("order.dba"), orderOf(QStringLiteral("T%1").arg(i, 2, 10, QLatin1Char('0')), 1, line));
    DialogScript script;
    answerLogin(script);
    startProgram();
    choosePaidBetween(QStringLiteral("2000-01-01"), QStringLiteral("2099-12-31"));
    Form1->SpeedButton22->Click();
    const QStringList listed = listedTids();
    ASSERT_EQ(listed.size(), 60);
    ASSERT_EQ(boxTexts(script), QStringList{});

    {
        // The table's root names the page of its last rows last.
        const qint64 root = queryValue("order.dba", "select rootpage from sqlite_master where name='shou'").toLongLong();
        const qint64 page = queryValue("order.dba", "pragma page_size").toLongLong();
        QFile f(file("order.dba"));
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.seek((root - 1) * page));
        const QByteArray head = f.read(12);
        ASSERT_EQ(head.at(0), '\x05');  // an inner page of a table
        ASSERT_TRUE(f.seek((qFromBigEndian<quint32>(head.constData() + 8) - 1) * page));
        ASSERT_EQ(f.write(QByteArray(page, '\xA5')), page);
        ASSERT_TRUE(f.seek(24));
        ASSERT_EQ(f.write(QByteArray::fromHex("7fffffff")), 4);
    }
    script.ClearLog();
    script.Drive([](QMessageBox* box) { box->buttons().value(0)->click(); });
    RunHandler([&] { GetParam().click(script); });

    const QStringList texts = boxTexts(script).filter(QStringLiteral("订单"));
    ASSERT_EQ(texts.filter(QStringLiteral("已损坏")).size(), 1) << texts.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(texts.filter(QStringLiteral("订单列表没能刷新")).size(), 1) << texts.join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(texts.filter(QStringLiteral("刷新前")).isEmpty()) << texts.join(QLatin1Char('|')).toStdString();
}

INSTANTIATE_TEST_SUITE_P(Roads, ListRereadPastTheFirstPageTest, ::testing::ValuesIn(rereadRoads),
                         [](const auto& info) { return std::string(info.param.name); });
