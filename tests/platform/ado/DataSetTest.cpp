// Reading, navigating and writing back rows of queries and tables.
#include "OrderDb.h"
#include <algorithm>
#include <gtest/gtest.h>
#include <optional>

namespace {
// Opens queries and tables over a small order database and checks what they read, how the cursor
// moves and what reaches the file. The usual path runs from a cursor move through Edit or Append
// and field setters to Post, or to a move that posts; db.scalar then asks the database itself, so
// a value merely held in the data set cannot pass. GoogleTest builds a new fixture for each test,
// so writes do not carry over to the next. Later tests cover filters, observers, reading rows in
// place and rows read in the background. Expected numbers rest on the seeded shou rows with ids 1
// to 4.
struct DataSetTest : ::testing::Test {
    // Declared before the connection because connect(db) needs it built, and members are destroyed
    // in reverse order, so the connection goes first.
    OrderDb db;
    std::unique_ptr<TADOConnection> connection = connect(db);

    std::unique_ptr<TADOQuery> query(const QString& sql) { return openQuery(*connection, sql); }
};

TEST_F(DataSetTest, FieldsReadByTheTypedRules)
{
    struct Case {
        int id;
        const char* field;
        const char* asString;
        // An empty optional means the reading is not checked for that field. Zero is a real
        // expectation: NULL must read as 0.
        std::optional<double> asFloat;
        std::optional<bool> asBoolean;
    };
    // Dates read as a float are days since 1899-12-30 with the time as a fraction: 08:30:15 is
    // 30615 of 86400 seconds, so 2024-05-03 gives 45415.35434.
    const Case cases[] = {
        {1, "付款总额", "25", 25, true},                 // a whole float reads without ".0"
        {2, "付款总额", "12.5", 12.5, true},
        {4, "付款总额", "", 0, false},                   // NULL
        {4, "数量", "", 0, false},
        {1, "cod", "True", -1, true},                   // Yes/No holds -1
        {2, "cod", "False", 0, false},
        {1, "printime", "2024-05-02", 45414, {}},       // midnight: the date alone
        {2, "printime", "2024-05-03 08:30:15", 45415.35434027778, {}},
        {4, "printime", "", 0, {}},
        {1, "付款方式", "", 0, false},                   // an empty text read as a number
        {1, "姓名", "张三", {}, {}},
    };
    auto q = query("select * from shou order by id");
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.field) + " of row " + std::to_string(c.id));
        // The field reads the row under the cursor, so the cursor must stand on the case's row
        // before anything is compared.
        ASSERT_TRUE(q->Locate("id", c.id));
        TField* f = q->FieldByName(QString::fromUtf8(c.field));
        EXPECT_EQ(f->AsString(), QString::fromUtf8(c.asString));
        if (c.asFloat) {
            EXPECT_NEAR(f->AsFloat(), *c.asFloat, 1e-9);
        }
        if (c.asBoolean) {
            EXPECT_EQ(f->AsBoolean(), *c.asBoolean);
        }
    }
    ASSERT_TRUE(q->Locate("id", 1));
    EXPECT_THROW(q->FieldByName("姓名")->AsInteger(), Exception);   // 张三 is no number
}

