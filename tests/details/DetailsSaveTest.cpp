// The two saves of the order details window: recipient and address, flag and memo.
// Each writes the order the window shows (found by its id), the grid row, and the
// archive copy of an archived order.
#include "DetailsFixture.h"
#include "FullDisk.h"
#include "TForm1.h"
#include "TForm7.h"
#include <QDir>
#include <QFile>
#include <sqlite3.h>

namespace {
const QString order = QStringLiteral("order.dba");
const QString archive = QStringLiteral("backup.dba");

// Builds the query for one order's lines, head line first. The column may be any SQL expression,
// such as several columns joined with '|'. The id is pasted in unescaped, so ids holding an
// apostrophe need their own query text.
QString stored(const QString& tid, const QString& column)
{
    return QStringLiteral("select %1 from shou where tid='%2' order by orderno").arg(column, tid);
}
}

// One street address on its way through the window: stored, shown in Edit9, perhaps retyped, then
// saved as 详细地址 and as the full 地址.
struct AddressCase {
    const char* what;
    const char* province;
    const char* city;
    const char* district;
    const char* town;
    const char* storedStreet;   // 详细地址 as stored
    const char* shownStreet;    // what Edit9 shows
    const char* typedStreet;    // what the seller leaves in Edit9 (null: unchanged)
    const char* savedStreet;    // 详细地址 after the save
    const char* savedAddress;   // 地址 after the save
};

class AddressSaveTest : public DetailsTest, public ::testing::WithParamInterface<AddressCase> {};

// Showing takes the town off the front of the street and saving puts it back, so a save without
// any typing must neither lose the town nor double it. The grid row has to agree with the
// database.
TEST_P(AddressSaveTest, TheStreetAddressIsShownWithoutTheTownAndSavedWithIt)
{
    const AddressCase& c = GetParam();
    OrderLine o = waitingOrder(QStringLiteral("A1"));
    o.province = QString::fromUtf8(c.province);
    o.city = QString::fromUtf8(c.city);
    o.district = QString::fromUtf8(c.district);
    o.town = QString::fromUtf8(c.town);
    o.extra[QStringLiteral("详细地址")] = QString::fromUtf8(c.storedStreet);
    start({o});
    openDetails(QStringLiteral("A1"));
    EXPECT_EQ(Form7->Edit9->Text(), QString::fromUtf8(c.shownStreet));

    // A null typedStreet saves the text exactly as the window filled it in.
    if (c.typedStreet) Form7->Edit9->SetText(QString::fromUtf8(c.typedStreet));
    Form7->SpeedButton1->Click();

    EXPECT_EQ(queryValue(order, stored("A1", "详细地址")), QString::fromUtf8(c.savedStreet));
    EXPECT_EQ(queryValue(order, stored("A1", "地址")), QString::fromUtf8(c.savedAddress));
    EXPECT_EQ(gridField(QStringLiteral("A1"), QStringLiteral("地址")), QString::fromUtf8(c.savedAddress));
}

// In "municipality" province and city are both 北京市, and the full address names it once. In "names
// cleaned" the typed text repeats province, city, district and town; these are cut away to 文三路1号
// before the town is put in front. In the last case the typed text starts at the district without
// the city, so nothing is cut and 西湖区 stands twice in the full address.
INSTANTIATE_TEST_SUITE_P(
    Addresses, AddressSaveTest,
    ::testing::Values(
        AddressCase{"town in front", "浙江省", "杭州市", "西湖区", "西溪街道", "西溪街道文三路1号", "文三路1号", nullptr,
                    "西溪街道文三路1号", "浙江省杭州市西湖区西溪街道文三路1号"},
        AddressCase{"no town in front", "浙江省", "杭州市", "西湖区", "西溪街道", "文三路1号", "文三路1号", nullptr,
                    "西溪街道文三路1号", "浙江省杭州市西湖区西溪街道文三路1号"},
        AddressCase{"municipality", "北京市", "北京市", "朝阳区", "", "建国路1号", "建国路1号", nullptr, "建国路1号",
                    "北京市朝阳区建国路1号"},
        AddressCase{"names cleaned", "浙江省", "杭州市", "西湖区", "西溪街道", "文三路1号", "文三路1号",
                    "浙江省杭州市西湖区西溪街道文三路1号", "西溪街道文三路1号", "浙江省杭州市西湖区西溪街道文三路1号"},
        AddressCase{"no city, no cleaning", "浙江省", "杭州市", "西湖区", "", "文三路1号", "文三路1号", "西湖区文三路1号",
                    "西湖区文三路1号", "浙江省杭州市西湖区西湖区文三路1号"}),
    [](const ::testing::TestParamInfo<AddressCase>& info) { return std::to_string(info.index); });

