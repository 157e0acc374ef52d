// The import window as the seller drives it: the modes, the routing of 导入, the
// mapped import through the column-mapping dialog, and encrypted order files.
#include "AppFixture.h"
#include "Archiver.h"
#include "BackToBackWriter.h"
#include "DialogScript.h"
#include "Gbk.h"
#include "MadeWorkbooks.h"
#include "QtWindowDriver.h"
#include "ReportFiles.h"
#include "RowLimits.h"
#include "ServiceAddress.h"
#include "Shell.h"
#include "TestFiles.h"
#include "TForm1.h"
#include "TForm14.h"
#include "TForm18.h"
#include "TForm21.h"
#include "TForm3.h"
#include "TMyThread.h"
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QLabel>
#include <QStyleOptionViewItem>
#include <QTimer>
#include <QTreeView>
#include <QSet>
#include <QTemporaryDir>
#include <functional>

namespace {
// One line of an encrypted order file's list, as the export writes it.
QByteArray orderLine(const QStringList& fields)
{
    QByteArray line;
    for (const QString& f : fields) line += toGbk(QString(f).replace(',', QStringLiteral("，"))) + ',';
    return line + "\r\n";
}

// The ceiling of a wait for a large file's opening or import (100 000 rows take some
// seconds on a quiet machine).
constexpr int kLargeImportMs = 300000;

QStringList orderFields(const QString& order, const QString& name)
{
    return {order, name, "13800001111", "浙江省杭州市西湖区文三路1号,2楼", "T恤*2", "中通", "7531", "杭州",
            "310", "杭州中心", "571", "西湖网点", "王店主", "0571-1", "杭州市滨江区"};
}
}

// A source of the mapped road and how to make it.
struct MappedSource {
    const char* name;
    QByteArray (*make)(int orders);
};

class ImportWindowTest : public AppTest {
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        answerLogin(script);
        startProgram();
        script.ClearLog();
        Form1->CheckBox47->SetChecked(false);
        Form1->SpeedButton57->Click();   // 订单导入
    }
    void TearDown() override
    {
        QtWindowDriver::waitFor([] { return Form1->mergeThread == nullptr; });
        AppTest::TearDown();
    }

    QString source(const char* name, const QByteArray& bytes)
    {
        const QString path = file(QString::fromUtf8(name));
        writeBytes(path, bytes);
        return path;
    }

    // 导入 on the mapped road: the source is opened off the window's thread; waits
    // until it is open (or refused), for a file that takes long at most `waitMs`.
    static void pressImport(int waitMs = kLargeImportMs)
    {
        Form18->SpeedButton6->Click();
        ASSERT_TRUE(QtWindowDriver::waitFor([] { return !Form18->Timer2->Enabled(); }, waitMs));
    }

    // Imports `csv` through the mapping dialog as proposed, and waits for the end.
    void importMapped(const QByteArray& csv)
    {
        Form18->RadioButton2->SetChecked(true);
        Form18->Edit2->SetText(source("orders.csv", csv));
        pressImport();
        ASSERT_TRUE(Form21->Visible());
        Form21->SpeedButton3->Click();
        ASSERT_TRUE(QtWindowDriver::waitFor([] { return !Form21->Timer1->Enabled() && Form1->mergeThread == nullptr; }, kLargeImportMs));
    }

    // An empty order file and the import window on a mapped source of kind `m`, large
    // enough to be still opening when the next click comes (the .xls maker writes small
    // books only). Returns the orders it holds.
    int chooseLargeMappedSource(const MappedSource& m)
    {
        execSql("order.dba", "delete from shou");
        script.ClearLog();
        Form1->SpeedButton57->Click();
        Form18->RadioButton2->SetChecked(true);
        const int orders = QByteArray(m.name).endsWith(".xls") ? 2 : 20000;
        Form18->Edit2->SetText(source(m.name, m.make(orders)));
        return orders;
    }

    // Each of the orders' three lines stored once.
    void expectEachLineOnce(int orders)
    {
        EXPECT_EQ(queryValue("order.dba", "select count(*) from shou"), QString::number(orders * 3));
        EXPECT_EQ(queryValue("order.dba", "select count(distinct 订单号||品名) from shou"), QString::number(orders * 3));
    }

    // Imports through the worker's road: the mode, the files, 导入; waits for the end.
    void importByWorker(TRadioButton* TForm18::*mode, const QString& edit1, const QString& edit2)
    {
        Form1->SpeedButton57->Click();
        (Form18->*mode)->SetChecked(true);
        Form18->Edit1->SetText(edit1);
        Form18->Edit2->SetText(edit2);
        Form18->SpeedButton6->Click();
        ASSERT_TRUE(QtWindowDriver::waitFor([] { return !TMyThread::running() && Form1->mergeThread == nullptr; }));
    }

    QList<QStringList> orders(const QString& columns)
    {
        QList<QStringList> rows;
        const QStringList cols = columns.split(',');
        for (const QString& id : queryColumn("order.dba", "select id from shou order by id")) {
            QStringList row;
            for (const QString& c : cols) row << queryValue("order.dba", "select " + c + " from shou where id=" + id);
            rows << row;
        }
        return rows;
    }

    DialogScript script;
};

TEST_F(ImportWindowTest, ModesSetTheFileRowsFilterAndImportKind)
{
    Form18->Edit1->SetText("/a/order.csv");
    Form18->RadioButton3->SetChecked(true);
    EXPECT_EQ(Form18->Label2->Caption(), "加密订单文件：");
    EXPECT_EQ(Form18->OpenDialog1->Filter(), "*.de|*.de");
    EXPECT_EQ(Form18->Edit2->Top(), Form18->Edit1->Top());
    EXPECT_FALSE(Form18->Edit1->Visible());
    EXPECT_EQ(Form1->importKind, 3);

    Form18->RadioButton2->SetChecked(true);
    EXPECT_EQ(Form18->Label2->Caption(), "Excel/ TXT文件：");
    EXPECT_TRUE(Form18->Label5->Visible());
    Form18->Edit2->SetText("/a/x.csv");
    EXPECT_EQ(Form1->importKind, 1);

    Form18->RadioButton1->SetChecked(true);
    EXPECT_EQ(Form18->Edit2->Text(), "");
    EXPECT_EQ(Form18->Edit1->Text(), "/a/order.csv");
    EXPECT_NE(Form18->Edit2->Top(), Form18->Edit1->Top());
    EXPECT_EQ(Form18->OpenDialog1->Filter(), "*.csv|*.csv");
    EXPECT_EQ(Form1->importKind, 1);   // 淘宝订单 leaves it until 导入

    TOpenDialog::SetChooser([](const TOpenDialog&) { return std::optional<QString>("/a/items.csv"); });
    Form18->SpeedButton2->Click();
    TOpenDialog::SetChooser([](const TOpenDialog&) { return std::optional<QString>(); });
    Form18->SpeedButton1->Click();
    TOpenDialog::SetChooser({});
    EXPECT_EQ(Form18->Edit2->Text(), "/a/items.csv");
    EXPECT_EQ(Form18->Edit1->Text(), "/a/order.csv");
}

// The kind the settings file keeps from the last session chooses the mode at the start.
struct SavedKind {
    int kind;
    TRadioButton* TForm18::*radio;
};
void PrintTo(const SavedKind& k, std::ostream* os) { *os << "icsv=" << k.kind; }

class SavedImportKindTest : public AppTest, public ::testing::WithParamInterface<SavedKind> {};

TEST_P(SavedImportKindTest, ChoosesTheModeAtTheStart)
{
    writeSettings(QStringLiteral("[pacid]\r\nicsv=%1\r\n").arg(GetParam().kind));
    DialogScript script;
    answerLogin(script);
    startProgram();
    EXPECT_TRUE((Form18->*GetParam().radio)->Checked());
}

INSTANTIATE_TEST_SUITE_P(Kinds, SavedImportKindTest,
                         ::testing::Values(SavedKind{3, &TForm18::RadioButton3}, SavedKind{4, &TForm18::RadioButton4},
                                           SavedKind{2, &TForm18::RadioButton2}, SavedKind{0, &TForm18::RadioButton1}));