TEST_F(DataSetTest, UnnamedItemsAndPositionsAndWalk)
{
    auto sums = query("select count(*),sum(付款总额) from shou");
    ASSERT_EQ(sums->FieldCount(), 2);
    // Unnamed items are numbered from 1000 by position, so the sum is Expr1001. The lower-case
    // lookup two lines on shows that field names match without case. The sum is 25 + 12.5, since
    // SQL's sum passes over NULL.
    EXPECT_EQ(sums->Fields(0)->FieldName(), "Expr1000");
    EXPECT_EQ(sums->FieldByName("Expr1000")->AsInteger(), 4);
    EXPECT_EQ(sums->FieldByName("expr1001")->AsString(), "37.5");
    // FindField answers a missing name with nullptr, while FieldByName raises; callers choose by
    // whether absence is an error.
    EXPECT_EQ(sums->FindField("nosuch"), nullptr);
    try {
        sums->FieldByName("nosuch");
        FAIL() << "no exception";
    } catch (const Exception& e) {
        EXPECT_TRUE(e.Message().contains("nosuch")) << e.Message().toStdString();
    }

    auto q = query("select id from shou order by id desc");
    QStringList seen;
    // The Next that fails to move sets Eof but leaves the cursor on row 4, so the Prior below
    // lands on row 3, which holds id 2 in descending order.
    for (q->First(); !q->Eof(); q->Next()) seen << q->Fields(0)->AsString();
    EXPECT_EQ(seen, QStringList({"4", "3", "2", "1"}));
    EXPECT_EQ(q->RecNo(), 4);   // left on the last row
    q->Prior();
    EXPECT_EQ(q->FieldByName("id")->AsInteger(), 2);

    auto none = query("select * from shou where tid='none'");
    EXPECT_TRUE(none->IsEmpty());
    EXPECT_TRUE(none->Eof());
    EXPECT_TRUE(none->Bof());
    // An open result without rows still has its fields, and they read as empty instead of raising.
    EXPECT_EQ(none->FieldByName("tid")->AsString(), "");
}

TEST_F(DataSetTest, EditOfSelectStarLandsInFileWhenTheCursorMoves)
{
    auto q = query("select * from shou where gid<2 order by tid");   // ids 1, 2, 4
    q->SetRecNo(2);
    EXPECT_EQ(q->FieldByName("id")->AsInteger(), 2);
    q->Edit();
    q->FieldByName("卖家备注")->SetAsString("加急");
    q->FieldByName("付款总额")->SetAsString("30.5");
    q->Next();   // posts the pending edit
    EXPECT_EQ(q->State(), TDataSetState::dsBrowse);
    EXPECT_EQ(q->RecNo(), 3);
    EXPECT_EQ(db.scalar("select 卖家备注 from shou where id=2").toString(), "加急");
    EXPECT_EQ(db.scalar("select 付款总额 from shou where id=2").toDouble(), 30.5);
    // Counting the rows with the new note shows that the write reached one row and no neighbour.
    EXPECT_EQ(db.scalar("select count(*) from shou where 卖家备注='加急'").toInt(), 1);
    q->SetRecNo(2);
    EXPECT_EQ(q->FieldByName("卖家备注")->AsString(), "加急");
}

TEST_F(DataSetTest, ColumnSubsetWithoutIdWritesBackByRowid)
{
    // Both lines of T2 share their tid, so that column cannot tell them apart. Row 2 is id 3; the
    // checks below want refound 2 there and still 0 on id 2.
    auto q = query("select tid,oid,refound from shou where tid='T2' order by orderno");
    ASSERT_EQ(q->FieldCount(), 3);   // the key fetched behind the scenes is no field
    q->SetRecNo(2);
    q->Edit();
    q->FieldByName("refound")->SetAsInteger(2);
    q->Post();
    EXPECT_EQ(db.scalar("select refound from shou where id=3").toInt(), 2);
    EXPECT_EQ(db.scalar("select refound from shou where id=2").toInt(), 0);
}

// The order list in its merged form selects whole orders through a subquery on
// the same table; its rows are still rows of shou and write back.
TEST_F(DataSetTest, MergedListFormWritesBack)
{
    // The subquery's gid<2 holds for id 2 alone, yet the outer select brings in id 3 as well,
    // because it takes all lines of the tid.
    auto q = query("select * from shou WHERE tid in (select tid from shou where 姓名 like '%Brien%' and gid<2) "
                   "order by pay_time DESC,tid,orderno");
    ASSERT_EQ(q->RecordCount(), 2);
    q->SetRecNo(2);
    q->Edit();
    q->FieldByName("卖家备注")->SetAsString("second line");
    // First posts the pending note of row 2 before moving, as Next does, so no Post is needed
    // here.
    q->First();
    q->Edit();
    q->FieldByName("gid")->SetAsInteger(0);
    q->Post();
    // In SQLite, joining text to NULL gives NULL, and group_concat skips it. The expected "2:0:"
    // therefore also shows that the note of id 2 is empty text, not NULL.
    EXPECT_EQ(db.scalar("select group_concat(id||':'||gid||':'||卖家备注) from (select * from shou where tid='T2' order by id)").toString(),
              "2:0:,3:2:second line");
}

