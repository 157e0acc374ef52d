// Start-up compaction never leaves the program without a whole database.
#include "OrderDb.h"
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

namespace {
struct CompactionTest : ::testing::Test {
    OrderDb db;
    QString temp = db.dirPath() + "/item.de";

    QByteArray contents() const
    {
        QFile f(db.path());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
};

TEST_F(CompactionTest, ShrinksTheFileAndKeepsEveryRow)
{
    db.exec("insert into shou (tid,买家留言) select 'X', hex(randomblob(500)) from "
            "(with recursive n(i) as (select 1 union all select i+1 from n where i<2000) select i from n)");
    db.exec("delete from shou where tid='X'");
    QFile leftover(temp);   // a broken copy from an interrupted start
    ASSERT_TRUE(leftover.open(QIODevice::WriteOnly));
    leftover.write("partial");
    leftover.close();
    const qint64 before = QFileInfo(db.path()).size();

    compactDatabase(db.path(), temp);

    EXPECT_LT(QFileInfo(db.path()).size(), before);
    EXPECT_FALSE(QFile::exists(temp));
    EXPECT_EQ(db.scalar("select count(*) from shou").toInt(), 4);
    EXPECT_EQ(db.scalar("select 姓名 from shou where id=4").toString(), "李四");
    EXPECT_EQ(db.scalar("pragma integrity_check").toString(), "ok");
}

TEST_F(CompactionTest, FailedCopyLeavesTheOriginalUntouched)
{
    const QByteArray original = contents();
    EXPECT_THROW(compactDatabase(db.path(), db.dirPath() + "/no/such/folder/item.de"), Exception);
    EXPECT_EQ(contents(), original);

    // The original gone and a copy left: the copy may be the only one.
    ASSERT_TRUE(QFile::rename(db.path(), temp));
    EXPECT_THROW(compactDatabase(db.path(), temp), Exception);
    EXPECT_TRUE(QFile::exists(temp));
    EXPECT_FALSE(QFile::exists(db.path()));   // nothing made up in its place
}
}  // namespace
