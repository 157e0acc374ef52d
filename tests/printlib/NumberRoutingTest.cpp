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

// The number the library obtains is the answer's value however the relay or the
// gateway spells its JSON; an answer without a readable, non-empty number prints
// nothing, marks nothing, keeps the order's marks, and the seller is told.
TEST_F(PrintLibraryTest, ANumberAnswerIsReadAsTheJsonItIs)
{
    FakeWebService service;
    TIniFile services(dir.file(QStringLiteral("services.ini")));
    for (const char* name : {"gateway", "relay", "relay2"})
        services.WriteString(QStringLiteral("services"), QString::fromLatin1(name), service.url("/"));
    services.UpdateFile();
    const struct {
        const char* what;
        const char* answer;
        bool gives;   // ZT8800 with the sortation 300-A
    } spellings[] = {
        {"usual", R"({"response":{"print_data":"{\"waybillCode\":\"ZT8800\",\"sortation\":{\"name\":\"300-A\"}}"}})", true},
        {"blanks", R"( { "response" : { "print_data" : "{ \"waybillCode\" : \"ZT8800\" , \"sortation\" : { \"name\" : \"300-A\" } }" } } )", true},
        {"line breaks", "{\r\n\"response\":\r\n{\"print_data\":\n\"{\\n\\\"waybillCode\\\":\\r\\n\\\"ZT8800\\\",\\t\\\"sortation\\\":{\\\"name\\\":\\\"300-A\\\"}}\"}\n}", true},
        {"reordered", R"({"response":{"print_data":"{\"sortation\":{\"name\":\"300-A\"},\"waybillCode\":\"ZT8800\"}","code":"0"}})", true},
        {"escaped", R"({"response":{"print_data":"{\"waybill\u0043ode\":\"ZT\\u0038800\",\"sortation\":{\"name\":\"300\/A\"}}"}})", true},
        {"empty number", R"({"response":{"print_data":"{\"waybillCode\":\"\",\"sortation\":{\"name\":\"300-A\"}}"}})", false},
        {"missing number", R"({"response":{"print_data":"{\"sortation\":{\"name\":\"300-A\"}}"}})", false},
        {"number twice", R"({"response":{"print_data":"{\"waybillCode\":\"ZT8800\",\"waybillCode\":\"ZT9\",\"sortation\":{\"name\":\"300-A\"}}"}})", false},
        {"refused with a number", R"({"success":"false","response":{"print_data":"{\"waybillCode\":\"ZT8800\",\"sortation\":{\"name\":\"300-A\"}}"}})", false},
        {"garbage", "<html>502 Bad Gateway</html>", false},
        {"cut short", R"({"response":{"print_data":"{\"waybillCode\":\"ZT8800\",\"sortation\":{\"name\":\"300-A\"}}")", false},
    };
    ASSERT_EQ(taskKeys(20, 0, "0", ""), 0);
    int printed = 0;
    int n = 0;
    for (const char* numbo : {"OT", ""}) {
        execSql(QStringLiteral("update report set numbo='%1' where id='t0'").arg(QLatin1String(numbo)));
        for (const auto& s : spellings) {
            SCOPED_TRACE(std::string(*numbo ? "gateway, " : "relay, ") + s.what);
            service.clearAnswers(QStringLiteral("/gateway/link.do"));
            service.clearAnswers(QStringLiteral("/waybgeta1.jsp"));
            service.answer(QStringLiteral("/gateway/link.do"), FakeAnswer{s.answer});
            service.answer(QStringLiteral("/waybgeta1.jsp"), FakeAnswer{s.answer});
            // An order without a number (the library asks only then), with marks fetched before.
            const int order = addOrder(QStringLiteral("tid='S%1',gid=1,ordercount=1,姓名='张三',详细地址='天河路1号',快递单号='',快递='圆通',重量=1,"
                                                      "目的地='旧',目的地编码='900-99',内件信息='茶杯'").arg(++n));
            const qsizetype told = messages().size();
            EXPECT_EQ(taskKeys(23, 1, QString::number(order), QString()), s.gives ? 1 : 0);

            const QString row = QStringLiteral(" from shou where id=") + QString::number(order);
            if (s.gives) {
                EXPECT_EQ(queryValue("select 快递单号" + row), "ZT8800");
                EXPECT_EQ(queryValue("select 目的地" + row), s.what == std::string("escaped") ? "300/A" : "300-A");
                EXPECT_EQ(printedPdfs(++printed).size(), printed);
            } else {
                EXPECT_EQ(queryValue("select 快递单号" + row), "");
                EXPECT_EQ(queryValue("select 目的地" + row), "旧");
                EXPECT_EQ(queryValue("select 目的地编码" + row), "900-99");
                EXPECT_NE(queryValue("select 快单打印" + row).toLower(), "true");
                EXPECT_EQ(messages().size(), told + 1) << "the seller is told";
                EXPECT_EQ(printedPdfs(printed + 1, 2000).size(), printed);
            }
        }
    }
}