// The save must find its order by the id the window shows, not by the current record of the query
// or the grid.
TEST_F(DetailsTest, TheRecipientGoesToTheShownOrderWhereverTheListHasMoved)
{
    start({waitingOrder(QStringLiteral("A1")), waitingOrder(QStringLiteral("B1"))});
    openDetails(QStringLiteral("A1"));
    // The list and the grid have since moved to another order.
    ASSERT_TRUE(Form1->ADOQuery1->Locate(QStringLiteral("tid"), QStringLiteral("B1")));
    // Both cursors are moved, so a save relying on either one would write to B1 and fail the
    // checks on both orders.
    ASSERT_TRUE(Form1->MemTableEh1->Locate(QStringLiteral("tid"), QStringLiteral("B1")));

    // The apostrophe would end a string literal if the name were pasted into the SQL as it is.
    Form7->Edit5->SetText(QStringLiteral("O'Brien"));
    Form7->Edit13->SetText(QStringLiteral(" 139 "));
    Form7->Edit14->SetText(QStringLiteral(" 0571-1 "));
    Form7->SpeedButton1->Click();

    // The database gets trimmed numbers, and 电话 joins them landline first: " 0571-1 " and " 139 "
    // become "0571-1 139". The name goes into both 姓名 and name.
    EXPECT_EQ(queryColumn(order, stored("A1", "姓名||'|'||name||'|'||手机||'|'||固话||'|'||电话")),
              QStringList{"O'Brien|O'Brien|139|0571-1|0571-1 139"});
    // The grid row shows the numbers as typed, the mobile first.
    EXPECT_EQ(gridField(QStringLiteral("A1"), QStringLiteral("姓名")), "O'Brien");
    EXPECT_EQ(gridField(QStringLiteral("A1"), QStringLiteral("电话")), "139 0571-1");
    EXPECT_EQ(gridField(QStringLiteral("A1"), QStringLiteral("手机")), " 139 ");
    EXPECT_EQ(queryValue(order, stored("B1", "姓名||'|'||电话")), "收件人B1|13800000000");
    EXPECT_EQ(gridField(QStringLiteral("B1"), QStringLiteral("姓名")), "收件人B1");
}

// The flag is stored as a number: the marks Image4 to Image8 stand for 1 to 5, so Image6 saves 3.
TEST_F(DetailsTest, TheFlagAndMemoAreSavedAndShownInTheGrid)
{
    start({waitingOrder(QStringLiteral("F1")), waitingOrder(QStringLiteral("F2"))});
    openDetails(QStringLiteral("F1"));

    Form7->Image6->Click();
    Form7->ComboBox1->SetText(QStringLiteral("指定快递"));
    Form7->SpeedButton2->Click();
    EXPECT_EQ(queryValue(order, stored("F1", "旗帜||'|'||卖家备注")), "3|指定快递");
    EXPECT_EQ(gridField(QStringLiteral("F1"), QStringLiteral("旗帜")), "3");
    EXPECT_EQ(gridField(QStringLiteral("F1"), QStringLiteral("卖家备注")), "指定快递");

    // The window is filled again from the saved order, so flag 3 is already chosen when Image6 is
    // clicked and the click takes it away.
    openDetails(QStringLiteral("F1"));
    Form7->Image6->Click();  // the chosen flag again: none
    Form7->SpeedButton2->Click();
    EXPECT_EQ(queryValue(order, stored("F1", "旗帜")), "0");
    // F2 keeps flag 0 and an empty memo, which shows that the update is limited to the order in
    // the window.
    EXPECT_EQ(queryValue(order, stored("F2", "旗帜||'|'||卖家备注")), "0|");
}

