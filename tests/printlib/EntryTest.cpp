// What every call through TaskKeys may rely on: kinds that only store, results that
// never leak into the next call, and no error that escapes into the program.
#include "PrintLibraryFixture.h"

TEST_F(PrintLibraryTest, CallsBeforeStartAndStoringKindsReturnZero)
{
    const int order = addOrder(QStringLiteral("姓名='王五',快递单号='ZT1',目的地='广州',目的地编码='200-01',快递='中通',重量=1"));
    EXPECT_EQ(taskKeys(23, 1, QString::number(order), QString()), 0);   // before kind 20: nothing runs
    EXPECT_EQ(taskKeys(20, 0, "0", ""), 0);
    EXPECT_EQ(taskKeys(5, 1, nullptr, nullptr), 0);
    EXPECT_EQ(taskKeys(-3, 1, nullptr, nullptr), 0);
    EXPECT_TRUE(messages().isEmpty()) << messages().join('|').toStdString();
    EXPECT_TRUE(printedPdfs(1, 2000).isEmpty());
}

TEST_F(PrintLibraryTest, HostileCallsShowOneMessageReturnZeroAndLeaveTheLibraryUsable)
{
    const int order = addOrder(QStringLiteral("姓名='王五',快递单号='ZT1',目的地='广州',目的地编码='200-01',快递='中通',重量=1"));
    ASSERT_EQ(taskKeys(20, 0, "0", ""), 0);
    struct Case {
        const char* what;
        int kind, tplRow;
        QString text1, text2;
        int shopRow;
    };
    const Case cases[] = {
        {"statement in the order id", 23, 1, QStringLiteral("1; delete from shou"), QString(), 1},
        {"no order id at all", 22, 1, QString(), QString(), 1},
        {"template row beyond the list", 23, 9, QString::number(order), QString(), 1},
        {"shop row beyond the list", 23, 1, QString::number(order), QString(), 7},
        {"broken picking-list condition", 29, 0, QStringLiteral("gid=1 and ("), QString(), 1},
        {"order that does not exist", 23, 1, QStringLiteral("999999"), QString(), 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const qsizetype before = messages().size();
        EXPECT_EQ(taskKeys(c.kind, c.tplRow, c.text1, c.text2, c.shopRow), 0);
        EXPECT_EQ(messages().size(), before + 1) << messages().join('|').toStdString();
    }
    EXPECT_EQ(queryValue(QStringLiteral("select count(*) from shou")), QStringLiteral("1"));
    EXPECT_TRUE(printedPdfs(1, 2000).isEmpty());

    // The next sound call prints.
    EXPECT_EQ(taskKeys(23, 1, QString::number(order), QString()), 0);
    EXPECT_EQ(printedPdfs(1).size(), 1);
}

TEST_F(PrintLibraryTest, MissingTemplateFileIsReportedAndNothingElsePrints)
{
    const int order = addOrder(QStringLiteral("姓名='王五',快递单号='ZT1',目的地='广州',目的地编码='200-01',快递='中通',重量=1"));
    ASSERT_EQ(taskKeys(20, 0, "0", ""), 0);
    // The first job loads t0; the second names p1, which has no file: the report must
    // not print the template it still holds.
    ASSERT_EQ(taskKeys(23, 1, QString::number(order), QString()), 0);
    ASSERT_EQ(printedPdfs(1).size(), 1);
    EXPECT_EQ(taskKeys(23, 2, QString::number(order), QString()), 0);
    EXPECT_EQ(messages().size(), 1);
    EXPECT_TRUE(messages().value(0).contains(QStringLiteral("p1.rmf"))) << messages().join('|').toStdString();
    EXPECT_EQ(printedPdfs(2, 2000).size(), 1);
}

TEST_F(PrintLibraryTest, KindZeroDisconnectsAndTheNextJobConnectsAgain)
{
    const int order = addOrder(QStringLiteral("姓名='王五',快递单号='ZT1',目的地='广州',目的地编码='200-01',快递='中通',重量=1"));
    ASSERT_EQ(taskKeys(20, 0, "0", ""), 0);
    EXPECT_EQ(taskKeys(0, 0, nullptr, nullptr), 0);
    EXPECT_EQ(taskKeys(23, 1, QString::number(order), QString()), 0);
    EXPECT_EQ(printedPdfs(1).size(), 1);
    EXPECT_TRUE(messages().isEmpty()) << messages().join('|').toStdString();
}
