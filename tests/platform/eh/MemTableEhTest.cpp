// The memory table over a query on a small order file: what it copies, what
// reaches the file and when.
#include "MemTableEh.h"
#include "OrderFile.h"
#include "TField.h"
#include <gtest/gtest.h>

namespace {
// Rows travel from the file into query, and through driver into mem; changes go back the same way.
// The constructor opens neither data set, so a test can set CachedUpdates, a filter or the
// source's state before the first Open.
class MemTableTest : public ::testing::Test {
protected:
    MemTableTest()
    {
        query = file.query(QStringLiteral("select id,tid,gid,姓名,付款总额,cod from shou order by id"));
        driver.SetProviderDataSet(query);
        mem.SetDataDriver(&driver);
    }

    QString name(TDataSet& ds) { return ds.FieldByName(QStringLiteral("姓名"))->AsString(); }
    // Asks the file through the plain SQLite handle, so a change still held in mem does not show;
    // a row that is gone gives "NULL".
    QString fileName(int id) { return file.value(QStringLiteral("select 姓名 from shou where id=%1").arg(id)); }
    int fileCount() { return file.value(QStringLiteral("select count(*) from shou")).toInt(); }
    // recNo counts in the order and filter mem has now, so it need not equal id. Post either
    // writes through to the file or holds the change, depending on CachedUpdates.
    void setName(int recNo, const QString& value)
    {
        mem.SetRecNo(recNo);
        mem.Edit();
        mem.FieldByName(QStringLiteral("姓名"))->SetAsString(value);
        mem.Post();
    }

