// The program's databases go bad or are taken while it runs, past everything the start
// read: each road that meets them names the file in plain words, writes nothing, and
// leaves the order list working.
#include "AppFixture.h"
#include "ConnectionStrings.h"
#include "DatabaseHolder.h"
#include "GridCell.h"
#include "ListWindow.h"
#include "OrderGenerator.h"
#include "TForm1.h"
#include "TForm10.h"
#include "TForm14.h"
#include "TForm24.h"
#include "TForm3.h"
#include "TForm7.h"
#include "TestTime.h"
#include <QDir>
#include <QTemporaryDir>
#include <QTest>
#include <QFile>
#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>
#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

namespace {
QStringList boxTexts(const DialogScript& script)
{
    QStringList texts;
    for (const DialogRecord& record : script.Log())
        if (record.kind != DialogKind::ModalForm) texts << record.text;
    return texts;
}

QByteArray contents(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The order waiting in the list, chosen as the seller clicks it.
void listWaitingOrder()
{
    choosePaidBetween(QStringLiteral("2000-01-01"), QStringLiteral("2099-12-31"));
    Form1->SpeedButton22->Click();
    ASSERT_TRUE(Form1->MemTableEh1->Locate(QStringLiteral("tid"), QStringLiteral("waiting")));
}

void overwritePage(const QString& path, qint64 number, qint64 size)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    ASSERT_TRUE(f.seek((number - 1) * size));
    ASSERT_EQ(f.write(QByteArray(size, '\xA5')), size);
}

struct Road {
    const char* name;
    std::function<void()> take;
    bool asksFirst = false;             // the road's question, answered 是, before any message
    std::function<void()> open = [] {};  // the window the road starts from, opened before the trouble
    int lines = 1;                       // of the waiting order
    int quantity = 1;                    // of each of its lines, when more than one
    int notices = 1;                     // one for each click the road takes
};

void typeAShortName()
{
    Form1->SpeedButton2->Click();
    typeIntoCell(Form1->DBGridEh2, 1, QStringLiteral("简称"), QStringLiteral("MZ"));
}

// The editor on the waiting order, as 编辑订单 opens it with its item rows shown.
void editWaitingOrder()
{
    listWaitingOrder();
    if (Form10->SpeedButton12->Caption() == QStringLiteral("更多︾")) Form10->SpeedButton12->Click();
    Form1->MenuItem3Click(nullptr);
}

const Road roads[] = {
    {"History", [] { Form1->SpeedButton31->Click(); }},
    {"Statistics", [] { Form1->SpeedButton48->Click(); }},
    {"GoodsOffShelf", [] { Form1->RadioButton2->Click(); }},
    {"CompactTheArchive",
     [] { Form1->SpeedButton73->Click(); }, true},
    {"Backup",
     [] {
         Form1->SpeedButton43->Click();
         QTemporaryDir backups;
         Form24->Edit1->SetText(backups.path() + QStringLiteral("/ordk.de"));
         Form24->SpeedButton6->Click();
         ASSERT_TRUE(QTest::qWaitFor([] { return !Form24->busy(); }, ceilingMs(60000)));
         // No backup, whole or half, of the damaged file.
         EXPECT_EQ(QDir(backups.path()).entryList(QDir::Files), QStringList{});
     }},
    {"NewOrder", [] { Form1->N11Click(nullptr); }},
    {"EditOrder", [] { Form1->MenuItem3Click(nullptr); }, false, [] { listWaitingOrder(); }},
    {"EditedOrderSaved",
     [] {
         Form10->Edit5->SetText(QStringLiteral("李四"));
         Form10->SpeedButton8->Click();  // 确定
     },
     false,
     [] {
         listWaitingOrder();
         Form1->MenuItem3Click(nullptr);
     }},
    // The row the seller is on is stored before the question: a held archive is named
    // before anything is asked.
    {"OneShortNameForAll", [] { Form1->SpeedButton69->Click(); }, false, [] { Form1->SpeedButton2->Click(); }},
    {"GoodsSaved", [] { Form1->SpeedButton18->Click(); }, false, [] { Form1->SpeedButton2->Click(); }},
    {"GoodsSavedAfterAFailedListing",
     [] {
         Form1->RadioButton2->Click();   // 下架商品: the listing meets the trouble
         Form1->SpeedButton18->Click();  // 保存
     },
     false, [] { Form1->SpeedButton2->Click(); }, 1, 1, 2},
    {"PastedAddress",
     [] {
         Form10->Memo1->SetText(QStringLiteral("张三 13800138000 广东省深圳市南山区粤海街道科技园1号"));
         Form10->SpeedButton4->Click();
         // Recognition stopped: nothing of the address was taken into the fields.
         EXPECT_EQ(Form10->Edit13->Text(), "");
     },
     false, [] { Form1->N11Click(nullptr); }},
    {"WeightForTheChosen",
     [] {
         Form1->Edit25->SetText(QStringLiteral("5"));
         Form1->Button6->Click();
     },
     false,
     [] {
         listWaitingOrder();
         Form1->N42Click(nullptr);
     }},
    {"ItemDeleted",
     [] {
         Form10->MemTableEh1->SetRecNo(2);
         Form10->SpeedButton2->Click();
         EXPECT_EQ(Form10->MemTableEh1->RecordCount(), 3);
     },
     false, editWaitingOrder, 3},
    {"Split",
     [] {
         Form10->SpeedButton11->Click();
         // The editor still shows the order whole.
         EXPECT_EQ(Form10->MemTableEh1->RecordCount(), 3);
     },
     false,
     [] {
         Form1->CheckBox47->SetChecked(false);  // merging off, as a split asks first
         editWaitingOrder();
         Form10->MemTableEh1->SetRecNo(3);
         Form10->DBGridEh1CellClick(Form10->DBGridEh1->Columns()->Items(0));
     },
     3},
    {"QuantitySplit",
     [] {
         Form10->Edit20->SetText(QStringLiteral("2"));
         Form10->Button2->Click();
     },
     false,
     [] {
         Form1->CheckBox47->SetChecked(false);
         editWaitingOrder();
         Form10->SpeedButton11->Click();  // one line of five: 拆分数量
         ASSERT_TRUE(Form10->Panel20->Visible());
     },
     1, 5},
    {"ShipmentWindowSaved",
     [] {
         Form7->Edit5->SetText(QStringLiteral("李四"));
         Form7->SpeedButton1->Click();
         EXPECT_EQ(Form1->MemTableEh1->FieldByName(QStringLiteral("姓名"))->AsString(), QStringLiteral("王五"));
     },
     false,
     [] {
         listWaitingOrder();
         Form1->SpeedButton17->Click();
     }},
    {"OrderDeleted", [] { Form1->N9Click(nullptr); }, true, [] { listWaitingOrder(); }},
    // The goods page with a short name typed and not yet stored.
    {"TypedGoodsSaved", [] { Form1->SpeedButton18->Click(); }, false, typeAShortName},
    {"GoodsRowDeleted",
     [] {
         Form1->SpeedButton66->Click();
         EXPECT_EQ(Form1->MemTableEh2->RecordCount(), 1);
     },
     false, [] { Form1->SpeedButton2->Click(); }},
};

// A page of a table or index overwritten with garbage, the file cut short at a table's
// first page, the file's header overwritten, the file held by another program, or read
// by one (a long query on another PC) so that no write can end.
enum class Trouble { Damaged, Cut, Header, Held, Read };

struct Case {
    const char* road;
    const char* file;    // backup.dba or order.dba
    const char* table;   // the table whose page the disk lost; none when the file is held
    Trouble trouble;
    // The other file in the same trouble, which the road's statement never reached: the
    // seller is told of the file that failed, and a sound archive stays open.
    const char* alsoIn = "";
    const char* alsoTable = "";
};

// Each road with the tables it reads that the start leaves alone (none waiting to be
// archived); the goods list was read by the start, so its road meets only a held file.
const Case cases[] = {
    {"History", "backup.dba", "shou", Trouble::Damaged},
    {"Statistics", "backup.dba", "shou", Trouble::Damaged},
    {"Statistics", "order.dba", "shou", Trouble::Damaged},
    {"PastedAddress", "backup.dba", "sheng", Trouble::Damaged},
    {"PastedAddress", "order.dba", "code", Trouble::Damaged},
    {"History", "backup.dba", "", Trouble::Held},
    {"Statistics", "backup.dba", "", Trouble::Held},
    {"GoodsOffShelf", "backup.dba", "", Trouble::Held},
    {"PastedAddress", "backup.dba", "", Trouble::Held},
    {"Statistics", "order.dba", "", Trouble::Held},
    {"PastedAddress", "order.dba", "", Trouble::Held},
    {"NewOrder", "order.dba", "", Trouble::Held},
    {"History", "backup.dba", "shou", Trouble::Cut},
    {"Statistics", "order.dba", "shou", Trouble::Cut},
    {"CompactTheArchive", "backup.dba", "shou", Trouble::Damaged},
    {"Backup", "backup.dba", "shou", Trouble::Damaged},
    {"Backup", "order.dba", "code", Trouble::Damaged},
    {"CompactTheArchive", "backup.dba", "shou", Trouble::Cut},
    {"Backup", "order.dba", "code", Trouble::Cut},
    {"EditOrder", "order.dba", "", Trouble::Held},
    {"EditedOrderSaved", "order.dba", "", Trouble::Held},
    {"EditedOrderSaved", "order.dba", "code", Trouble::Damaged},
    {"OneShortNameForAll", "backup.dba", "", Trouble::Held},
    {"GoodsSaved", "backup.dba", "", Trouble::Held},
    {"GoodsSavedAfterAFailedListing", "backup.dba", "", Trouble::Held},
    {"History", "backup.dba", "shou_printime", Trouble::Damaged},
    {"EditedOrderSaved", "order.dba", "code_city", Trouble::Damaged},
    {"EditedOrderSaved", "order.dba", "", Trouble::Read},
    {"History", "backup.dba", "", Trouble::Header},
    {"Statistics", "order.dba", "", Trouble::Header},
    {"WeightForTheChosen", "order.dba", "", Trouble::Held},
    {"WeightForTheChosen", "order.dba", "", Trouble::Read},
    {"WeightForTheChosen", "order.dba", "", Trouble::Header},
    {"WeightForTheChosen", "backup.dba", "", Trouble::Held},
    {"EditedOrderSaved", "order.dba", "code", Trouble::Damaged, "backup.dba", "shou"},
    {"History", "backup.dba", "shou", Trouble::Damaged, "order.dba", "code"},
    {"NewOrder", "order.dba", "", Trouble::Held, "backup.dba"},
    {"History", "backup.dba", "", Trouble::Held, "order.dba"},
    {"ItemDeleted", "order.dba", "", Trouble::Held},
    {"ItemDeleted", "order.dba", "", Trouble::Read},
    {"ItemDeleted", "order.dba", "shou_tid", Trouble::Damaged},
    {"Split", "order.dba", "", Trouble::Held},
    {"Split", "order.dba", "", Trouble::Read},
    {"Split", "order.dba", "shou_tid", Trouble::Damaged},
    {"QuantitySplit", "order.dba", "", Trouble::Held},
    {"QuantitySplit", "order.dba", "shou_tid", Trouble::Damaged},
    {"ShipmentWindowSaved", "order.dba", "", Trouble::Held},
    {"ShipmentWindowSaved", "order.dba", "", Trouble::Read},
    {"ShipmentWindowSaved", "order.dba", "", Trouble::Header},
    {"OrderDeleted", "order.dba", "", Trouble::Held},
    {"OrderDeleted", "order.dba", "", Trouble::Read},
    {"OrderDeleted", "order.dba", "shou_tid", Trouble::Damaged},
    {"TypedGoodsSaved", "backup.dba", "", Trouble::Held},
    {"TypedGoodsSaved", "backup.dba", "", Trouble::Read},
    {"GoodsRowDeleted", "backup.dba", "", Trouble::Held},
    {"GoodsRowDeleted", "backup.dba", "", Trouble::Read},
};
}

