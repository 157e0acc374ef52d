// The program's databases go bad or are taken while it runs, past everything the start
// read: each road that meets them names the file in plain words, writes nothing, and
// leaves the order list working.
#include "AppFixture.h"
#include "ConnectionStrings.h"
#include "DatabaseHolder.h"
#include "TForm1.h"
#include "TForm10.h"
#include "TForm24.h"
#include "TestTime.h"
#include <QDir>
#include <QTemporaryDir>
#include <QTest>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <functional>
#include <memory>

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

struct Road {
    const char* name;
    std::function<void()> take;
    bool asksFirst = false;             // the road's question, answered 是, before any message
    std::function<void()> open = [] {};  // the window the road starts from, opened before the trouble
};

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
    {"PastedAddress",
     [] {
         Form10->Memo1->SetText(QStringLiteral("张三 13800138000 广东省深圳市南山区粤海街道科技园1号"));
         Form10->SpeedButton4->Click();
         // Recognition stopped: nothing of the address was taken into the fields.
         EXPECT_EQ(Form10->Edit13->Text(), "");
     },
     false, [] { Form1->N11Click(nullptr); }},
};

// A page overwritten with garbage, the file cut short at a table's first page, or the
// file held by another program.
enum class Trouble { Damaged, Cut, Held };

struct Case {
    const char* road;
    const char* file;    // backup.dba or order.dba
    const char* table;   // the table whose page the disk lost; none when the file is held
    Trouble trouble;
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
    DialogScript script;
    answerLogin(script);
    startProgram();
    const Road* road = std::find_if(std::begin(roads), std::end(roads), [&](const Road& r) { return QString(r.name) == c.road; });
    road->open();
    ASSERT_EQ(boxTexts(script), QStringList{});
    const QString path = file(c.file);

    std::unique_ptr<DatabaseHolder> other;
    if (c.trouble == Trouble::Held) {
        const QString folder = QFileInfo(path).path() + '/';
        other = std::make_unique<DatabaseHolder>(QString(c.file) == "order.dba" ? orderDbConnectionString(folder, QString())
                                                                                : archiveDbConnectionString(folder, QString()));
        ASSERT_TRUE(other->opened());
        ASSERT_EQ(other->run("begin exclusive"), "ok");
    } else {
        const qint64 root = queryValue(c.file, QStringLiteral("select rootpage from sqlite_master where name='%1'").arg(c.table)).toLongLong();
        ASSERT_GT(root, 1);
        const qint64 page = queryValue(c.file, QStringLiteral("pragma page_size")).toLongLong();
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        if (c.trouble == Trouble::Cut) {
            ASSERT_TRUE(f.resize((root - 1) * page));
        } else {
            ASSERT_TRUE(f.seek((root - 1) * page));
            ASSERT_EQ(f.write(QByteArray(page, '\xA5')), page);
        }
    }
    const QByteArray before = contents(path);
    const QByteArray orderBefore = contents(file("order.dba"));
    script.ClearLog();
    if (road->asksFirst) script.Answer(IDYES);
    script.Answer(IDOK);
    road->take();

    QStringList texts = boxTexts(script);
    texts.removeAll(QStringLiteral("仅用于因非正常退出造成的查询异常时进行数据优化处理，是否继续？"));
    ASSERT_EQ(texts.size(), 1) << texts.join('|').toStdString();
    EXPECT_TRUE(texts[0].contains(path)) << texts[0].toStdString();
    EXPECT_TRUE(texts[0].contains(c.trouble == Trouble::Held ? "占用" : "已损坏")) << texts[0].toStdString();
    for (const char* raw : {"locked", "malformed", "select ", "sqlite", "not a database"})
        EXPECT_FALSE(texts[0].contains(QString::fromUtf8(raw), Qt::CaseInsensitive)) << texts[0].toStdString();
    if (other) {
        EXPECT_EQ(other->run("rollback"), "ok");
    }
    EXPECT_TRUE(contents(path) == before);
    EXPECT_TRUE(contents(file("order.dba")) == orderBefore);
    EXPECT_TRUE(Form1->ADOConnection2->Connected());
    EXPECT_TRUE(Form1->MemTableEh1->Active());
}

INSTANTIATE_TEST_SUITE_P(Roads, UnusableDatabaseRoadTest, ::testing::ValuesIn(cases), [](const auto& info) {
    const Case& c = info.param;
    const char* trouble = c.trouble == Trouble::Held ? "Held" : c.trouble == Trouble::Cut ? "Cut" : "Damaged";
    return std::string(c.road) + (QString(c.file) == "order.dba" ? "Order" : "Archive") + trouble;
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