// The file dialog the seller picks a source in, under the locale of a fresh install
// (C.UTF-8, no Chinese one): Chinese texts, a Chinese date in its detail view, and wide
// enough to show that date whole.
TEST_F(ImportWindowTest, TheFileDialogSpeaksChineseAndShowsItsDatesWhole)
{
    EXPECT_EQ(QLocale().name(), "zh_CN");
    const QString source = this->source("orders.csv", "a");
    Form18->Edit2->SetText(source);
    struct Seen {
        int width = 0;
        QString dateHeader, date, lookIn, folderKind;
    } seen;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (!dialog) return;
        auto* view = dialog->findChild<QTreeView*>();
        const auto* model = dialog->findChild<QFileSystemModel*>();
        if (!view || !model) return;
        const QModelIndex chosen = model->index(source);
        if (!chosen.isValid() || model->data(chosen.siblingAtColumn(3)).toString().isEmpty()) return;
        poll.stop();
        seen = {dialog->width(), model->headerData(3, Qt::Horizontal).toString(),
                model->data(chosen.siblingAtColumn(3)).toString(), dialog->findChild<QLabel*>("lookInLabel")->text(),
                model->type(chosen.parent())};
        // Whole: the date column inside the view and as wide as its cells ask, their
        // margins with the text.
        EXPECT_LE(view->columnViewportPosition(3) + view->columnWidth(3), view->viewport()->width()) << "the date is cut off";
        QStyleOptionViewItem cell;
        cell.initFrom(view->viewport());
        const QModelIndex date = chosen.siblingAtColumn(3);
        const int asked = view->itemDelegateForIndex(date)->sizeHint(cell, date).width();
        EXPECT_GE(view->columnWidth(3), asked) << "the date is cut off";
        EXPECT_GT(asked, view->fontMetrics().horizontalAdvance(seen.date));
        dialog->reject();
    });
    poll.start(20);
    Form18->SpeedButton2->Click();   // the file's … button

    EXPECT_GE(seen.width, 800);
    EXPECT_EQ(seen.dateHeader, "修改日期");
    EXPECT_EQ(seen.lookIn, "查找范围：");
    EXPECT_EQ(seen.folderKind, "文件夹");
    EXPECT_EQ(seen.date, QLocale::system().toString(QFileInfo(source).lastModified(), QLocale::ShortFormat));
    EXPECT_TRUE(seen.date.contains(QLatin1Char('/'))) << seen.date.toStdString();   // 2026/12/14, not "14 Dec 2026"
    EXPECT_EQ(Form18->Edit2->Text(), source) << "cancelled, the file stays";
}

TEST_F(ImportWindowTest, RoutingBySuffixCaseAndHeader)
{
    // The worker's and the workbook reader's own messages are theirs to test.
    collectUnexpectedDialogs = true;
    const QByteArray fixed = toGbk(QStringLiteral("收件人,电话,地址,品名,备注\r\n张三,1,北京,书,\r\n"));
    const QByteArray other = toGbk(QStringLiteral("姓名,手机\r\n张三,13800000000\r\n"));
    enum Road { Mapping, Worker };
    struct Case {
        TRadioButton* TForm18::*mode;
        const char* name;
        QByteArray bytes;
        Road road;
    } cases[] = {
        {&TForm18::RadioButton2, "a.csv", other, Mapping},
        {&TForm18::RadioButton2, "b.csv", fixed, Worker},
        {&TForm18::RadioButton2, "c.CSV", fixed, Worker},
        {&TForm18::RadioButton2, "d.csv", QStringLiteral("收件人,电话,地址,品名\r\n").toUtf8(), Worker},
        {&TForm18::RadioButton2, "d2.csv", "\xEF\xBB\xBF" + QStringLiteral("收件人,电话,省,市,区县,乡镇街道具体地址,品名\r\n").toUtf8(), Worker},
        {&TForm18::RadioButton2, "e.csv", toGbk(QStringLiteral("收件人,电话")), Mapping},
        {&TForm18::RadioButton2, "f.Csv", other, Worker},
        {&TForm18::RadioButton2, "g.txt", other, Worker},
        {&TForm18::RadioButton2, "h.xls.csv", other, Mapping},
        {&TForm18::RadioButton4, "i.csv", fixed, Mapping},
        {&TForm18::RadioButton4, "j.txt", other, Mapping},
        {&TForm18::RadioButton1, "k.csv", other, Worker},
    };
    for (const Case& c : cases) {
        (Form18->*c.mode)->SetChecked(true);
        Form18->Edit2->SetText(source(c.name, c.bytes));
        Form21->Hide();
        Form18->countCaption.clear();
        pressImport();
        ASSERT_TRUE(QtWindowDriver::waitFor([] { return !TMyThread::running(); }));
        EXPECT_EQ(Form18->countCaption.isEmpty(), c.road == Mapping) << c.name;
        if (!QString(c.name).endsWith(".txt")) {
            EXPECT_EQ(Form21->Visible(), c.road == Mapping) << c.name;
        }
        EXPECT_EQ(Form1->importKind, (Form18->RadioButton1->Checked() ? 0 : 1)) << c.name;
    }
}

TEST_F(ImportWindowTest, MappedImportCarriesTheRecipientAndSetsCashOnDelivery)
{
    importMapped(toGbk(QStringLiteral("订单号,收件人,电话,地址,宝贝名称,数量,代收金额,快递公司\r\n"
                                      "A1,李四,13811112222,浙江省杭州市西湖区文三路1号,T恤,2,25,EMS快递\n"
                                      "A1,,,,裤子,,,\r"
                                      ",王五,\"0571-8888\",\"北京市朝阳区\"\"望京\"\",3号\",帽子,1,0,\r\n"
                                      ",,,,,,,\r\n"
                                      "B9,赵六,13900000000,上海,不导入,1,,\r\n")));
    EXPECT_EQ(orders("订单号,tid,姓名,手机,固话,电话,地址,品名,总数量,付款总额,type,cod,快递,statu,channel,gid,orderno").mid(0, 2),
              (QList<QStringList>{
                  {"A1", "A1", "李四", "13811112222", "", "13811112222", "浙江省杭州市西湖区文三路1号", "T恤", "2", "25.0",
                   "cod", "-1", "EMS", "等待发货", "OTHERS", "0", "1"},
                  {"A1", "A1", "李四", "13811112222", "", "13811112222", "浙江省杭州市西湖区文三路1号", "裤子", "1", "0.0",
                   "", "0", "", "等待发货", "OTHERS", "0", "1"},
              }));
    const QList<QStringList> third = orders("姓名,固话,电话,地址,代收金额,cod").mid(2);
    ASSERT_EQ(third.size(), 1);   // the empty line ended the import
    EXPECT_EQ(third[0], (QStringList{"王五", "0571-8888", "0571-8888", "北京市朝阳区\"望京\",3号", "0.0", "0"}));
    EXPECT_EQ(queryValue("order.dba", "select count(*) from shou where 订单号 like '1%' and length(订单号)>=14"), "1");
    EXPECT_EQ(orders("省,城市,区,详细地址").mid(0, 3),
              (QList<QStringList>{{"浙江省", "杭州市", "西湖区", "文三路1号"},
                                  {"浙江省", "杭州市", "西湖区", "文三路1号"},
                                  {"北京市", "北京市", "朝阳区", "\"望京\",3号"}}));
    EXPECT_EQ(Form1->sortAscending, 1);
    EXPECT_EQ(Form1->listOrderBy, " order by pay_time,tid,orderno");
    EXPECT_FALSE(Form18->Visible());
}

TEST_F(ImportWindowTest, SavedMappingsAreStoredAppliedAndDeleted)
{
    Form18->RadioButton2->SetChecked(true);
    Form18->Edit2->SetText(source("订单.2024.csv", toGbk(QStringLiteral("收件人,备用\r\n张三,x\r\n"))));
    pressImport();
    Form21->ComboBox1->SetItemIndex(1);
    Form21->ComboBox2->SetItemIndex(9);
    Form21->SpeedButton1->Click();
    EXPECT_EQ(Form21->ListBox1->Items()->Strings(1), "备用 => 品名");
    Form21->SpeedButton4->Click();
    EXPECT_EQ(Form21->Edit1->Text(), "订单");
    Form21->Button1->Click();
    EXPECT_EQ(queryValue("order.dba", "select l2 from itemlt where name='订单'"), "姓名\r\n品名\r\n");

    // Saving again under that name asks; No leaves the stored mapping.
    Form21->SpeedButton2->Click();
    script.Answer(IDNO);
    Form21->SpeedButton4->Click();
    Form21->Button1->Click();
    EXPECT_EQ(script.Texts().value(0), "相同的对应关系名称已存在，是否更新？");
    EXPECT_FALSE(Form21->Panel5->Visible());
    EXPECT_EQ(queryValue("order.dba", "select l2 from itemlt where name='订单'"), "姓名\r\n品名\r\n");

    Form21->DBLookupListBox1->SetItemIndex(0);
    Form21->DBLookupListBox1Click(nullptr);
    EXPECT_EQ(Form21->ListBox2->Items()->Strings(1), "品名");
    EXPECT_EQ(Form21->mappingApplied, 1);
    Form21->SpeedButton7->Click();
    EXPECT_EQ(queryValue("order.dba", "select count(*) from itemlt"), "0");
    Form21->SpeedButton6->Click();
    EXPECT_FALSE(Form21->Visible());
}