TEST_F(DataSetTest, TableEditsLandInFileInNaturalOrder)
{
    // Inserted with b before a, so a table sorted by name would show a first and fail the check on
    // row 1.
    db.exec("insert into tuser (用户名,type) values ('b','TB'),('a','OTHERS')");
    TADOTable table;
    table.SetConnection(connection.get());
    table.SetTableName("tuser");
    table.Open();
    ASSERT_EQ(table.RecordCount(), 2);
    EXPECT_EQ(table.FieldByName("用户名")->AsString(), "b");
    table.SetRecNo(2);
    table.Edit();
    table.FieldByName("sess")->SetAsString("token");
    table.Post();
    EXPECT_EQ(db.scalar("select sess from tuser where 用户名='a'").toString(), "token");
}

TEST_F(DataSetTest, LocateIsExactAndCaseSensitive)
{
    auto q = query("select * from shou order by id");
    q->SetRecNo(3);
    EXPECT_FALSE(q->Locate("姓名", "o'brien"));
    EXPECT_EQ(q->RecNo(), 3);   // stays put
    EXPECT_FALSE(q->Locate("姓名", "O'Brie"));
    // Ids 2 and 3 both carry this name. The cursor stands on row 3 and the search still ends on
    // row 2, so it starts from the first row and not from the cursor.
    EXPECT_TRUE(q->Locate("姓名", "O'Brien"));
    EXPECT_EQ(q->RecNo(), 2);
    EXPECT_TRUE(q->Locate("id", 4));
    EXPECT_EQ(q->FieldByName("姓名")->AsString(), "李四");
    // Text finds a numeric key: the value is matched by the column's type, not by the type of the
    // argument.
    EXPECT_TRUE(q->Locate("id", "1"));
    EXPECT_EQ(q->RecNo(), 1);
    // Several columns are parted by semicolons and their values listed in the same order. With tid
    // alone the search would stop at id 2; orderno 2 leads to id 3.
    EXPECT_TRUE(q->Locate("tid;orderno", QVariantList{"T2", 2}));
    EXPECT_EQ(q->FieldByName("id")->AsInteger(), 3);
}

TEST_F(DataSetTest, AppendPostDeleteAndDroppedAppend)
{
    auto q = query("select * from shou order by id");
    q->Append();
    q->FieldByName("tid")->SetAsString("T9");
    q->FieldByName("姓名")->SetAsString("王五");
    q->Post();
    EXPECT_EQ(q->FieldByName("id")->AsInteger(), 5);   // the key and defaults come back
    EXPECT_EQ(q->FieldByName("gid")->AsString(), "0");
    EXPECT_EQ(q->RecNo(), 5);
    EXPECT_EQ(q->RecordCount(), 5);
    EXPECT_EQ(db.scalar("select 姓名 from shou where id=5").toString(), "王五");

    q->Append();
    q->FieldByName("tid")->SetAsString("T10");
    q->Close();   // an unposted append is dropped
    EXPECT_EQ(db.scalar("select count(*) from shou").toInt(), 5);

    // Reopening reads the five stored rows again. Deleting row 2 moves id 3 into its place;
    // deleting the last row, id 5, has no successor, so the cursor falls back to id 4.
    q->Open();
    q->SetRecNo(2);
    q->Delete();
    EXPECT_EQ(q->FieldByName("id")->AsInteger(), 3);   // the next row
    q->Last();
    q->Delete();
    EXPECT_EQ(q->FieldByName("id")->AsInteger(), 4);   // the new last
    EXPECT_EQ(q->RecordCount(), 3);
    EXPECT_EQ(db.scalar("select group_concat(id) from (select id from shou order by id)").toString(), "1,3,4");
}

