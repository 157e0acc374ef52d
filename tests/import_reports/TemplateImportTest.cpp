// Files of the fixed layout imported through the worker: the one-column and the
// four-column address, prices and cash on delivery, a text file without header, and
// the order numbers made for them.
#include "Gbk.h"
#include "ImportFixture.h"
#include "TForm1.h"

#include <QRegularExpression>
#include <QSet>

namespace {

// The expected rows below are written in this order, 21 values each, so a column added or moved
// here shifts each of those lists. The comma closing the first literal joins the two halves into
// one column list.
const QString kColumns = QStringLiteral(
    "姓名,电话,手机,固话,地址,省,城市,区,town,详细地址,品名,规格,properties,数量,总数量,单价,付款总额,代收金额,cod,type,"
    "卖家备注");

// The header has ten columns, and the three orders stretch it in different ways. 张三's remark
// contains a comma, making eleven fields, and must come back whole. The line of nine commas gives
// no row. 李四 has no quantity and gets 1, and his 35 to collect gives cod -1 and type "cod", while
// 张三's 0.00 gives 0 and an empty type. 王五's two phones are split by a comma and come back joined
// by a space.
TEST_F(ImportTest, OneAddressColumnWithPrices)
{
    const QString path = writeFile(
        QStringLiteral("other1.csv"),
        toGbk(QStringLiteral("收件人,电话,地址,品名,规格,数量,单价,付款总额,代收金额,备注\r\n"
                             "张三,13800138000,浙江省杭州市西湖区文三路100号,衣服,红色,2,50,100,0.00,请尽快发货,谢谢\r\n"
                             ",,,,,,,,,\r\n"
                             "李四,0571-88886666 13900139000,北京市朝阳区建国路1号,鞋,,,,,35,\n"
                             "王五,'13700137000,13600136000,江苏省苏州市昆山市玉山镇前进路1号,包,蓝,1,,,")));
    runImport(ImportMode::FixedTemplate, QString(), path);
    EXPECT_EQ(rows(kColumns),
              (QList<QStringList>{
                  {"张三", "13800138000", "13800138000", "", "浙江省杭州市西湖区文三路100号", "浙江省", "杭州市", "西湖区",
                   "", "文三路100号", "衣服", "红色", "红色", "2", "2", "50.0", "100.0", "0.0", "0", "", "请尽快发货,谢谢"},
                  {"李四", "0571-88886666 13900139000", "13900139000", "0571-88886666", "北京市朝阳区建国路1号", "北京市",
                   "北京市", "朝阳区", "", "建国路1号", "鞋", "", "", "1", "1", "0.0", "0.0", "35.0", "-1", "cod", ""},
                  // A spreadsheet's text mark before the mobile makes it the landline.
                  {"王五", "'13700137000 13600136000", "13600136000", "13700137000", "江苏省苏州市昆山市玉山镇前进路1号",
                   "江苏省", "苏州市", "昆山市", "玉山镇", "前进路1号", "包", "蓝", "蓝", "1", "1", "0.0", "0.0", "0.0", "0",
                   "", ""},
              }));
    // The file has no columns for shop, status or tick, so these are the values the import fills
    // in. The three orders have one line each, hence orderno 1 and ordercount 1.
    EXPECT_EQ(rows("channel,statu,gid,orderno,ordercount"),
              QList<QStringList>(3, {"OTHERS", "等待发货", "0", "1", "1"}));
    EXPECT_EQ(Form1->sortAscending, 1);
    EXPECT_EQ(Form1->listOrderBy, QStringLiteral(" order by pay_time,tid,orderno"));
}

// 赵六 has no province: 上海市 serves as both province and city, yet stands only once in the composed
// address. The blanks around 杭州市 are dropped. The apostrophe stays in 地址 but is a double quote in
// 详细地址.
TEST_F(ImportTest, FourAddressColumnsComposeTheAddress)
{
    const QString path = writeFile(QStringLiteral("other2.csv"),
                                   toGbk(QStringLiteral("收件人,电话,省,市,区县,乡镇街道具体地址,品名,规格,数量,备注\r\n"
                                                        "赵六,13500135000,,上海市,浦东新区,世纪大道2号,书,精装,,\r\n"
                                                        "钱八,13500135001,浙江省, 杭州市 ,西湖区,O'Neil路1号,书,,3,\r\n")));
    runImport(ImportMode::FixedTemplate, QString(), path);
    EXPECT_EQ(rows("地址,省,城市,区,town,详细地址,数量"),
              (QList<QStringList>{
                  {"上海市浦东新区世纪大道2号", "上海市", "上海市", "浦东新区", "", "世纪大道2号", "1"},
                  {"浙江省杭州市西湖区O'Neil路1号", "浙江省", "杭州市", "西湖区", "", "O\"Neil路1号", "3"},
              }));
}

// The first line is already an order, so an import that skipped a header here would lose 孙七. The
// district is found without province or city before it, and the empty quantity becomes 1.
TEST_F(ImportTest, TextFileWithoutHeader)
{
    // Typed in a text editor: full-width commas, no header, saved as UTF-8 with its mark.
    QByteArray typed = "\xEF\xBB\xBF" + QStringLiteral("孙七，13400134000，西湖区文三路100号，茶叶，，，备注\r\n").toUtf8();
    runImport(ImportMode::FixedTemplate, QString(), writeFile(QStringLiteral("orders.txt"), typed));
    EXPECT_EQ(rows("姓名,手机,省,城市,区,详细地址,品名,数量,卖家备注"),
              (QList<QStringList>{{"孙七", "13400134000", "", "", "西湖区", "文三路100号", "茶叶", "1", "备注"}}));

    // In a CSV file a full-width comma is text.
    runImport(ImportMode::FixedTemplate, QString(),
              writeFile(QStringLiteral("orders.csv"),
                        toGbk(QStringLiteral("周九,13400134001,西湖区文三路1号，2单元,茶叶,,,\r\n"))));
    EXPECT_EQ(rows("详细地址", "姓名='周九'"), (QList<QStringList>{{"文三路1号，2单元"}}));
}

TEST_F(ImportTest, EveryImportedRowGetsItsOwnOrderNumber)
{
    QString text = QStringLiteral("收件人,电话,地址,品名,规格,数量,备注\r\n");
    // The single arg call fills both %1 places, so the name and the house number of a row carry
    // the same index.
    for (int i = 0; i < 1200; ++i) text += QStringLiteral("收件人%1,13800000000,浙江省杭州市西湖区文三路%1号,货,,1,\r\n").arg(i);
    runImport(ImportMode::FixedTemplate, QString(), writeFile(QStringLiteral("many.csv"), toGbk(text)));
    const QList<QStringList> numbers = rows("订单号,tid,creatime");
    ASSERT_EQ(numbers.size(), 1200);
    QSet<QString> distinct;
    // Ten digits come first, so the capture is digits 11 to 13, whether one or two digits follow.
    const QRegularExpression form(QStringLiteral("^\\d{10}(\\d{3})\\d{1,2}$"));
    for (int i = 0; i < numbers.size(); ++i) {
        const QRegularExpressionMatch m = form.match(numbers[i][0]);
        ASSERT_TRUE(m.hasMatch()) << numbers[i][0].toStdString();
        // 1200 rows take the three digits past their end: row 999 has 999, row 1000 has 000 and
        // row 1001 has 001 again. The other digits must therefore keep the numbers distinct.
        EXPECT_EQ(m.captured(1).toInt(), (i + 1) % 1000) << "the row's last three digits";
        EXPECT_EQ(numbers[i][1], numbers[i][0]);
        distinct.insert(numbers[i][0]);
    }
    EXPECT_EQ(distinct.size(), 1200);
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d$")).match(numbers[0][2]).hasMatch());
}

// One path names no file and the other a file of three bytes. Both must end in the same notice
// with no row added.
TEST_F(ImportTest, UnreadableTemplateFileIsReported)
{
    for (const QString& path : {file(QStringLiteral("missing.txt")), writeFile(QStringLiteral("tiny.txt"), "a,b")}) {
        runImport(ImportMode::FixedTemplate, QString(), path);
        EXPECT_EQ(notice(), QStringLiteral("Excel表格文件打开失败,请输入正确的文件名或关闭已打开的Excel！"));
        EXPECT_TRUE(rows("id").isEmpty());
    }
}

} // namespace

TEST_F(ImportTest, TheShippedTemplatesImportTheirExampleOrder)
{
    for (const char* name : {"other1.csv", "other2.csv", "other.txt"}) {
        // rows() is called without a condition below, so an order left from the previous template
        // would be listed too and fail the comparison.
        execSql(QStringLiteral("order.dba"), QStringLiteral("delete from shou"));
        runImport(ImportMode::FixedTemplate, QString(), file(QString::fromLatin1(name)));
        EXPECT_EQ(rows(QStringLiteral("姓名,省,城市,区,详细地址,品名,规格,数量")),
                  (QList<QStringList>{{"张三", "浙江省", "杭州市", "西湖区", "文三路100号", "围巾", "红色", "1"}}))
            << name;
    }
}