TEST_F(ImportWindowTest, EncryptedOrderFileIsImportedAndReimportedInPlace)
{
    if (archiverCommand().isEmpty()) GTEST_SKIP() << "7-Zip is not installed";
    // An order already in the table, but not in the list shown, is overwritten too.
    execSql("order.dba", "insert into shou (订单号,tid,gid,statu,姓名) values ('E1','E1',1,'已发货','旧名')");
    const QString list = file("out/bookmd.det");
    QDir().mkpath(file("out"));
    writeBytes(list, orderLine(orderFields("E1", "张三")) + orderLine(orderFields("E2", "李四")));
    const QString target = file("out/order.de");
    ASSERT_TRUE(archive::run(archive::packOrderFileArgs(target, list), file("out")).ok());

    for (int run = 0; run < 2; ++run) {
        Form1->SpeedButton57->Click();
        Form18->RadioButton3->SetChecked(true);
        Form18->Edit2->SetText(target);
        Form18->SpeedButton6->Click();
        EXPECT_FALSE(Form18->Visible());
        EXPECT_TRUE(Form3->Visible());
        ASSERT_TRUE(QtWindowDriver::waitFor([] { return !Form18->Timer1->Enabled(); }));
        EXPECT_FALSE(Form3->Visible());
    }
    EXPECT_TRUE(script.Texts().isEmpty()) << script.Texts().join('|').toStdString();
    EXPECT_EQ(orders("订单号,tid,姓名,name,地址,收件网点,收件网点编码,saddr,gid,orderno,ordercount,statu,channel"),
              (QList<QStringList>{
                  {"E1", "E1", "张三", "张三", "浙江省杭州市西湖区文三路1号，2楼", "西湖网点", "1", "杭州市滨江区", "0", "1",
                   "1", "等待发货", "OTHERS"},
                  {"E2", "E2", "李四", "李四", "浙江省杭州市西湖区文三路1号，2楼", "西湖网点", "1", "杭州市滨江区", "0", "1",
                   "1", "等待发货", "OTHERS"},
              }));
    EXPECT_FALSE(QFile::exists(file("com/bookmd.det")));
}

// Orders typed with an empty number box are stored without one; a file's record without
// a number is no key to them: every stored order stays whole, on each road that finds
// stored orders by their number.
TEST_F(ImportWindowTest, ARecordWithoutANumberNeverTakesAStoredOrderWithoutOne)
{
    if (archiverCommand().isEmpty()) GTEST_SKIP() << "7-Zip is not installed";
    QDir().mkpath(file("out"));
    const QString list = file("out/bookmd.det"), target = file("out/order.de");
    const auto importEncrypted = [&] {
        writeBytes(list, orderLine(orderFields("", "张三")) + orderLine(orderFields("", "李四")));
        QFile::remove(target);
        ASSERT_TRUE(archive::run(archive::packOrderFileArgs(target, list), file("out")).ok());
        Form1->SpeedButton57->Click();
        Form18->RadioButton3->SetChecked(true);
        Form18->Edit2->SetText(target);
        Form18->SpeedButton6->Click();
        ASSERT_TRUE(QtWindowDriver::waitFor([] { return !Form18->Timer1->Enabled(); }));
    };
    const auto importReport = [&] {
        ReportOrderRow first, second;
        second.recipient = QStringLiteral("李四");
        importByWorker(&TForm18::RadioButton1, source("orders.csv", orderReport({first, second})),
                       source("items.csv", itemReport({})));
    };
    const struct {
        const char* road;
        std::function<void()> import;
        bool numbered;   // the new orders are given numbers of their own
    } roads[] = {{"encrypted", importEncrypted, true}, {"order report", importReport, false}};
    for (const auto& road : roads) {
        SCOPED_TRACE(road.road);
        execSql("order.dba", "delete from shou");
        execSql("order.dba", "insert into shou (订单号,tid,gid,orderno,ordercount,姓名) values "
                             "('','G1',0,1,1,'甲'),('','G2',0,1,1,'乙')");
        script.ClearLog();
        road.import();
        EXPECT_TRUE(script.Texts().isEmpty()) << script.Texts().join('|').toStdString();
        const QList<QStringList> rows = orders("订单号,tid,姓名");
        ASSERT_EQ(rows.size(), 4);
        EXPECT_EQ(rows[0], (QStringList{"", "G1", "甲"}));
        EXPECT_EQ(rows[1], (QStringList{"", "G2", "乙"}));
        EXPECT_EQ(rows[2][2], "张三");
        EXPECT_EQ(rows[3][2], "李四");
        if (!road.numbered) continue;
        for (const QStringList& row : rows.mid(2)) {
            EXPECT_FALSE(row[0].isEmpty());
            EXPECT_EQ(row[0], row[1]);
        }
        EXPECT_NE(rows[2][0], rows[3][0]);
    }
}

TEST_F(ImportWindowTest, BrokenEncryptedFilesAreReportedAndWriteNothing)
{
    if (archiverCommand().isEmpty()) GTEST_SKIP() << "7-Zip is not installed";
    const QString list = file("out/bookmd.det");
    QDir().mkpath(file("out"));
    writeBytes(list, orderLine(orderFields("E1", "张三")));
    ASSERT_TRUE(archive::run({"a", file("out/wrong.de"), list, "-p1234", "-mx1"}, file("out")).ok());
    ASSERT_TRUE(archive::run(archive::packOrderFileArgs(file("out/good.de"), list), file("out")).ok());
    QFile good(file("out/good.de"));
    good.open(QIODevice::ReadOnly);
    writeBytes(file("out/cut.de"), good.readAll().left(40));
    // A list cut inside its record: the archive is sound, its content is not.
    writeBytes(list, orderLine(orderFields("E1", "张三")).left(30));
    ASSERT_TRUE(archive::run(archive::packOrderFileArgs(file("out/half.de"), list), file("out")).ok());

    for (const char* name : {"wrong.de", "cut.de", "half.de", "missing.de"}) {
        script.ClearLog();
        script.Answer(IDOK);
        Form1->SpeedButton57->Click();
        Form18->RadioButton3->SetChecked(true);
        Form18->Edit2->SetText(file(QString("out/") + name));
        Form18->SpeedButton6->Click();
        ASSERT_TRUE(QtWindowDriver::waitFor([] { return !Form18->Timer1->Enabled(); })) << name;
        EXPECT_FALSE(Form3->Visible()) << name;
        ASSERT_EQ(script.Texts().size(), 1) << name;
        EXPECT_TRUE(script.Texts()[0].startsWith("加密订单导入失败：")) << name;
    }
    EXPECT_EQ(queryValue("order.dba", "select count(*) from shou"), "0");
}