TEST_F(DataSetTest, WritingConvertsToTheColumnType)
{
    struct Case {
        const char* field;
        QVariant input;
        const char* stored;   // nullptr: refused
    };
    const Case cases[] = {
        {"数量", "7", "7"},
        {"数量", "abc", nullptr},
        {"数量", "", nullptr},                          // stored as NULL
        {"付款总额", "12.25", "12.25"},
        {"付款总额", "12,5", nullptr},
        {"printime", "2024/5/6", "2024-05-06 00:00:00"},
        {"printime", "2024-05-06 7:08", "2024-05-06 07:08:00"},
        {"printime", "soon", nullptr},
        {"已发货", true, "-1"},
        {"已发货", "False", "0"},
        {"sendtime", QDateTime(QDate(2024, 5, 6), QTime(9, 1, 2)), "2024-05-06 09:01:02"},
        {"卖家备注", 25.0, "25"},
    };
    auto q = query("select * from shou where id=1");
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.field) + " <- " + c.input.toString().toStdString());
        q->Edit();
        TField* f = q->FieldByName(QString::fromUtf8(c.field));
        // A null `stored` has two meanings: bad input is refused, but empty input is accepted and
        // stored as NULL, so it takes the path below. A refusal comes from SetValue, before any
        // Post, and Cancel ends the edit so that the next case can begin its own.
        if (!c.stored && !c.input.toString().isEmpty()) {
            EXPECT_THROW(f->SetValue(c.input), Exception);
            q->Cancel();
            continue;
        }
        f->SetValue(c.input);
        q->Post();
        // A column name cannot be a bound parameter, so it is put into the statement text.
        const QVariant stored = db.scalar(QStringLiteral("select %1 from shou where id=1").arg(QString::fromUtf8(c.field)));
        if (c.stored) EXPECT_EQ(stored.toString(), QString::fromUtf8(c.stored));
        else EXPECT_TRUE(stored.isNull());
    }
    // The last case ended with Post, so the data set is browsing again and the setter must raise.
    EXPECT_THROW(q->FieldByName("数量")->SetAsInteger(1), Exception);   // not in edit state
}

TEST_F(DataSetTest, RowsOfGroupedStatementsCannotBeWritten)
{
    auto q = query("select tid,count(*) as n from shou group by tid");
    EXPECT_THROW(q->Edit(), Exception);
    EXPECT_THROW(q->Delete(), Exception);
    // A refused Edit must leave the state as it was, or later moves would try to post an edit that
    // never began.
    EXPECT_EQ(q->State(), TDataSetState::dsBrowse);
    auto distinct = query("select distinct tid from shou");
    EXPECT_THROW(distinct->Edit(), Exception);
}

TEST_F(DataSetTest, ClientFilterShowsMatchingRows)
{
    auto q = query("select * from shou order by id");
    q->SetFilter("店铺='SHOPB'");   // text compares without case, as the columns do
    q->SetFiltered(true);
    EXPECT_EQ(q->RecordCount(), 1);
    EXPECT_EQ(q->FieldByName("id")->AsInteger(), 4);
    // Changing the expression while filtering is on takes effect at once. Ids 1 and 4 have gid 0,
    // so Last lands on id 4.
    q->SetFilter("gid=0");
    EXPECT_EQ(q->RecordCount(), 2);
    q->Last();
    EXPECT_EQ(q->FieldByName("id")->AsInteger(), 4);
    // A quote inside a filter's text is written twice, as in SQL.
    q->SetFilter("姓名='O''Brien'");
    EXPECT_EQ(q->RecordCount(), 2);
    q->SetFiltered(false);
    EXPECT_EQ(q->RecordCount(), 4);
    // An expression the filter does not support is refused when set, even with filtering off.
    EXPECT_THROW(q->SetFilter("gid>0"), Exception);
}

