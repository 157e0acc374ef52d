// A window closed while a transaction of the windows' thread is open: the close waits
// for the transaction's end, whichever way it ends, and then comes; a failure inside
// the transaction never leaves it held for ever.
#include "OrderDb.h"
#include "SqlStatement.h"
#include "SysUtils.h"
#include "TestTime.h"
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QWindow>
#include <functional>
#include <gtest/gtest.h>

namespace {
class CountedWindow : public QWindow {
public:
    int closes = 0;

protected:
    void closeEvent(QCloseEvent* event) override
    {
        ++closes;
        QWindow::closeEvent(event);
    }
};

void runEvents(int ms)
{
    const QDeadlineTimer deadline(ceilingMs(ms));
    while (!deadline.hasExpired()) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

struct Ending {
    const char* name;
    // Ends the transaction open on `c`.
    std::function<void(std::unique_ptr<TADOConnection>& c)> end;
};

const Ending endings[] = {
    {"Commit", [](auto& c) { c->CommitTrans(); }},
    {"Rollback", [](auto& c) { c->RollbackTrans(); }},
    {"FailedWriteRolledBack",
     [](auto& c) {
         try {
             SqlStatement::run(*c, "insert into no_such_table values (1)");
         } catch (const Exception&) {
             c->RollbackTrans();
         }
     }},
    {"EngineEndedItAndCommitRaises",
     [](auto& c) {
         SqlStatement::run(*c, "ROLLBACK");
         EXPECT_THROW(c->CommitTrans(), Exception);
     }},
    {"SecondBeginRefusedThenCommit",
     [](auto& c) {
         EXPECT_THROW(c->BeginTrans(), Exception);
         c->CommitTrans();
     }},
    {"ConnectionClosed", [](auto& c) { c->Close(); }},
    {"ConnectionFreed", [](auto& c) { c.reset(); }},
};

class HeldCloseTest : public testing::TestWithParam<Ending> {};
}  // namespace

TEST_P(HeldCloseTest, TheCloseComesOnceTheTransactionHasEnded)
{
    OrderDb db;
    auto connection = connect(db);
    CountedWindow window;
    window.show();
    runEvents(20);

    connection->BeginTrans();
    window.close();
    runEvents(100);
    EXPECT_EQ(window.closes, 0) << "a close inside the transaction";
    EXPECT_TRUE(window.isVisible());

    GetParam().end(connection);
    runEvents(150);
    EXPECT_EQ(window.closes, 1);
    EXPECT_FALSE(window.isVisible());
}

INSTANTIATE_TEST_SUITE_P(Endings, HeldCloseTest, testing::ValuesIn(endings),
                         [](const testing::TestParamInfo<Ending>& info) { return std::string(info.param.name); });

// Two files written at once (the archive and the orders): the close waits for the
// later of the two transactions, and a second close asked meanwhile comes as one.
TEST(HeldCloses, TheCloseWaitsForEveryOpenTransactionAndComesOnce)
{
    OrderDb orders, archive;
    auto first = connect(orders), second = connect(archive);
    CountedWindow window;
    window.show();
    runEvents(20);

    first->BeginTrans();
    second->BeginTrans();
    window.close();
    window.close();
    first->CommitTrans();
    runEvents(100);
    EXPECT_EQ(window.closes, 0) << "a close while the second transaction is open";
    second->RollbackTrans();
    runEvents(150);
    EXPECT_EQ(window.closes, 1);
    EXPECT_FALSE(window.isVisible());
}