// The order has two lines and an apostrophe in its id, so the renewal must cover each line and
// quote the id properly.
TEST_F(DetailsTest, BothSavesRenewTheArchiveCopyOfAnArchivedOrder)
{
    OrderLine like = waitingOrder(QStringLiteral("T'9"));
    // An outb of 2 is what the orders with an archive copy carry in these tests.
    like.extra[QStringLiteral("outb")] = 2;
    const std::vector<OrderLine> parcel = orderOf(QStringLiteral("T'9"), 2, like);
    std::vector<OrderLine> oldCopy = parcel;
    // The archive starts with 旧名 on both lines while order.dba holds 收件人T'9, so the names tell
    // afterwards where each archived line came from.
    for (OrderLine& line : oldCopy) line.name = QStringLiteral("旧名");
    OrderLine other = waitingOrder(QStringLiteral("X1"));
    other.extra[QStringLiteral("outb")] = 2;
    oldCopy.push_back(other);
    insertOrders(file(archive), oldCopy);
    start(parcel);
    openDetails(QStringLiteral("T'9"));

    Form7->Edit5->SetText(QStringLiteral("新名"));
    Form7->SpeedButton1->Click();
    EXPECT_EQ(queryColumn(archive, QStringLiteral("select orderno||'|'||姓名 from shou where tid='T''9' order by orderno")),
              QStringList({"1|新名", "2|收件人T'9"}));

    Form7->Image4->Click();
    Form7->SpeedButton2->Click();
    // Image4 is flag 1. It is saved on the head line alone, and the second line keeps 0 in the
    // archive too.
    EXPECT_EQ(queryColumn(archive, QStringLiteral("select 旗帜 from shou where tid='T''9' order by orderno")),
              QStringList({"1", "0"}));
    EXPECT_EQ(queryColumn(archive, QStringLiteral("select 姓名 from shou where tid='X1'")), QStringList{"收件人X1"});
}

// Renewing means replacing rows, so a refused insert must not leave the order without its old
// copy.
TEST_F(DetailsTest, AnArchiveCopyThatCannotBeRenewedStays)
{
    OrderLine o = waitingOrder(QStringLiteral("A2"));
    o.extra[QStringLiteral("outb")] = 2;
    insertOrders(file(archive), {o});
    start({o});
    openDetails(QStringLiteral("A2"));
    // The archive refuses new rows, as a full disk would.
    FullDisk full(file(archive), QStringLiteral("before insert on shou"));

    Form7->ComboBox1->SetText(QStringLiteral("赠品"));
    // The failure reaches the caller as an exception. The memo is in order.dba all the same, while
    // the archive still has the old row with its empty memo.
    EXPECT_ANY_THROW(Form7->SpeedButton2->Click());

    EXPECT_EQ(queryColumn(archive, QStringLiteral("select 姓名||'|'||卖家备注 from shou where tid='A2'")),
              QStringList{"收件人A2|"});
    EXPECT_EQ(queryValue(order, stored("A2", "卖家备注")), "赠品");
}

// With a server named in the settings, the order database and the archive in use are those on the
// share. A copy renewed from the local order.dba would come out empty.
TEST_F(DetailsTest, InLanModeTheArchiveCopyComesFromTheServersOrderDatabase)
{
    OrderLine o = waitingOrder(QStringLiteral("L1"));
    o.extra[QStringLiteral("outb")] = 2;
    insertOrders(file(archive), {o});
    prepare({o});
    const QString share = lanRoot() + QStringLiteral("srv/Tessaly/");
    ASSERT_TRUE(QDir().mkpath(share));
    // Both files are copied while the local one still holds L1, and before the launch, which needs
    // them in place. The delete that follows empties only the local order database.
    for (const QString& database : {order, archive}) ASSERT_TRUE(QFile::copy(file(database), share + database));
    execSql(order, QStringLiteral("delete from shou"));  // the local file is not the one in use
    writeSettings(QStringLiteral("[rname]\nid=srv\n"));
    launch();
    ASSERT_EQ(Form1->ADOConnection2->DatabaseFile(), share + order);
    openDetails(QStringLiteral("L1"));

    Form7->Edit5->SetText(QStringLiteral("新名"));
    Form7->SpeedButton1->Click();

    // The archive to check is the one on the share, so it is opened by its full path.
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(QFile::encodeName(share + archive).constData(), &db), SQLITE_OK);
    sqlite3_stmt* statement = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db, "select 姓名 from shou where tid='L1'", -1, &statement, nullptr), SQLITE_OK);
    QStringList names;
    while (sqlite3_step(statement) == SQLITE_ROW)
        names << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(statement, 0)));
    // SQLite refuses to close a connection that still has an open statement, so the statement is
    // finalized first.
    sqlite3_finalize(statement);
    sqlite3_close(db);
    EXPECT_EQ(names, QStringList{"新名"});
}

