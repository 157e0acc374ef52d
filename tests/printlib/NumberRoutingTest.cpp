// A waybill number the library obtains while it prints, through TaskKeys as tessdesk
// calls it, with the page read back from the private print queue.
#include "FakeWebService.h"
#include "IniFiles.h"
#include "PrintLibraryFixture.h"

// The routing marks belong to the number: a number the gateway gives in place of the
// order's, with an answer that carries no routing, prints and leaves none of the old
// number's sorting code and consolidation; an order's first number keeps the marks the
// order already had (a sorting mark fetched before) and prints them.
TEST_F(PrintLibraryTest, ANewNumberWithoutRoutingKeepsOnlyTheMarksOfAnOrderWithoutANumber)
{
    FakeWebService gateway;
    TIniFile(dir.file(QStringLiteral("services.ini"))).WriteString(QStringLiteral("services"), QStringLiteral("gateway"), gateway.url("/"));
    gateway.answer(QStringLiteral("/gateway/link.do"), FakeAnswer{"{\"response\":{\"print_data\":\"{\\\"waybillCode\\\":\\\"ZT8800\\\"}\"}}"});
    execSql(QStringLiteral("update report set numbo='OT' where id='t0'"));
    ASSERT_EQ(taskKeys(20, 0, "0", ""), 0);
    const struct {
        const char* number;     // before: another carrier's, or none
        bool keeps;
    } cases[] = {{"YT1", false}, {"", true}};
    int printed = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.number);
        const int order = addOrder(QStringLiteral("tid='T%1',gid=1,ordercount=1,姓名='张三',详细地址='天河路1号',快递单号='%2',快递='圆通',重量=1,"
                                                  "目的地='旧分拣码',目的地编码='900-99',集包地='旧集包地',集包地编码='J9',内件信息='茶杯'")
                                       .arg(printed + 1).arg(QString::fromUtf8(c.number)));
        EXPECT_EQ(taskKeys(23, 1, QString::number(order), QString()), 1);

        EXPECT_EQ(gateway.requests(QStringLiteral("/gateway/link.do")).size(), printed + 1);
        EXPECT_TRUE(messages().isEmpty()) << messages().join('|').toStdString();
        const QStringList pdfs = printedPdfs(++printed);
        ASSERT_EQ(pdfs.size(), printed);
        const QString text = pdfText(pdfs.last());
        EXPECT_TRUE(shows(text, QStringLiteral("张三"))) << text.toStdString();
        EXPECT_EQ(shows(text, QStringLiteral("旧分拣码")), c.keeps) << text.toStdString();
        const std::pair<const char*, const char*> columns[] = {{"快递单号", "ZT8800"},
                                                               {"目的地", c.keeps ? "旧分拣码" : ""},
                                                               {"目的地编码", c.keeps ? "900-99" : ""},
                                                               {"集包地", c.keeps ? "旧集包地" : ""},
                                                               {"集包地编码", c.keeps ? "J9" : ""}};
        for (const auto& [column, value] : columns)
            EXPECT_EQ(queryValue(QStringLiteral("select %1 from shou where id=%2").arg(QString::fromUtf8(column)).arg(order)),
                      QString::fromUtf8(value)) << column;
    }
}