class UnusableDatabaseRoadTest : public AppTest, public ::testing::WithParamInterface<Case> {};

TEST_P(UnusableDatabaseRoadTest, NamesTheFileWritesNothingAndTheOrdersGoOn)
{
    const Case& c = GetParam();
    execSql("order.dba", "insert into shou (tid, gid, orderno, outb, printime, 付款总额) values"
                         " ('archived', 0, 1, 2, datetime('now','localtime'), 10)");
    execSql("backup.dba", "insert into shou (tid, gid, orderno, outb, printime, 付款总额) values"
                          " ('archived', 0, 1, 2, datetime('now','localtime'), 10)");
    const Road* road = std::find_if(std::begin(roads), std::end(roads), [&](const Road& r) { return QString(r.name) == c.road; });
    OrderLine waiting;
    waiting.name = QStringLiteral("王五");
    waiting.mobile = QStringLiteral("13700137000");
    waiting.extra["品名"] = QStringLiteral("帽子");
    if (road->quantity > 1) {
        waiting.extra["数量"] = road->quantity;
        waiting.totalCount = road->quantity;
    }
    insertOrders(file("order.dba"), orderOf(QStringLiteral("waiting"), road->lines, waiting));
    execSql("backup.dba", "insert into jxc_citem (zid, 品名, 简称, type, modi, modified)"
                          " values ('1001', '帽子', '帽', 0, 1, '2024-05-01 10:00:00')");
    DialogScript script;
    answerLogin(script);
    startProgram();
    road->open();
    ASSERT_EQ(boxTexts(script), QStringList{});
    const QString path = file(c.file);

    std::vector<std::unique_ptr<DatabaseHolder>> others;
    const auto bring = [&](const char* name, const char* table) {
        const QString path = file(name);
        if (c.trouble == Trouble::Held || c.trouble == Trouble::Read) {
            const QString folder = QFileInfo(path).path() + '/';
            auto& other = others.emplace_back(std::make_unique<DatabaseHolder>(
                QString(name) == "order.dba" ? orderDbConnectionString(folder, QString()) : archiveDbConnectionString(folder, QString())));
            ASSERT_TRUE(other->opened());
            ASSERT_EQ(other->run(c.trouble == Trouble::Held ? "begin exclusive" : "begin; select count(*) from shou;"), "ok");
        } else if (c.trouble == Trouble::Header) {
            QFile f(path);
            ASSERT_TRUE(f.open(QIODevice::ReadWrite));
            ASSERT_EQ(f.write(QByteArray(100, '\xA5')), 100);
        } else {
            const qint64 root = queryValue(name, QStringLiteral("select rootpage from sqlite_master where name='%1'").arg(table)).toLongLong();
            ASSERT_GT(root, 1);
            const qint64 page = queryValue(name, QStringLiteral("pragma page_size")).toLongLong();
            if (c.trouble == Trouble::Cut) ASSERT_TRUE(QFile::resize(path, (root - 1) * page));
            else overwritePage(path, root, page);
        }
    };
    if (*c.alsoIn) bring(c.alsoIn, c.alsoTable);
    bring(c.file, c.table);
    if (HasFatalFailure()) return;
    const QByteArray before = contents(path);
    const QByteArray orderBefore = contents(file("order.dba"));
    script.ClearLog();
    if (road->asksFirst) script.Answer(IDYES);
    bool busyBoxUp = false;
    for (int notice = 0; notice < road->notices; ++notice)
        script.Drive([&](QMessageBox* box) {
            busyBoxUp = busyBoxUp || Form3->Visible() || Form14->Visible();
            box->buttons().value(0)->click();
        });
    RunHandler(road->take);  // as the seller's click reaches the handler

    QStringList texts = boxTexts(script);
    if (road->asksFirst && !texts.isEmpty()) texts.removeFirst();
    ASSERT_EQ(texts.size(), road->notices) << texts.join('|').toStdString();
    for (const QString& text : texts) {
        EXPECT_TRUE(text.contains(path)) << text.toStdString();
        EXPECT_TRUE(text.contains(others.empty() ? "已损坏" : "占用")) << text.toStdString();
        if (*c.alsoIn) {
            EXPECT_FALSE(text.contains(file(c.alsoIn))) << text.toStdString();
        }
        for (const char* raw : {"locked", "malformed", "select ", "sqlite", "not a database"})
            EXPECT_FALSE(text.contains(QString::fromUtf8(raw), Qt::CaseInsensitive)) << text.toStdString();
    }
    if (QString(c.alsoIn) == "backup.dba") {
        EXPECT_TRUE(Form1->ADOConnection1->Connected());
    }
    EXPECT_FALSE(busyBoxUp);
    for (const auto& other : others) EXPECT_EQ(other->run("rollback"), "ok");
    EXPECT_TRUE(contents(path) == before);
    EXPECT_TRUE(contents(file("order.dba")) == orderBefore);
    EXPECT_TRUE(Form1->ADOConnection2->Connected());
    EXPECT_TRUE(Form1->MemTableEh1->Active());
}