    // Six orders with ids 1 to 6, so odd ids have gid 1 and even ones gid 0. Declared first and so
    // destroyed last, after the driver and memory table built on its query.
    OrderFile file{6};
    TADOQuery* query;
    TDataSetDriverEh driver;
    TMemTableEh mem;
};

TEST_F(MemTableTest, OpensTheSourceAndHoldsItsRowsRowForRow)
{
    mem.Open();
    ASSERT_TRUE(query->Active());
    ASSERT_EQ(mem.RecordCount(), 6);
    for (int r = 1; r <= 6; ++r) {
        mem.SetRecNo(r);
        query->SetRecNo(r);
        EXPECT_EQ(mem.FieldByName(QStringLiteral("tid"))->AsString(), query->FieldByName(QStringLiteral("tid"))->AsString());
        EXPECT_EQ(mem.RecNo(), r);
    }
    // Row 3 is the first with cod set, stored as -1, and its total is 3 * 1.5 = 4.5.
    mem.SetRecNo(3);
    EXPECT_TRUE(mem.FieldByName(QStringLiteral("cod"))->AsBoolean());
    EXPECT_EQ(mem.FieldByName(QStringLiteral("付款总额"))->AsString(), QStringLiteral("4.5"));

    // Reading the source leaves it where its users put it, Eof included.
    query->SetRecNo(4);
    mem.Close();
    mem.Open();
    EXPECT_EQ(query->RecNo(), 4);
    // Next past the last row sets Eof while RecNo stays 6, so a reopen that restored only the
    // record number would lose Eof.
    query->Last();
    query->Next();
    mem.Close();
    mem.Open();
    EXPECT_TRUE(query->Eof());
    EXPECT_EQ(query->RecNo(), 6);
}

TEST_F(MemTableTest, ReopeningRereadsTheSourceWithoutRunningItsStatement)
{
    mem.Open();
    // Changed behind the query's back: the open query still holds buyer1, and reopening mem copies
    // those held rows.
    file.exec(QStringLiteral("update shou set 姓名='changed' where id=1"));
    mem.Close();
    mem.Open();
    EXPECT_EQ(name(mem), QStringLiteral("buyer1"));
    query->Close();
    mem.Close();
    mem.Open();   // a closed source is opened, and so read anew
    EXPECT_EQ(name(mem), QStringLiteral("changed"));
}

TEST_F(MemTableTest, TakesOnlyTheSourcesVisibleRowsAndFiltersItsOwn)
{
    query->Open();
    // The upper-case literal matches buyer2, so the filter compares without regard to case.
    query->SetFilter(QStringLiteral("姓名='BUYER2'"));
    query->SetFiltered(true);
    mem.Open();
    ASSERT_EQ(mem.RecordCount(), 1);
    EXPECT_EQ(name(mem), QStringLiteral("buyer2"));

    query->SetFiltered(false);
    mem.Close();
    mem.Open();
    mem.SetFilter(QStringLiteral("gid=1"));
    mem.SetFiltered(true);
    ASSERT_EQ(mem.RecordCount(), 3);
    for (mem.First(); !mem.Eof(); mem.Next()) EXPECT_EQ(mem.FieldByName(QStringLiteral("gid"))->AsInteger(), 1);
    mem.SetFiltered(false);
    EXPECT_EQ(mem.RecordCount(), 6);
}

TEST_F(MemTableTest, WithoutCachedUpdatesPostsAndDeletesReachTheFileAtOnce)
{
    mem.Open();
    setName(2, QStringLiteral("王五"));
    EXPECT_EQ(fileName(2), QStringLiteral("王五"));
    query->SetRecNo(2);
    EXPECT_EQ(name(*query), QStringLiteral("王五"));

    mem.Append();
    mem.FieldByName(QStringLiteral("tid"))->SetAsString(QStringLiteral("NEW"));
    mem.Post();
    EXPECT_EQ(file.value(QStringLiteral("select count(*) from shou where tid='NEW'")), QStringLiteral("1"));
    EXPECT_EQ(query->RecordCount(), 7);
    // The new row comes back with its key and defaults, so it can be changed again.
    EXPECT_EQ(mem.FieldByName(QStringLiteral("id"))->AsString(), file.value(QStringLiteral("select id from shou where tid='NEW'")));
    // Record 7 is the appended row, after the six from the file.
    setName(7, QStringLiteral("again"));
    EXPECT_EQ(file.value(QStringLiteral("select 姓名 from shou where tid='NEW'")), QStringLiteral("again"));

    mem.SetRecNo(1);
    mem.Delete();
    EXPECT_EQ(file.value(QStringLiteral("select count(*) from shou where id=1")), QStringLiteral("0"));
    EXPECT_EQ(query->RecordCount(), 6);
}

TEST_F(MemTableTest, CachedUpdatesReachTheFileOnlyAtApplyUpdates)
{
    mem.SetCachedUpdates(true);
    mem.Open();
    setName(2, QStringLiteral("王五"));
    mem.Append();
    mem.FieldByName(QStringLiteral("tid"))->SetAsString(QStringLiteral("NEW"));
    mem.Post();
    mem.SetRecNo(1);
    mem.Delete();
    // Six rows plus one appended less one deleted is six again, so the counts alone prove little;
    // the unchanged name in the file shows that the edit is still held.
    EXPECT_EQ(mem.RecordCount(), 6);
    EXPECT_EQ(fileName(2), QStringLiteral("buyer2"));
    EXPECT_EQ(fileCount(), 6);
    EXPECT_EQ(query->RecordCount(), 6);

    mem.ApplyUpdates();
    EXPECT_EQ(fileName(2), QStringLiteral("王五"));
    EXPECT_EQ(file.value(QStringLiteral("select count(*) from shou where id=1")), QStringLiteral("0"));
    EXPECT_EQ(file.value(QStringLiteral("select gid from shou where tid='NEW'")), QStringLiteral("0"));   // the default
    EXPECT_EQ(fileCount(), 6);

    // Applied changes are not applied twice; a later change to the new row updates it.
    mem.Locate(QStringLiteral("tid"), QStringLiteral("NEW"));
    setName(mem.RecNo(), QStringLiteral("later"));
    mem.ApplyUpdates();
    EXPECT_EQ(file.value(QStringLiteral("select count(*) from shou where tid='NEW'")), QStringLiteral("1"));
    EXPECT_EQ(file.value(QStringLiteral("select 姓名 from shou where tid='NEW'")), QStringLiteral("later"));
}

TEST_F(MemTableTest, ClosingDropsHeldChanges)
{
    mem.SetCachedUpdates(true);
    mem.Open();
    setName(2, QStringLiteral("dropped"));
    mem.Close();
    mem.Open();
    // Nothing is left to apply: Close threw the held name away, and the Open after it copied the
    // source afresh.
    mem.ApplyUpdates();
    mem.SetRecNo(2);
    EXPECT_EQ(name(mem), QStringLiteral("buyer2"));
    EXPECT_EQ(fileName(2), QStringLiteral("buyer2"));
}

// A sorted or filtered memory table no longer matches the source by position:
// a change must still reach the row it was made on.
TEST_F(MemTableTest, ChangesReachTheirOwnRowWhateverTheOrder)
{
    mem.Open();
    mem.SetSortOrder(QStringLiteral("付款总额 desc"));
    // Descending by total, record 1 is id 6 with 9.0. A write by position would have hit id 1.
    setName(1, QStringLiteral("sorted"));
    EXPECT_EQ(fileName(6), QStringLiteral("sorted"));
    EXPECT_EQ(fileName(1), QStringLiteral("buyer1"));

    mem.Close();
    mem.SetSortOrder(QString());
    mem.SetCachedUpdates(true);
    mem.Open();
    mem.SetFilter(QStringLiteral("gid=0"));
    mem.SetFiltered(true);
    setName(1, QStringLiteral("filtered"));   // id 2, the first row with gid 0
    mem.Delete();                              // the same row again, now held as deleted
    setName(1, QStringLiteral("next"));       // id 4
    mem.ApplyUpdates();
    EXPECT_EQ(file.value(QStringLiteral("select count(*) from shou where id=2")), QStringLiteral("0"));
    EXPECT_EQ(fileName(4), QStringLiteral("next"));
    // Id 1 has gid 1 and so was outside the filter; being the source's first row, it is the one a
    // write by position would have changed.
    EXPECT_EQ(fileName(1), QStringLiteral("buyer1"));
}

TEST_F(MemTableTest, SortsByTheSortOrder)
{
    mem.Open();
    const auto order = [&] {
        QStringList ids;
        for (mem.First(); !mem.Eof(); mem.Next()) ids << mem.FieldByName(QStringLiteral("id"))->AsString();
        return ids.join(QLatin1Char(','));
    };
    // Odd ids have gid 1, so gid desc puts 1,3,5 first, each group then rising by total. In the
    // last case gid without a direction sorts upwards, giving 6,4,2 and then 5,3,1, and the
    // direction word works in upper case too.
    const std::pair<const char*, const char*> cases[] = {
        {"付款总额 desc", "6,5,4,3,2,1"},
        {"gid desc, 付款总额", "1,3,5,2,4,6"},
        {"gid, id DESC", "6,4,2,5,3,1"},
    };
    for (const auto& [sortOrder, expected] : cases) {
        mem.SetSortOrder(QString::fromUtf8(sortOrder));
        EXPECT_EQ(order(), QLatin1String(expected)) << sortOrder;
    }
    mem.SetSortOrder(QStringLiteral("付款总额 desc"));
    // An unknown column throws and leaves both the property and the rows in their former order.
    EXPECT_THROW(mem.SetSortOrder(QStringLiteral("nosuch desc")), Exception);
    EXPECT_EQ(mem.SortOrder(), QStringLiteral("付款总额 desc"));
    EXPECT_EQ(order(), QStringLiteral("6,5,4,3,2,1"));
    mem.Close();
    mem.Open();   // the order holds for the next opening
    EXPECT_EQ(order(), QStringLiteral("6,5,4,3,2,1"));
    mem.SetSortOrder(QString());
    mem.Close();
    mem.Open();
    EXPECT_EQ(order(), QStringLiteral("1,2,3,4,5,6"));
}

TEST_F(MemTableTest, AfterPostMayPostAgain)
{
    mem.SetCachedUpdates(true);
    mem.Open();
    int posts = 0;
    mem.AfterPost = [&](TDataSet* ds) {
        // The Post below raises AfterPost again from inside this handler; without this return it
        // would edit and post without end. The outer call counts 1 and the nested one 2.
        if (++posts > 1) return;
        ds->Edit();
        ds->FieldByName(QStringLiteral("tid"))->SetAsString(QStringLiteral("second"));
        ds->Post();
    };
    setName(1, QStringLiteral("first"));
    EXPECT_EQ(posts, 2);
    EXPECT_EQ(mem.State(), TDataSetState::dsBrowse);
    EXPECT_EQ(mem.FieldByName(QStringLiteral("tid"))->AsString(), QStringLiteral("second"));
    EXPECT_EQ(name(mem), QStringLiteral("first"));
}

TEST_F(MemTableTest, RefusesToWriteThroughASourceWhoseColumnsChanged)
{
    mem.Open();
    query->Close();
    // mem keeps the six columns it was opened with, while the source now gets two, with 姓名 moved
    // from fourth to second.
    query->SQL()->SetText(QStringLiteral("select id,姓名 from shou"));
    query->Open();
    mem.SetRecNo(1);
    mem.Edit();
    mem.FieldByName(QStringLiteral("姓名"))->SetAsString(QStringLiteral("x"));
    EXPECT_THROW(mem.Post(), Exception);
    EXPECT_EQ(fileName(1), QStringLiteral("buyer1"));
}
}  // namespace

