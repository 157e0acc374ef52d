// A waybill number the library obtains while it prints, through TaskKeys as tessdesk
// calls it, with the page read back from the private print queue.
#include "FakeWebService.h"
#include "IniFiles.h"
#include "PrintLibraryFixture.h"

// The routing marks belong to the number: a number the gateway gives in place of the
// order's, with an answer that carries no routing, prints and leaves none of the old
// number's sorting code and consolidation.
TEST_F(PrintLibraryTest, ANewNumberWithoutRoutingKeepsNoneOfTheOldNumbersMarks)
{
    FakeWebService gateway;
    TIniFile(dir.file(QStringLiteral("services.ini"))).WriteString(QStringLiteral("services"), QStringLiteral("gateway"), gateway.url("/"));
    gateway.answer(QStringLiteral("/gateway/link.do"), FakeAnswer{"{\"response\":{\"print_data\":\"{\\\"waybillCode\\\":\\\"ZT8800\\\"}\"}}"});
    execSql(QStringLiteral("update report set numbo='OT' where id='t0'"));
    // Numbered for another carrier: the template's carrier needs a number of its own.
    const int order = addOrder(QStringLiteral("tid='T1',gid=1,ordercount=1,姓名='张三',详细地址='天河路1号',快递单号='YT1',快递='圆通',重量=1,"
                                              "目的地='旧分拣码',目的地编码='900-99',集包地='旧集包地',集包地编码='J9',内件信息='茶杯'"));
    ASSERT_EQ(taskKeys(20, 0, "0", ""), 0);

    EXPECT_EQ(taskKeys(23, 1, QString::number(order), QString()), 1);

    EXPECT_EQ(gateway.requests(QStringLiteral("/gateway/link.do")).size(), 1);
    EXPECT_TRUE(messages().isEmpty()) << messages().join('|').toStdString();
    const QStringList pdfs = printedPdfs(1);
    ASSERT_EQ(pdfs.size(), 1);
    const QString text = pdfText(pdfs[0]);
    EXPECT_TRUE(shows(text, QStringLiteral("张三"))) << text.toStdString();
    EXPECT_FALSE(shows(text, QStringLiteral("旧分拣码"))) << text.toStdString();
    const std::pair<const char*, const char*> columns[] = {
        {"快递单号", "ZT8800"}, {"目的地", ""}, {"目的地编码", ""}, {"集包地", ""}, {"集包地编码", ""}};
    for (const auto& [column, value] : columns)
        EXPECT_EQ(queryValue(QStringLiteral("select %1 from shou where id=%2").arg(QString::fromUtf8(column)).arg(order)),
                  QString::fromUtf8(value)) << column;
}