INSTANTIATE_TEST_SUITE_P(Roads, UnusableDatabaseRoadTest, ::testing::ValuesIn(cases), [](const auto& info) {
    const Case& c = info.param;
    const char* trouble = c.trouble == Trouble::Held     ? "Held"
                          : c.trouble == Trouble::Read   ? "Read"
                          : c.trouble == Trouble::Cut    ? "Cut"
                          : c.trouble == Trouble::Header ? "Header"
                                                         : "Damaged";
    const bool index = QString(c.table).contains('_');
    return std::string(c.road) + (QString(c.file) == "order.dba" ? "Order" : "Archive") + (index ? "Index" : "") + trouble
           + (*c.alsoIn ? "BesideAnother" : "");
});

// A road that met the damaged archive closed it, the goods list with it: the settings
// page, opening the list again, names the file as the road did and still opens.
TEST_F(AppTest, SettingsPageAfterTheArchiveWasFoundDamagedNamesItInPlainWords)
{
    DialogScript script;
    answerLogin(script);
    startProgram();
    const QString path = file("backup.dba");
    const qint64 root = queryValue("backup.dba", "select rootpage from sqlite_master where name='jxc_citem'").toLongLong();
    const qint64 page = queryValue("backup.dba", "pragma page_size").toLongLong();
    ASSERT_GT(root, 1);
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        for (qint64 p = 1; p < f.size() / page; ++p) {
            ASSERT_TRUE(f.seek(p * page));
            ASSERT_EQ(f.write(QByteArray(page, '\xA5')), page);
        }
    }
    script.ClearLog();
    script.Answer(IDOK).Answer(IDOK);
    Form1->SpeedButton48->Click();   // 数据统计: 查询
    Form1->SpeedButton2->Click();    // 基础设置
    const QStringList texts = boxTexts(script);
    ASSERT_EQ(texts.size(), 2) << texts.join('|').toStdString();
    for (const QString& text : texts) {
        EXPECT_TRUE(text.contains(path) && text.contains("已损坏")) << text.toStdString();
        for (const char* raw : {"malformed", "select ", "sqlite"})
            EXPECT_FALSE(text.contains(QString::fromUtf8(raw), Qt::CaseInsensitive)) << text.toStdString();
    }
    EXPECT_EQ(Form1->PageControl1->ActivePage(), Form1->TabSheet2);
}