// Parameter 1 presses the recipient save, 2 the flag and memo save.
class NoOrderRightTest : public DetailsTest, public ::testing::WithParamInterface<int> {};

TEST_P(NoOrderRightTest, WithoutTheOrderRightNothingIsWritten)
{
    start({waitingOrder(QStringLiteral("N1"))}, false);
    openDetails(QStringLiteral("N1"));
    Form7->Edit5->SetText(QStringLiteral("别人"));
    Form7->Image4->Click();
    Form7->ComboBox1->SetText(QStringLiteral("赠品"));

    // The answer is queued before the click, because the message box opens during it.
    script.Answer(IDOK);
    (GetParam() == 1 ? Form7->SpeedButton1 : Form7->SpeedButton2)->Click();

    EXPECT_EQ(script.Texts().last(), "无此权限，请用主账号登录！");
    // All three fields are compared whichever button was pressed, so neither save may write a part
    // of the changes.
    EXPECT_EQ(queryValue(order, stored("N1", "姓名||'|'||旗帜||'|'||卖家备注")), "收件人N1|0|");
    EXPECT_EQ(gridField(QStringLiteral("N1"), QStringLiteral("姓名")), "收件人N1");
}

INSTANTIATE_TEST_SUITE_P(BothSaves, NoOrderRightTest, ::testing::Values(1, 2));

// Unlike a moved cursor, a new search takes the row out of the grid altogether. The database must
// still be written, and the missing grid row must not raise a message.
TEST_F(DetailsTest, BothSavesReachAnOrderTheListNoLongerShows)
{
    start({waitingOrder(QStringLiteral("G1")), waitingOrder(QStringLiteral("G2"))});
    openDetails(QStringLiteral("G1"));
    listOrders(QStringLiteral("订单号"), QStringLiteral("G2"));   // another search, made while the window stays open
    ASSERT_EQ(gridField(QStringLiteral("G1"), QStringLiteral("tid")), "<not listed>");
    // The log is emptied here so that the check below sees only messages from the two saves.
    script.ClearLog();

    Form7->Edit5->SetText(QStringLiteral("新名"));
    Form7->SpeedButton1->Click();
    Form7->Image5->Click();
    Form7->ComboBox1->SetText(QStringLiteral("赠品"));
    Form7->SpeedButton2->Click();

    EXPECT_TRUE(script.Texts().isEmpty()) << script.Texts().join('|').toStdString();
    EXPECT_EQ(queryValue(order, stored("G1", "姓名||'|'||name||'|'||旗帜||'|'||卖家备注")), "新名|新名|2|赠品");
    EXPECT_EQ(queryValue(order, stored("G2", "姓名||'|'||旗帜||'|'||卖家备注")), "收件人G2|0|");
}

// Each save gets an order of its own, since the loop deletes the order it has opened. D3 is never
// opened and must be the only row left, unchanged: a save may neither bring a deleted order back
// nor write to another one.
TEST_F(DetailsTest, SavingAnOrderDeletedMeanwhileSaysWhyNothingIsSaved)
{
    start({waitingOrder(QStringLiteral("D1")), waitingOrder(QStringLiteral("D2")), waitingOrder(QStringLiteral("D3"))});
    for (const QString tid : {"D1", "D2"}) {
        SCOPED_TRACE(tid.toStdString());
        openDetails(tid);
        execSql(order, QStringLiteral("delete from shou where tid='%1'").arg(tid));
        // The list is read again after the delete, so the order is missing from the grid as well
        // as from the database.
        listOrders();
        Form7->Edit5->SetText(QStringLiteral("新名"));
        Form7->Image5->Click();

        script.ClearLog();
        script.Answer(IDOK);
        (tid == "D1" ? Form7->SpeedButton1 : Form7->SpeedButton2)->Click();

        // The whole log is compared, so the reason must be given exactly once and with no further
        // message.
        EXPECT_EQ(script.Texts(), QStringList{"该订单已不存在，无法保存！"});
    }
    EXPECT_EQ(queryColumn(order, QStringLiteral("select tid||'|'||姓名||'|'||旗帜 from shou")), QStringList{"D3|收件人D3|0"});
}