// A row is told by its key wherever names and positions move: the users window finds
// a renamed user's table row by it.
TEST_F(MemTableTest, ARowKeepsTheKeyOfItsSourceRowThroughChangesAndReopening)
{
    mem.SetCachedUpdates(true);
    mem.Open();
    mem.SetRecNo(3);
    const qint64 key = mem.rowKey();
    // Zero is the key of a row that has no source row yet, so a copied row must have another
    // value.
    ASSERT_NE(key, 0);
    setName(3, QStringLiteral("renamed"));   // held, not applied
    EXPECT_EQ(mem.rowKey(), key);
    ASSERT_TRUE(query->locateKey(key));
    EXPECT_EQ(query->FieldByName(QStringLiteral("id"))->AsInteger(), 3);
    EXPECT_EQ(name(*query), QStringLiteral("buyer3"));

    mem.Append();
    mem.FieldByName(QStringLiteral("tid"))->SetAsString(QStringLiteral("NEW"));
    mem.Post();
    EXPECT_EQ(mem.rowKey(), 0);   // not in the file yet
    query->First();
    // Looking for key 0 fails and leaves the query on the record it was on.
    EXPECT_FALSE(query->locateKey(mem.rowKey()));
    EXPECT_EQ(query->RecNo(), 1);

    mem.ApplyUpdates();
    // Applying gives the inserted row its key, and the query finds it without a reopen.
    ASSERT_NE(mem.rowKey(), 0);
    ASSERT_TRUE(query->locateKey(mem.rowKey()));
    EXPECT_EQ(query->FieldByName(QStringLiteral("tid"))->AsString(), QStringLiteral("NEW"));

    mem.Close();
    mem.Open();
    // The key taken before the first change still finds the row after the copy was dropped and
    // rebuilt; the new name is there because it was applied before the Close.
    ASSERT_TRUE(mem.locateKey(key));
    EXPECT_EQ(name(mem), QStringLiteral("renamed"));
}