// The goods list the start reads, damaged since the last run: the start names the file
// and goes on to the orders, which do not need it.
TEST_F(AppTest, AGoodsListDamagedSinceTheLastRunIsNamedAndTheStartGoesOn)
{
    execSql("backup.dba", "insert into jxc_citem (zid, 品名, 简称, type, modi, modified)"
                          " values ('1001', '帽子', '帽', 0, 1, '2024-05-01 10:00:00')");
    overwritePage(file("backup.dba"), queryValue("backup.dba", "select rootpage from sqlite_master where name='jxc_citem'").toLongLong(),
                  queryValue("backup.dba", "pragma page_size").toLongLong());
    DialogScript script;
    script.Answer(IDOK);  // the start reads the goods list before the login
    answerLogin(script);
    startProgram();

    ASSERT_FALSE(Application->Terminated());
    const QStringList texts = boxTexts(script);
    ASSERT_EQ(texts.size(), 1) << texts.join('|').toStdString();
    EXPECT_TRUE(texts[0].contains(file("backup.dba"))) << texts[0].toStdString();
    EXPECT_TRUE(texts[0].contains("已损坏")) << texts[0].toStdString();
    EXPECT_TRUE(Form1->ADOConnection2->Connected());
    EXPECT_TRUE(Form1->MemTableEh1->Active());
}