// A record of the list past the limits of a row or a cell refuses the whole file, naming
// the limit and the line: no order is stored as megabytes of text, nor the orders beside it.
TEST_F(ImportWindowTest, AnEncryptedListRecordPastTheLimitsRefusesTheWholeFile)
{
    if (archiverCommand().isEmpty()) GTEST_SKIP() << "7-Zip is not installed";
    const RowLimits limits;
    const QString list = file("out/bookmd.det");
    QDir().mkpath(file("out"));
    // Orders E1 and E2 on lines 1 and 2, E3 on line 3 with `items` as its 内件信息.
    const auto third = [](qsizetype items) {
        QStringList fields = orderFields("E3", "赵六");
        fields[4] = QString(items, u'x');
        return orderLine(fields);
    };
    const QByteArray before = orderLine(orderFields("E1", "张三")) + orderLine(orderFields("E2", "李四"));
    const QByteArray after = orderLine(orderFields("E4", "王五"));
    QByteArray endless;
    while (endless.size() <= limits.row) endless += "x,";
    const struct {
        const char* name;
        QByteArray list;
        QString refusal;   // empty: the four orders are imported
    } cases[] = {
        {"a cell at the limit", before + third(limits.cell) + after, {}},
        {"a cell past the limit", before + third(limits.cell + 1) + after, limits.cellTooLong("订单列表", 3)},
        {"a record whose end passes the limit", before + third(1).chopped(2) + QByteArray(limits.row, 'x') + "\r\n" + after,
         limits.rowTooLong("订单列表", 3)},
        {"a record that never ends", before + third(1).chopped(2) + endless, limits.rowTooLong("订单列表", 3)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        execSql("order.dba", "delete from shou");
        script.ClearLog();
        script.Answer(IDOK);
        writeBytes(list, c.list);
        const QString target = file("out/order.de");
        QFile::remove(target);
        ASSERT_TRUE(archive::run(archive::packOrderFileArgs(target, list), file("out")).ok());
        Form1->SpeedButton57->Click();
        Form18->RadioButton3->SetChecked(true);
        Form18->Edit2->SetText(target);
        Form18->SpeedButton6->Click();
        ASSERT_TRUE(QtWindowDriver::waitFor([] { return !Form18->Timer1->Enabled(); }));
        if (c.refusal.isEmpty()) {
            EXPECT_TRUE(script.Texts().isEmpty()) << script.Texts().join('|').toStdString();
            EXPECT_EQ(queryValue("order.dba", "select count(*) from shou"), "4");
            continue;
        }
        ASSERT_EQ(script.Texts().size(), 1);
        EXPECT_EQ(script.Texts()[0], QStringLiteral("加密订单导入失败：") + c.refusal + QStringLiteral("\n没有导入任何订单。"));
        EXPECT_EQ(queryValue("order.dba", "select count(*) from shou"), "0");
        EXPECT_FALSE(QFile::exists(file("com/bookmd.det")));
    }
}


QString lineOf(int order, int line) { return QStringLiteral("N%1,张%2,13800000000,货%3").arg(order).arg(order).arg(line); }

QString csvText(int orders)
{
    QString text = QStringLiteral("订单号,收件人,电话,品名\r\n");
    for (int o = 0; o < orders; ++o)
        for (int l = 1; l <= 3; ++l) text += lineOf(o, l) + QStringLiteral("\r\n");
    return text;
}

QByteArray xlsxBytes(int orders)
{
    QByteArray rows = "<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>订单号</t></is></c><c r=\"B1\" t=\"inlineStr\"><is><t>收件人</t></is></c>"
                      "<c r=\"C1\" t=\"inlineStr\"><is><t>电话</t></is></c><c r=\"D1\" t=\"inlineStr\"><is><t>品名</t></is></c></row>";
    int r = 1;
    for (int o = 0; o < orders; ++o)
        for (int l = 1; l <= 3; ++l) {
            ++r;
            const QStringList cells = lineOf(o, l).split(',');
            rows += "<row>";
            for (const QString& c : cells) rows += "<c t=\"inlineStr\"><is><t>" + c.toUtf8() + "</t></is></c>";
            rows += "</row>";
        }
    QTemporaryDir dir;
    const QString path = dir.filePath("book.xlsx");
    writeZip(path, xlsxParts({{"订单", rows}}));
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    return f.readAll();
}

QByteArray xlsBytes(int orders)
{
    QList<XlsCell> cells;
    const QStringList header{"订单号", "收件人", "电话", "品名"};
    for (int c = 0; c < 4; ++c) cells.append({1, c + 1, header[c]});
    int r = 1;
    for (int o = 0; o < orders; ++o)
        for (int l = 1; l <= 3; ++l) {
            ++r;
            const QStringList values = lineOf(o, l).split(',');
            for (int c = 0; c < 4; ++c) cells.append({r, c + 1, values[c]});
        }
    return makeXls("订单", cells);
}

// The sources of the mapped road, each holding the same header and `orders` orders of
// three lines (one order number each): CSV in GBK and in UTF-8 (with and without its
// mark), .xlsx and .xls.
const MappedSource mappedSources[] = {
    {"gbk.csv", [](int n) { return toGbk(csvText(n)); }},
    {"utf8.csv", [](int n) { return csvText(n).toUtf8(); }},
    {"mark.csv", [](int n) { return "\xEF\xBB\xBF" + csvText(n).toUtf8(); }},
    {"book.xlsx", xlsxBytes},
    {"book.xls", xlsBytes},
};

// 导入 returns at once: the source is read on a worker under the progress box with
// 取消, and the mapping dialog opens once its header is read; 确定 imports its rows.
TEST_F(ImportWindowTest, EverySourceIsOpenedOffTheWindowsThreadAndImported)
{
    for (const MappedSource& m : mappedSources) {
        SCOPED_TRACE(m.name);
        execSql("order.dba", "delete from shou");
        Form1->SpeedButton57->Click();
        Form18->RadioButton2->SetChecked(true);
        Form18->Edit2->SetText(source(m.name, m.make(2)));
        Form18->SpeedButton6->Click();
        EXPECT_TRUE(Form14->Visible());
        EXPECT_TRUE(Form14->Button2->Visible());
        EXPECT_FALSE(Form21->Visible());
        ASSERT_TRUE(QtWindowDriver::waitFor([] { return !Form18->Timer2->Enabled(); }));
        EXPECT_FALSE(Form14->Visible());
        ASSERT_TRUE(Form21->Visible());
        EXPECT_EQ(Form21->ComboBox1->Items()->Count(), 4);
        Form21->SpeedButton3->Click();
        ASSERT_TRUE(QtWindowDriver::waitFor([] { return !Form21->Timer1->Enabled() && Form1->mergeThread == nullptr; }));
        EXPECT_EQ(orders("订单号,姓名,品名"),
                  (QList<QStringList>{{"N0", "张0", "货1"}, {"N0", "张0", "货2"}, {"N0", "张0", "货3"},
                                      {"N1", "张1", "货1"}, {"N1", "张1", "货2"}, {"N1", "张1", "货3"}}));
    }
    EXPECT_TRUE(script.Texts().isEmpty()) << script.Texts().join('|').toStdString();
}

// 取消 while the source is being opened: the box closes at once, no dialog opens, nothing
// is written, and the next 导入 opens the file again.
TEST_F(ImportWindowTest, CancellingTheOpeningLeavesNothingBehind)
{
    for (const MappedSource& m : mappedSources) {
        SCOPED_TRACE(m.name);
        Form1->SpeedButton57->Click();
        Form18->RadioButton2->SetChecked(true);
        // Large enough to be still opening when 取消 comes (the .xls maker writes small books only).
        Form18->Edit2->SetText(source(m.name, m.make(QByteArray(m.name).endsWith(".xls") ? 2 : 20000)));
        Form18->SpeedButton6->Click();
        ASSERT_TRUE(Form14->Button2->Visible());
        Form14->Button2->Click();
        EXPECT_FALSE(Form14->Visible());
        ASSERT_TRUE(QtWindowDriver::waitFor([] { return !Form18->Timer2->Enabled(); }));
        EXPECT_FALSE(Form21->Visible());
        EXPECT_FALSE(Form14->Visible());
        pressImport();
        EXPECT_TRUE(Form21->Visible());
        Form21->SpeedButton6->Click();   // 取消 the mapping
    }
    EXPECT_TRUE(script.Texts().isEmpty()) << script.Texts().join('|').toStdString();
    EXPECT_EQ(queryValue("order.dba", "select count(*) from shou"), "0");
}

// 取消 during the import keeps whole batches, and a batch ends only between two orders:
// every order stored has all three of its lines, and the message counts them.
TEST_F(ImportWindowTest, AStoppedImportKeepsWholeOrdersAndSaysHowMany)
{
    const int total = 100000;
    for (const MappedSource& m : mappedSources) {
        if (QByteArray(m.name).endsWith(".xls")) continue;   // the format holds too few rows to stop in
        SCOPED_TRACE(m.name);
        execSql("order.dba", "delete from shou");
        script.ClearLog();
        Form1->SpeedButton57->Click();
        Form18->RadioButton2->SetChecked(true);
        Form18->Edit2->SetText(source(m.name, m.make(total)));
        pressImport();
        ASSERT_TRUE(Form21->Visible());
        Form21->SpeedButton3->Click();
        ASSERT_TRUE(Form14->Button2->Visible());
        ASSERT_TRUE(QtWindowDriver::waitFor([] { return Form14->Label1->Caption() != "已导入订单数量：0"; }));
        script.Answer(IDOK);
        Form14->Button2->Click();
        ASSERT_TRUE(QtWindowDriver::waitFor([] { return !Form21->Timer1->Enabled() && Form1->mergeThread == nullptr; }));
        ASSERT_EQ(script.Texts().size(), 1);
        const QString count = queryValue("order.dba", "select count(*) from shou");
        EXPECT_EQ(script.Texts()[0], "导入已停止。\n已导入订单数量：" + count + "\n文件从第" + QString::number(count.toInt() + 1) +
                                         "条记录起未导入。");
        EXPECT_GT(count.toInt(), 0);
        EXPECT_LT(count.toInt(), total * 3);
        EXPECT_EQ(count.toInt() % 3, 0);
        EXPECT_EQ(queryValue("order.dba", "select count(*) from (select 订单号 from shou group by 订单号 having count(*)<>3)"), "0");
        // Rows come whole and in order: the last one stored ends the count's order.
        EXPECT_EQ(queryValue("order.dba", "select 订单号||品名 from shou order by id desc limit 1"),
                  QStringLiteral("N%1货3").arg(count.toInt() / 3 - 1));
    }
}

TEST_F(ImportWindowTest, WorkbookSheetsAreImportedThroughTheSameMapping)
{
    const QList<XlsCell> cells = {
        {1, 1, "收件人"}, {1, 2, "电话"}, {1, 3, "地址"}, {1, 4, "京东价"}, {1, 5, "数量"},
        {2, 1, "周七"},   {2, 2, 13700000000.0}, {2, 3, "北京市朝阳区建国路88号"}, {2, 4, 9.5}, {2, 5, 3.0},
    };
    Form18->RadioButton4->SetChecked(true);
    Form18->Edit2->SetText(source("jd.xls", makeXls("Sheet1", cells)));
    pressImport();
    ASSERT_TRUE(Form21->Visible());
    EXPECT_EQ(Form18->sourceChannel, "JD");
    EXPECT_EQ(Form21->ListBox1->Items()->Strings(3), "京东价 => 单价");
    Form21->SpeedButton3->Click();
    ASSERT_TRUE(QtWindowDriver::waitFor([] { return !Form21->Timer1->Enabled() && Form1->mergeThread == nullptr; }));
    EXPECT_EQ(orders("姓名,手机,城市,区,单价,数量,channel"),
              (QList<QStringList>{{"周七", "13700000000", "北京市", "朝阳区", "9.5", "3", "JD"}}));

    // A file that is no workbook is refused with a message, and nothing is shown.
    Form21->Close();
    script.Answer(IDOK);
    Form18->Edit2->SetText(source("fake.xlsx", "not a workbook"));
    pressImport();
    EXPECT_EQ(script.Texts().size(), 1);
    EXPECT_FALSE(Form21->Visible());
    EXPECT_FALSE(Form3->Visible());
}

TEST_F(ImportWindowTest, FixedLayoutsSavedAsUtf8ImportAsTheirGbkOriginals)
{
    const QString priced = QStringLiteral("收件人,电话,地址,品名,规格,数量,单价,实付金额,代收金额,备注\r\n"
                                          "张三,13800138000,浙江省杭州市西湖区文三路100号,围巾,红色,2,50,100,0,快发\r\n");
    const QString typed = QStringLiteral("李四，13900139000，北京市朝阳区建国路1号，茶叶，，1，\r\n");
    const QString typedWithHeader = QStringLiteral("收件人，电话，地址，品名，规格，数量，备注\r\n") + typed;
    const QStringList zhang{"张三", "浙江省", "杭州市", "西湖区", "文三路100号", "围巾", "100.0"};
    const QStringList li{"李四", "北京市", "北京市", "朝阳区", "建国路1号", "茶叶", "0.0"};
    const struct {
        const char* name;
        QByteArray bytes;
        QStringList row;
    } cases[] = {
        {"a.csv", priced.toUtf8(), zhang},
        {"b.csv", "\xEF\xBB\xBF" + priced.toUtf8(), zhang},
        {"c.csv", toGbk(priced), zhang},
        {"d.txt", typed.toUtf8(), li},
        {"e.txt", typedWithHeader.toUtf8(), li},
        {"f.txt", toGbk(typedWithHeader), li},
    };
    for (const auto& c : cases) {
        execSql("order.dba", "delete from shou");
        importByWorker(&TForm18::RadioButton2, {}, source(c.name, c.bytes));
        EXPECT_FALSE(Form21->Visible()) << c.name << " goes to the fixed layout's import";
        EXPECT_EQ(orders("姓名,省,城市,区,详细地址,品名,付款总额"), QList<QStringList>{c.row}) << c.name;
    }
}

TEST_F(ImportWindowTest, AMunicipalityWrittenWithBlanksKeepsItsDistrictWhole)
{
    importMapped(toGbk(QStringLiteral("收件人,电话,地址\r\n甲,13800000000,重庆市 渝中区 解放碑1号\r\n")));
    EXPECT_EQ(orders("省,城市,区,详细地址,国家"), (QList<QStringList>{{"重庆市", "重庆市", "渝中区", "解放碑1号", ""}}));
}

TEST_F(ImportWindowTest, GeneratedOrderNumbersAreUniqueAcrossRuns)
{
    QByteArray csv = toGbk(QStringLiteral("收件人,手机,地址,品名\r\n"));
    for (int i = 0; i < 100000; ++i)
        csv += "R" + QByteArray::number(i) + toGbk(QStringLiteral(",13800000000,浙江省杭州市西湖区文三路1号,书\r\n"));
    importMapped(csv);
    importMapped(csv);
    const QStringList numbers = queryColumn("order.dba", "select 订单号 from shou");
    ASSERT_EQ(numbers.size(), 200000);
    EXPECT_EQ(QSet<QString>(numbers.begin(), numbers.end()).size(), 200000);
    EXPECT_EQ(queryValue("order.dba", "select count(*) from shou where tid<>订单号"), "0");
}

TEST_F(ImportWindowTest, ReportLinesAreFoundByOrderNumberAndLineKeyTogether)
{
    // The line keys of a three-line order's first two lines are the numbers of two
    // other orders.
    ReportOrderRow three, second, third;
    three.number = QStringLiteral("3001002003004005006");
    three.lineCount = QStringLiteral("3");
    second.number = QStringLiteral("3001002003004015006");
    second.recipient = QStringLiteral("李四");
    third.number = QStringLiteral("3001002003004025006");
    third.recipient = QStringLiteral("王五");
    const QString orderFile = source("orders.csv", orderReport({three, second, third}));
    const QString itemFile = source("items.csv", itemReport({{three.number, "10"},
                                                             {second.number, "40"},
                                                             {three.number, "20"},
                                                             {third.number, "50"},
                                                             {three.number, "30"}}));
    const QList<QStringList> want{
        {"3001002003004005006", "3001002003004015006", "张三", "1", "10.0"},
        {"3001002003004005006", "3001002003004025006", "张三", "2", "20.0"},
        {"3001002003004005006", "3001002003004035006", "张三", "3", "30.0"},
        {"3001002003004015006", "3001002003004015006", "李四", "1", "40.0"},
        {"3001002003004025006", "3001002003004025006", "王五", "1", "50.0"},
    };
    importByWorker(&TForm18::RadioButton1, orderFile, itemFile);
    EXPECT_EQ(orders("订单号,oid,姓名,orderno,单价"), want);
    // Imported again, every line is found in place.
    importByWorker(&TForm18::RadioButton1, orderFile, itemFile);
    EXPECT_EQ(orders("订单号,oid,姓名,orderno,单价"), want);
    EXPECT_TRUE(script.Texts().isEmpty()) << script.Texts().join('|').toStdString();
}

TEST_F(ImportWindowTest, AnXlsWorkbookIsReadFromTheSheetActiveWhenSaved)
{
    const XlsSheet notes{"说明", {{1, 1, "备注"}, {2, 1, "这一页不是订单"}}};
    const XlsSheet chart{"图表", {}, true};
    // A long order number kept as a number comes out as its digits.
    const XlsSheet orderSheet{"订单",
                              {{1, 1, "订单号"}, {1, 2, "收件人"}, {1, 3, "电话"},
                               {2, 1, 1234567890123456768.0}, {2, 2, "孙八"}, {2, 3, 13700000000.0}}};
    Form18->RadioButton2->SetChecked(true);
    Form18->Edit2->SetText(source("book.xls", makeXls({notes, chart, orderSheet}, 2)));
    pressImport();
    ASSERT_TRUE(Form21->Visible());
    EXPECT_EQ(Form21->ComboBox1->Items()->Strings(0), "订单号");
    Form21->SpeedButton3->Click();
    ASSERT_TRUE(QtWindowDriver::waitFor([] { return !Form21->Timer1->Enabled() && Form1->mergeThread == nullptr; }));
    EXPECT_EQ(orders("订单号,tid,姓名,手机"),
              (QList<QStringList>{{"1234567890123456768", "1234567890123456768", "孙八", "13700000000"}}));
}

// Links that open nothing say why: the sold-items page whose address services.ini
// lacks, and a template file that no program opens (the desktop's opener finds none).
TEST_F(ImportWindowTest, LinksThatOpenNothingSaySo)
{
    Form18->RadioButton1->SetChecked(true);   // 淘宝订单: the report link shows
    script.Answer(IDOK);
    Form18->Label4->Click();
    EXPECT_EQ(script.Texts(), QStringList{unsetServiceMessage(QStringLiteral("sellercenter"))});

    Form18->RadioButton2->SetChecked(true);   // 普通订单: the template links
    for (TSpeedButton* link : {Form18->SpeedButton7, Form18->SpeedButton3, Form18->SpeedButton28, Form18->SpeedButton4}) {
        SCOPED_TRACE(link->Name().toStdString());
        script.ClearLog();
        script.Answer(IDNO);
        link->Click();
        ASSERT_EQ(script.Texts().size(), 1);
        EXPECT_TRUE(script.Texts()[0].startsWith(QStringLiteral("本机没有能打开此文件的程序"))) << qPrintable(script.Texts()[0]);
        EXPECT_TRUE(script.Texts()[0].contains(Form1->exeDir)) << qPrintable(script.Texts()[0]);
    }
}

// A workbook far larger than the format holds is refused before it is read, naming the
// limit: an .xls by its size, an .xlsx by what a part would inflate to (a few hundred
// kilobytes on the disk).
TEST_F(ImportWindowTest, AHugeWorkbookIsRefusedNamingTheLimit)
{
    const QString xls = source("huge.xls", makeXls("Sheet1", {{1, 1, QStringLiteral("订单号")}, {2, 1, QStringLiteral("1001")}}));
    QFile huge(xls);
    ASSERT_TRUE(huge.resize(qint64(201) * 1024 * 1024));   // sparse: the bytes past the workbook are never written
    const QString xlsx = file("bomb.xlsx");
    writeZip(xlsx, xlsxParts({{"Sheet1", "<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>订单号</t></is></c></row>" +
                                             QByteArray(201 * 1024 * 1024, ' ')}}));
    ASSERT_LT(QFileInfo(xlsx).size(), 2 * 1024 * 1024);
    const struct {
        QString path;
        QString message;
    } cases[] = {
        {xls, QStringLiteral("Excel文件过大（超过200MB），请分成几个较小的文件后再导入：")},
        {xlsx, QStringLiteral("Excel文件解压后过大（超过200MB），请分成几个较小的文件后再导入：")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        script.ClearLog();
        Form1->SpeedButton57->Click();
        Form18->RadioButton2->SetChecked(true);
        Form18->Edit2->SetText(c.path);
        script.Answer(IDOK);
        pressImport();
        EXPECT_EQ(script.Texts(), QStringList{c.message + c.path});
        EXPECT_FALSE(Form21->Visible());
        EXPECT_FALSE(Form14->Visible());
    }
    EXPECT_TRUE(queryColumn("order.dba", "select id from shou").isEmpty());
}

// A package whose sheet states a small size but inflates past the limit is refused
// naming the limit: it neither opens the mapping dialog nor writes.
TEST_F(ImportWindowTest, AWorkbookLyingAboutItsSizeIsRefused)
{
    const QString xlsx = file("lying.xlsx");
    writeZip(xlsx, xlsxParts({{"Sheet1", "<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>订单号</t></is></c></row>" +
                                             QByteArray(201 * 1024 * 1024, ' ')}}));
    ASSERT_EQ(understatePartSize(xlsx, "xl/worksheets/"), 2);

    Form18->RadioButton2->SetChecked(true);
    Form18->Edit2->SetText(xlsx);
    script.Answer(IDOK);
    pressImport();
    EXPECT_EQ(script.Texts(), QStringList{QStringLiteral("Excel文件解压后过大（超过200MB），请分成几个较小的文件后再导入：") + xlsx});
    EXPECT_FALSE(Form21->Visible());
    EXPECT_FALSE(Form14->Visible());
    EXPECT_EQ(queryValue("order.dba", "select count(*) from shou"), "0");
}

// The bytes this process has read from files so far.
qint64 bytesRead()
{
    QFile io(QStringLiteral("/proc/self/io"));
    io.open(QIODevice::ReadOnly);
    for (const QByteArray& line : io.readAll().split('\n'))
        if (line.startsWith("rchar:")) return line.mid(6).trimmed().toLongLong();
    return -1;
}

// Where this process stands in the file `path` it holds open; -1 when it holds none.
qint64 readPosition(const QString& path)
{
    const QString target = QFileInfo(path).canonicalFilePath();
    for (const QFileInfo& fd : QDir(QStringLiteral("/proc/self/fd")).entryInfoList(QDir::Files | QDir::System)) {
        if (fd.symLinkTarget() != target) continue;
        QFile info(QStringLiteral("/proc/self/fdinfo/") + fd.fileName());
        info.open(QIODevice::ReadOnly);
        for (const QByteArray& line : info.readAll().split('\n'))
            if (line.startsWith("pos:")) return line.mid(4).trimmed().toLongLong();
    }
    return -1;
}

const QByteArray kHeaderRow = "<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>订单号</t></is></c>"
                              "<c r=\"B1\" t=\"inlineStr\"><is><t>收件人</t></is></c></row>";

// A small workbook of millions of tiny records, or of one huge one, is refused naming
// the limit it passes, before its records fill the memory: the texts kept stop at the
// limit's count. Empty rows and cells keep nothing, and the order among them imports.
TEST_F(ImportWindowTest, AWorkbookOfMillionsOfRecordsIsBoundedByItsLimits)
{
    const QString tooManyTexts = QStringLiteral("Excel文件中的文字过多（超过800万条或6400万字），请分成几个较小的文件后再导入：");
    const QString cellTooLong = QStringLiteral("Excel文件中有超过32767个字的单元格，请改短后再导入：");
    const QByteArray firstOrder = "<row><c t=\"s\"><v>0</v></c><c t=\"s\"><v>1</v></c></row>";
    const QByteArray twoTexts = "<si><t>N1</t></si><si><t>张三</t></si>";
    const struct {
        const char* state;
        QByteArray rows;
        QByteArray sharedStrings;
        const char* understated;   // the part whose stated size is made small
        QString message;           // "" when the order imports
    } cases[] = {
        {"millions of empty shared strings", kHeaderRow + firstOrder, twoTexts + QByteArray("<si/>").repeated(8'000'000), nullptr,
         tooManyTexts},
        {"shared strings of too many characters", kHeaderRow + firstOrder,
         twoTexts + ("<si><t>" + QByteArray(32000, 'x') + "</t></si>").repeated(2001), nullptr, tooManyTexts},
        {"a shared string longer than a cell", kHeaderRow + firstOrder, twoTexts + "<si><t>" + QByteArray(32768, 'x') + "</t></si>",
         nullptr, cellTooLong},
        {"an inline string of megabytes", kHeaderRow + "<row><c t=\"inlineStr\"><is><t>" + QByteArray(5 << 20, 'x') + "</t></is></c></row>",
         twoTexts, nullptr, cellTooLong},
        {"a strings part understating its size", kHeaderRow + firstOrder,
         twoTexts + ("<x>" + QByteArray(500'000, ' ') + "</x>").repeated(430), "xl/sharedStrings.xml",
         QStringLiteral("Excel文件解压后过大（超过200MB），请分成几个较小的文件后再导入：")},
        {"millions of empty rows and cells", kHeaderRow + "<row r=\"2\"><c t=\"s\"><v>0</v></c><c t=\"s\"><v>1</v></c>" +
                                                 QByteArray("<c/>").repeated(3'000'000) + "</row>" + QByteArray("<row/>").repeated(3'000'000),
         twoTexts, nullptr, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.state);
        execSql("order.dba", "delete from shou");
        script.ClearLog();
        const QString path = file("records.xlsx");
        writeZip(path, xlsxParts({{"订单", c.rows}}, 0, c.sharedStrings));
        ASSERT_LT(QFileInfo(path).size(), 2 * 1024 * 1024) << "a small file";
        if (c.understated) {
            ASSERT_EQ(understatePartSize(path, c.understated), 2);
        }
        Form1->SpeedButton57->Click();
        Form18->RadioButton2->SetChecked(true);
        Form18->Edit2->SetText(path);
        script.Answer(IDOK);
        pressImport(600000);   // a few seconds here, hundreds of megabytes read
        EXPECT_FALSE(Form14->Visible());
        if (!c.message.isEmpty()) {
            EXPECT_EQ(script.Texts(), QStringList{c.message + path});
            EXPECT_FALSE(Form21->Visible());
            EXPECT_EQ(queryValue("order.dba", "select count(*) from shou"), "0");
            continue;
        }
        EXPECT_TRUE(script.Texts().isEmpty()) << script.Texts().join('|').toStdString();
        ASSERT_TRUE(Form21->Visible());
        EXPECT_EQ(Form21->source->header(), (QStringList{"订单号", "收件人"}));
        Form21->SpeedButton3->Click();
        ASSERT_TRUE(QtWindowDriver::waitFor([] { return !Form21->Timer1->Enabled() && Form1->mergeThread == nullptr; }));
        EXPECT_EQ(orders("订单号,姓名"), (QList<QStringList>{{"N1", "张三"}}));
    }
}

// 取消 stops the reading of a workbook where it stands, at the start of the opening
// and in the middle of its sheet: the opening returns without reading the rest of the
// file, no dialog opens and nothing is said or written.
TEST_F(ImportWindowTest, CancelStopsTheReadingOfAWorkbook)
{
    const QString path = file("rows.xlsx");
    // Stored as it is, so that how far the file was read tells how far the sheet was.
    writeZip(path, xlsxParts({{"订单", kHeaderRow + QByteArray("<row/>").repeated(25'000'000)}}), true);
    const qint64 size = QFileInfo(path).size();
    for (const bool middle : {false, true}) {
        SCOPED_TRACE(middle ? "in the middle" : "at the start");
        Form1->SpeedButton57->Click();
        Form18->RadioButton2->SetChecked(true);
        Form18->Edit2->SetText(path);
        Form18->SpeedButton6->Click();
        // The sheet comes first in the file and the parts read before it after it.
        if (middle) {
            ASSERT_TRUE(QtWindowDriver::waitFor([&] {
                const qint64 at = readPosition(path);
                return at > size / 10 && at < size / 2;
            }));
        }
        const qint64 readBefore = bytesRead();
        Form14->Button2->Click();
        EXPECT_FALSE(Form14->Visible());
        ASSERT_TRUE(QtWindowDriver::waitFor([] { return !Form18->Timer2->Enabled(); }));
        EXPECT_LT(bytesRead() - readBefore, size / 4) << "the rest of the sheet was read after 取消";
        EXPECT_FALSE(Form21->Visible());
        EXPECT_FALSE(Form14->Visible());
    }
    EXPECT_TRUE(script.Texts().isEmpty()) << script.Texts().join('|').toStdString();
    EXPECT_EQ(queryValue("order.dba", "select count(*) from shou"), "0");
}

// 导入 pressed again while the source is still opening is told to wait, for every kind of
// source; the first opening goes on to one mapping dialog, and 确定 imports each line once.
TEST_F(ImportWindowTest, ASecondImportWhileOpeningIsToldToWait)
{
    for (const MappedSource& m : mappedSources) {
        SCOPED_TRACE(m.name);
        const int orders = chooseLargeMappedSource(m);
        Form18->SpeedButton6->Click();
        script.Answer(IDOK);
        Form18->SpeedButton6->Click();
        EXPECT_EQ(script.Texts(), QStringList{QStringLiteral("正在导入订单，请等本次导入完成后再试！")});
        ASSERT_TRUE(QtWindowDriver::waitFor([] { return !Form18->Timer2->Enabled(); }));
        ASSERT_TRUE(Form21->Visible());
        Form21->SpeedButton3->Click();
        ASSERT_TRUE(QtWindowDriver::waitFor([] { return !Form21->Timer1->Enabled() && Form1->mergeThread == nullptr; }));
        expectEachLineOnce(orders);
    }
}

// The mapping dialog stays open beside the import window, so 导入 can be pressed again
// while it shows: 确定 pressed before that second opening ends starts no import on the
// source about to be replaced; the dialog comes back over the new one and imports it once.
TEST_F(ImportWindowTest, NoImportStartsOnASourceBeingOpenedAgain)
{
    for (const MappedSource& m : mappedSources) {
        SCOPED_TRACE(m.name);
        const int orders = chooseLargeMappedSource(m);
        pressImport();
        ASSERT_TRUE(Form21->Visible());
        Form18->SpeedButton6->Click();   // 导入 again, the dialog still open
        ASSERT_TRUE(Form18->Timer2->Enabled());
        Form21->SpeedButton3->Click();   // 确定 while the file is opened again
        ASSERT_TRUE(QtWindowDriver::waitFor([] { return !Form18->Timer2->Enabled(); }));
        ASSERT_TRUE(QtWindowDriver::waitFor([] { return !Form21->Timer1->Enabled() && Form1->mergeThread == nullptr; }));
        if (Form21->Visible()) Form21->SpeedButton3->Click();
        ASSERT_TRUE(QtWindowDriver::waitFor([] { return !Form21->Timer1->Enabled() && Form1->mergeThread == nullptr; }));
        EXPECT_TRUE(script.Texts().isEmpty()) << script.Texts().join('|').toStdString();
        expectEachLineOnce(orders);
    }
}

TEST_F(ImportWindowTest, AnImportGetsInBetweenTheBatchesOfAnotherWriter)
{
    // Another writer of the order file commits and begins again at once all the while,
    // as the merge pass does over a large list.
    BackToBackWriter other(Form1->ADOConnection2->ConnectionString());
    importMapped(toGbk(QStringLiteral("订单号,收件人,电话\r\nM1,甲,13800000001\r\n")));
    importByWorker(&TForm18::RadioButton2, {},
                   source("fixed.csv", toGbk(QStringLiteral("收件人,电话,地址,品名\r\n乙,13800000002,北京市朝阳区建国路1号,书\r\n"))));
    EXPECT_EQ(other.failure(), QString());
    EXPECT_EQ(orders("姓名"), (QList<QStringList>{{"甲"}, {"乙"}}));
}

namespace {

// The worker's files of `orders` orders of three lines (the template's, of one), each
// order's recipient its own number, so that a row read across two chunks shows in the
// values stored. Item reports list every order's first items, then the second ones,
// then the third.
QByteArray workerOrderReport(int orders) { return threeLineOrders(orders, QString(200, QChar(u'快'))); }

QByteArray workerItemReport(int orders)
{
    QList<ReportItemRow> rows;
    for (int k = 1; k <= 3; ++k)
        for (int n = 0; n < orders; ++n) {
            ReportItemRow row{madeOrderNumber(n), QString::number(k * 10)};
            row.attributes = QStringLiteral("颜色：") + QString(40, QChar(u'红'));
            rows << row;
        }
    return itemReport(rows);
}

QByteArray workerTextFile(int orders)
{
    QString text;
    for (int n = 0; n < orders; ++n)
        text += QStringLiteral("N%1,13800000000,浙江省杭州市西湖区文三路%1号,货%1,%2,1,备注\r\n").arg(n).arg(QString(200, QChar(u'蓝')));
    return toGbk(text);
}

// Where a row (a line of the text file) begins a little past the first chunk; the bytes
// before it are the rows kept when a zero byte stands there.
qsizetype rowStartPastFirstChunk(const QByteArray& bytes, bool report)
{
    const qsizetype from = (1 << 20) + 1000;
    return report ? bytes.indexOf("\r\n=\"", from) : bytes.indexOf('\n', from) + 1;
}

} // namespace

// The worker's files are read as they come, a chunk at a time: a row cut by the end of
// a chunk is read whole, the first zero byte ends the file wherever it stands, and 取消
// keeps whole orders (an order's items filled all or none, though the report lists them
// apart); over every kind of file the worker reads.
TEST_F(ImportWindowTest, WorkerFilesAreReadAsTheyComeAndKeepWholeOrders)
{
    enum Kind { OrdersOnly, OrdersAndItems, TextFile };
    enum State { Small, AcrossChunks, ZeroByte, Cancelled };
    const char* const kindNames[] = {"order report", "order and item report", "text file"};
    const char* const stateNames[] = {"small", "across chunks", "zero byte", "cancelled"};
    for (const Kind kind : {OrdersOnly, OrdersAndItems, TextFile}) {
        for (const State state : {Small, AcrossChunks, ZeroByte, Cancelled}) {
            SCOPED_TRACE(std::string(kindNames[kind]) + ", " + stateNames[state]);
            execSql("order.dba", "delete from shou");
            script.ClearLog();
            const int orders = state == Small ? 2 : state == Cancelled ? 20000 : 3000;
            const int lines = kind == TextFile ? 1 : 3;
            QByteArray orderBytes = kind == TextFile ? QByteArray() : workerOrderReport(orders);
            QByteArray sourceBytes = kind == OrdersAndItems ? workerItemReport(orders)
                                     : kind == TextFile    ? workerTextFile(orders)
                                                           : QByteArray();
            QByteArray& read = kind == OrdersOnly ? orderBytes : sourceBytes;   // the file the state is about
            int rowsKept = orders * lines;   // of the file the state is about
            if (state == AcrossChunks) {
                ASSERT_GT(read.size(), 1 << 20);
                const QByteArray aroundCut = read.mid((1 << 20) - 4, 8);
                ASSERT_FALSE(aroundCut.contains('\n')) << "the first chunk ends inside a row";
            }
            if (state == ZeroByte) {
                const qsizetype at = rowStartPastFirstChunk(read, kind != TextFile);
                const int rowsBefore = int(read.left(at).count(kind == TextFile ? "\n" : "\n=\""));
                rowsKept = kind == OrdersOnly ? rowsBefore * 3 : rowsBefore;
                read[at] = '\0';
                read += read.mid(at + 1, 5000);   // rows that are not text any more
            }
            Form1->SpeedButton57->Click();   // 订单导入
            (kind == TextFile ? Form18->RadioButton2 : Form18->RadioButton1)->SetChecked(true);
            Form18->Edit1->SetText(kind == TextFile ? QString() : source("orders.csv", orderBytes));
            Form18->Edit2->SetText(kind == OrdersOnly ? QString() : source(kind == TextFile ? "orders.txt" : "items.csv", sourceBytes));
            if (state == Cancelled) script.Answer(IDOK);
            Form18->SpeedButton6->Click();
            EXPECT_TRUE(TMyThread::running()) << "导入 returns while the worker reads";
            if (state == Cancelled) {
                // 取消 once the pass the state is about has stored some.
                const QString counting = kind == OrdersAndItems ? "已导入宝贝数量：" : "已导入订单数量：";
                ASSERT_TRUE(QtWindowDriver::waitFor([&counting] {
                    const QString caption = Form14->Label1->Caption();
                    return caption.startsWith(counting) && caption.mid(counting.size()).toInt() > 0;
                }));
                ASSERT_TRUE(Form14->Visible() && Form14->Button2->Visible());
                Form14->Button2->Click();
            }
            ASSERT_TRUE(QtWindowDriver::waitFor([] { return !TMyThread::running() && Form1->mergeThread == nullptr; }, kLargeImportMs));

            const int stored = queryValue("order.dba", "select count(*) from shou").toInt();
            const int filled = queryValue("order.dba", "select count(*) from shou where 单价>0").toInt();
            if (kind == TextFile) {
                EXPECT_EQ(queryValue("order.dba", "select count(*) from shou where 品名<>'货'||substr(姓名,2)"), "0");
            } else {
                EXPECT_EQ(queryValue("order.dba", "select count(*) from shou where 姓名<>tid"), "0");
                EXPECT_EQ(queryValue("order.dba", "select count(*) from (select tid from shou group by tid having count(*)<>3)"), "0");
                EXPECT_EQ(queryValue("order.dba", "select count(*) from shou where 单价>0 and 单价<>orderno*10"), "0");
            }
            const int counted = kind == OrdersAndItems ? filled : stored;
            if (kind == OrdersAndItems) {
                EXPECT_EQ(stored, orders * 3) << "the order report is read whole";
                // (Past a zero byte an order's last items are not in the file.)
                if (state != ZeroByte) {
                    EXPECT_EQ(queryValue("order.dba", "select count(*) from (select tid from shou group by tid "
                                                      "having sum(单价>0) not in (0, 3))"),
                              "0")
                        << "an order's lines filled in part";
                }
            }
            if (state == Cancelled) {
                ASSERT_EQ(script.Texts().size(), 1);
                // Whole orders, in the file's order. The item report lists the orders' first
                // items first: the first record not read is the first item of the first
                // order not filled.
                const int wholeOrders = kind == TextFile ? counted : counted / 3;
                const QString stored = kind == OrdersAndItems
                                           ? QStringLiteral("已导入订单数量：%1\n已导入宝贝数量：%2").arg(orders).arg(counted)
                                           : QStringLiteral("已导入订单数量：%1").arg(wholeOrders);
                const QString file = kind == OrdersAndItems ? "宝贝报表" : kind == OrdersOnly ? "订单报表" : "文件";
                EXPECT_EQ(script.Texts()[0], QStringLiteral("导入已取消。\n%1\n%2从第%3条记录起未导入。")
                                                 .arg(stored, file)
                                                 .arg(wholeOrders + 1));
                EXPECT_GT(counted, 0);
                EXPECT_LT(counted, rowsKept) << "取消 came after the end";
            } else {
                EXPECT_TRUE(script.Texts().isEmpty()) << script.Texts().join('|').toStdString();
                EXPECT_EQ(counted, rowsKept);
            }
        }
    }
}

namespace {

// An order report of single-line orders, each recipient its own order number and each
// message 200 GBK characters; the first message begins with `pad` ASCII bytes, which
// move every later byte by as many. The second order's address, buyer, shop, invoice and
// waybill get `longCells` bytes each.
QByteArray cutOrderReport(int orders, qsizetype pad, qsizetype longCells = 0)
{
    QList<ReportOrderRow> rows;
    for (int n = 0; n < orders; ++n) {
        ReportOrderRow row;
        row.number = row.recipient = madeOrderNumber(n);
        row.message = QString(n == 0 ? pad : 0, QChar(u'x')) + QString(200, QChar(u'快'));
        if (n == 1)
            for (QString* cell : {&row.address, &row.buyer, &row.shop, &row.invoice, &row.waybill})
                *cell += QString(longCells, QChar(u'x'));
        rows << row;
    }
    return orderReport(rows);
}

} // namespace

// An order report whose rows fall across the end of the first chunk at every byte that
// matters: each order is stored whole and as written, however the chunk ends.
TEST_F(ImportWindowTest, ReportRowsCutByTheEndOfAChunkAreReadWhole)
{
    constexpr qsizetype chunk = 1 << 20;
    const QByteArray fast = toGbk(QStringLiteral("快"));
    enum Where { MarkAt, CrAt, LeadByteAt, FileSize, ZeroAt };
    const struct {
        const char* name;
        Where where;
        qsizetype at;           // the byte that falls there
        qsizetype longCells;    // bytes added to five cells of the second order
    } cases[] = {
        {"row mark's LF last in the chunk", MarkAt, chunk - 1, 0},
        {"row mark cut after its =", MarkAt, chunk - 2, 0},
        {"row mark ends the chunk", MarkAt, chunk - 3, 0},
        {"row mark begins the next chunk", MarkAt, chunk, 0},
        {"CR last in the chunk, LF in the next", CrAt, chunk - 1, 0},
        {"GBK character cut", LeadByteAt, chunk - 1, 0},
        {"file of exactly one chunk", FileSize, chunk, 0},
        {"file of one chunk and a byte", FileSize, chunk + 1, 0},
        {"zero byte last in the chunk", ZeroAt, chunk - 1, 0},
        {"zero byte first in the next chunk", ZeroAt, chunk, 0},
        // As long as five cells within their limit make it: the row goes on in the next chunk.
        {"a row of cells near their limit", MarkAt, chunk - 2, RowLimits().cell - 100},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        execSql("order.dba", "delete from shou");
        script.ClearLog();
        int orders = 1700;
        QByteArray bytes = cutOrderReport(orders, 0, c.longCells);
        while (c.where == FileSize && bytes.size() > c.at - 2000) bytes = cutOrderReport(orders -= 20, 0, c.longCells);
        const qsizetype at = c.at;
        const qsizetype found = c.where == MarkAt     ? bytes.lastIndexOf("\n=\"", at)
                                : c.where == LeadByteAt ? bytes.lastIndexOf(fast, at)
                                : c.where == FileSize   ? bytes.size()
                                                        : bytes.lastIndexOf("\r\n=\"", at);
        ASSERT_GT(found, 0);
        const qsizetype pad = at - found;
        bytes = cutOrderReport(orders, pad, c.longCells);
        int kept = orders;
        if (c.where == ZeroAt) {
            ASSERT_EQ(bytes.mid(at, 4), "\r\n=\"");
            kept = int(bytes.left(at).count("\n=\""));
            bytes[at] = '\0';
        }
        if (c.where == FileSize) {
            ASSERT_EQ(bytes.size(), c.at);
        }
        if (c.where == LeadByteAt) {
            ASSERT_EQ(bytes.mid(at, 2), fast);
        }
        if (c.where == MarkAt) {
            ASSERT_EQ(bytes.mid(at, 3), "\n=\"");
        }
        importByWorker(&TForm18::RadioButton1, source("orders.csv", bytes), QString());
        EXPECT_EQ(queryValue("order.dba", "select count(*) from shou").toInt(), kept);
        EXPECT_EQ(queryValue("order.dba", "select count(*) from shou where 姓名<>tid"), "0");
        EXPECT_EQ(queryValue("order.dba", "select count(*) from shou where replace(买家留言,'x','')<>'" +
                                              QString(200, QChar(u'快')) + "'"),
                  "0");
        EXPECT_TRUE(script.Texts().isEmpty()) << script.Texts().join('|').toStdString();
    }
}

// The item report written to while the worker reads it (the shop's export saving over
// it): an order's lines are filled once, each from its own item row; a row that comes
// late never lands on a line another row filled.
TEST_F(ImportWindowTest, AnItemReportThatGrowsWhileReadFillsEachLineFromItsOwnRow)
{
    constexpr int orders = 20000;
    QList<ReportOrderRow> orderRows;
    QList<ReportItemRow> itemRows;
    for (int n = 0; n < orders; ++n) {
        ReportOrderRow row;
        row.number = row.recipient = madeOrderNumber(n);
        row.lineCount = n == 0 ? QStringLiteral("2") : QStringLiteral("1");
        orderRows << row;
        itemRows << ReportItemRow{madeOrderNumber(n), QStringLiteral("10")};
        if (n == 0) itemRows << ReportItemRow{madeOrderNumber(n), QStringLiteral("20")};
    }
    const QByteArray late = itemReport({{madeOrderNumber(0), QStringLiteral("30")}});
    const QString itemFile = source("items.csv", itemReport(itemRows));
    Form1->SpeedButton57->Click();   // 订单导入
    Form18->RadioButton1->SetChecked(true);
    Form18->Edit1->SetText(source("orders.csv", orderReport(orderRows)));
    Form18->Edit2->SetText(itemFile);
    script.Answer(IDOK);
    Form18->SpeedButton6->Click();
    ASSERT_TRUE(QtWindowDriver::waitFor([] {
        const QString counting = QStringLiteral("已导入宝贝数量：");
        const QString caption = Form14->Label1->Caption();
        return !TMyThread::running() || (caption.startsWith(counting) && caption.mid(counting.size()).toInt() > 0);
    }, kLargeImportMs));
    ASSERT_TRUE(TMyThread::running()) << "the item pass ended before the file grew";
    QFile grow(itemFile);
    ASSERT_TRUE(grow.open(QIODevice::Append));
    grow.write(late.mid(late.indexOf("=\"")) + "\r\n");   // the item file ends in CR LF
    grow.close();
    ASSERT_TRUE(QtWindowDriver::waitFor([] { return !TMyThread::running() && Form1->mergeThread == nullptr; }, kLargeImportMs));

    EXPECT_EQ(queryValue("order.dba", "select count(*) from shou where 单价=10").toInt(), orders);
    EXPECT_EQ(queryColumn("order.dba", "select 单价 from shou where tid='" + madeOrderNumber(0) + "' order by orderno"),
              (QStringList{"10.0", "20.0"}));
}

// A fixed-layout file whose lines fall across the end of the first chunk: each order is
// stored whole and as written, GBK or UTF-8, however the chunk ends.
TEST_F(ImportWindowTest, TemplateLinesCutByTheEndOfAChunkAreReadWhole)
{
    constexpr qsizetype chunk = 1 << 20;
    // Lines of one order each, the goods named after the recipient; the first line's
    // note begins with `pad` ASCII bytes.
    const auto text = [](int orders, qsizetype pad, bool utf8) {
        QString t;
        for (int n = 0; n < orders; ++n)
            t += QStringLiteral("N%1,13800000000,浙江省杭州市西湖区文三路%1号,货%1,%2,1,备注\r\n")
                     .arg(n)
                     .arg(QString(n == 0 ? pad : 0, QChar(u'x')) + QString(200, QChar(u'蓝')));
        return utf8 ? "\xEF\xBB\xBF" + t.toUtf8() : toGbk(t);
    };
    const struct {
        const char* name;
        bool utf8;
        QByteArray mark;   // what begins at `at`
        qsizetype at;
    } cases[] = {
        {"CR last in the chunk", false, "\r\n", chunk - 1},
        {"LF first in the next chunk", false, "\n", chunk},
        {"GBK character cut", false, toGbk(QStringLiteral("蓝")), chunk - 1},
        {"UTF-8 character cut after its first byte", true, QStringLiteral("蓝").toUtf8(), chunk - 1},
        {"UTF-8 character cut after its second byte", true, QStringLiteral("蓝").toUtf8(), chunk - 2},
        {"UTF-8 CR last in the chunk", true, "\r\n", chunk - 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        execSql("order.dba", "delete from shou");
        script.ClearLog();
        constexpr int orders = 3000;
        const qsizetype found = text(orders, 0, c.utf8).lastIndexOf(c.mark, c.at);
        ASSERT_GT(found, 1000);
        const QByteArray bytes = text(orders, c.at - found, c.utf8);
        ASSERT_EQ(bytes.mid(c.at, c.mark.size()), c.mark);
        importByWorker(&TForm18::RadioButton2, QString(), source("orders.txt", bytes));
        EXPECT_EQ(queryValue("order.dba", "select count(*) from shou").toInt(), orders);
        EXPECT_EQ(queryValue("order.dba", "select count(*) from shou where 品名<>'货'||substr(姓名,2)"), "0");
        EXPECT_TRUE(script.Texts().isEmpty()) << script.Texts().join('|').toStdString();
    }
}