TEST_F(DataSetTest, ViewsHearChangesUnlessControlsAreDisabled)
{
    auto q = query("select * from shou order by id");
    std::vector<TDataChange> heard;
    int scrolls = 0;
    const int id = q->addObserver([&](TDataChange c) { heard.push_back(c); });
    q->AfterScroll = [&](TDataSet*) { ++scrolls; };

    q->DisableControls();
    q->Next();
    q->Next();
    // Only the call to write what a view holds unwritten comes through: a view keeps
    // its typed text while the program walks the rows.
    EXPECT_EQ(heard, std::vector<TDataChange>(2, TDataChange::UpdateRecord));
    EXPECT_EQ(scrolls, 2);   // the events still run
    heard.clear();
    // However many moves went unheard, enabling sends a single Reloaded.
    q->EnableControls();
    EXPECT_EQ(heard, std::vector<TDataChange>{TDataChange::Reloaded});

    heard.clear();
    q->Edit();
    q->FieldByName("卖家备注")->SetAsString("x");
    EXPECT_EQ(heard, (std::vector<TDataChange>{TDataChange::StateChanged, TDataChange::RecordChanged}));
    q->removeObserver(id);
    q->Post();
    // The count stays at the two changes heard before removal, so Post told this observer nothing.
    EXPECT_EQ(heard.size(), 2u);

    // Freeing the data set is told even with controls disabled, and an
    // observer removed by another one on the way hears nothing more.
    heard.clear();
    // Declared ahead of the first observer, which captures it by reference; its value is known
    // only once the second observer has been added.
    int second = 0;
    // Takes the raw pointer because unique_ptr::reset clears q before it destroys the object, so q
    // would already be null when Destroyed arrives.
    q->addObserver([&, dataSet = q.get()](TDataChange c) {
        heard.push_back(c);
        dataSet->removeObserver(second);
    });
    second = q->addObserver([&](TDataChange c) { heard.push_back(c); });
    q->DisableControls();
    q.reset();
    EXPECT_EQ(heard, std::vector<TDataChange>{TDataChange::Destroyed});
}

TEST_F(DataSetTest, RowAtReadsTheShownRowsInPlace)
{
    int heard = 0, scrolls = 0;  // outlive the data set, which tells its observers when freed
    auto q = query("select * from shou order by id");
    const auto cell = [&](int recNo, const char* field) {
        const TField* f = q->FieldByName(field);
        const Row& row = q->rowAt(recNo);
        EXPECT_EQ(row.cellCount(), q->hiddenCellCount() + q->FieldCount());
        // A row holds its hidden cells ahead of the field cells, so a field's index must be
        // shifted by their number.
        const int at = q->hiddenCellCount() + f->Index();
        return row.isNull(at) ? QStringLiteral("null") : cellAsString(f->DataType(), row, at);
    };
    // Each shown row's id, "-" past the ends.
    const auto shown = [&] {
        QStringList ids;
        // Runs from 0 to two past the count to cover both ends. RecordCount leaves out a row still
        // being inserted: with 4 stored rows the loop covers 0 to 6, and the pending row pushes id
        // 4 to position 5.
        for (int r = 0; r <= q->RecordCount() + 2; ++r) ids << (q->rowAt(r).isValid() ? cell(r, "id") : "-");
        return ids.join(' ');
    };

    q->SetRecNo(2);
    EXPECT_EQ(shown(), "- 1 2 3 4 - -");
    q->Edit();
    // The unposted value shows through rowAt on the edited row only; row 3 has the same stored
    // name and must keep it.
    q->FieldByName("姓名")->SetAsString("edited");
    EXPECT_EQ(cell(2, "姓名"), "edited");
    EXPECT_EQ(cell(3, "姓名"), "O'Brien");
    q->Cancel();
    // Insert puts the new row before the current one, so the blank takes position 2 and id 2 moves
    // to 3.
    q->Insert();
    EXPECT_EQ(shown(), "- 1 null 2 3 4 -");
    q->Cancel();
    q->Append();
    EXPECT_EQ(shown(), "- 1 2 3 4 null -");
    q->Cancel();
    q->SetFilter("gid=0");
    q->SetFiltered(true);
    EXPECT_EQ(shown(), "- 1 4 - -");

    // Reading moves nothing and tells no one.
    q->Last();
    // Added after Last, so that only what the reading itself causes would be counted.
    q->addObserver([&](TDataChange) { ++heard; });
    q->AfterScroll = [&](TDataSet*) { ++scrolls; };
    shown();
    EXPECT_EQ(q->RecNo(), 2);
    EXPECT_TRUE(q->Eof());
    EXPECT_EQ(heard, 0);
    EXPECT_EQ(scrolls, 0);

    q->Close();
    EXPECT_EQ(shown(), "- - -");
}
}  // namespace

// Rows read behind share blocks of memory that later reads take again once their rows
// are gone: a row still held (a copy, another data set) keeps its values, whatever is
// read after it, and every read gets its own rows whole.
TEST_F(DataSetTest, RowsReadBehindKeepTheirValuesWhileLaterReadsReuseTheMemory)
{
    // Enough rows that the open returns before all are read. The message text is i%400 characters
    // long, so row sizes run from 0 to 399 characters and reused blocks get rows of other lengths.
    db.exec("with recursive n(i) as (select 1 union all select i+1 from n where i<3000) "
            "insert into shou (tid,gid,ordercount,orderno,姓名,买家留言) "
            "select 'B'||i,0,1,1,'第一次'||i,substr(hex(randomblob(200)),1,i%400) from n");
    const auto names = [](TDataSet* q) {
        QStringList all;
        for (int recNo = 1; recNo <= q->RecordCount(); ++recNo) {
            const Row& row = q->rowAt(recNo);
            all << cellAsString(TFieldType::ftString, row, q->hiddenCellCount() + q->FieldByName("姓名")->Index());
        }
        return all;
    };
    const QString sql = "select * from shou where tid like 'B%' order by id";
    auto first = query(sql);
    // Without reading behind, the test would pass without touching the memory reuse it is about.
    ASSERT_TRUE(first->readingBehind()) << "read whole at once";
    const QStringList firstNames = names(first.get());
    ASSERT_EQ(firstNames.size(), 3000);
    auto held = query(sql);   // a second data set holding rows of the same kind
    // All rows must be in before the first update, or this data set could pick up changed names.
    held->waitForRows();
    // A copy, not a reference: it has to outlive the Close below. Row 2500 matches index 2499 in
    // the list, which counts from 0.
    const Row kept = first->rowAt(2500);

    for (int round = 1; round <= 3; ++round) {
        // Lets go of this data set's rows so that the next Open can take their memory, while
        // `held` and `kept` still hold theirs.
        first->Close();
        db.exec(QStringLiteral("update shou set 姓名='第%1次'||id where tid like 'B%'").arg(round + 1));
        first->Open();
        ASSERT_TRUE(first->readingBehind());
        const QStringList now = names(first.get());
        ASSERT_EQ(now.size(), 3000);
        // Each round writes its own number, 2 to 4, so a row left over from an earlier read would
        // show by its prefix.
        const QString prefix = QStringLiteral("第%1次").arg(round + 1);
        EXPECT_TRUE(std::all_of(now.begin(), now.end(), [&](const QString& n) { return n.startsWith(prefix); })) << round;
        EXPECT_EQ(names(held.get()), firstNames) << round;
        EXPECT_EQ(cellAsString(TFieldType::ftString, kept, first->hiddenCellCount() + first->FieldByName("姓名")->Index()),
                  firstNames[2499]);
    }
}
