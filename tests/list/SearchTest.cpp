// 查询 with the search fields: plain and merged forms and how the tabs keep them,
// the all-field search, user text with apostrophes, the number fields, the
// province and district selections and the value lists.
#include "ListCondition.h"
#include "ListFixture.h"
#include "SavedLists.h"

namespace {
// K: a three-line parcel whose second line alone has the order number K-2 and
// recipient 李四; L: a single order.
std::vector<OrderLine> parcelAndSingle()
{
    // Index 1 is the second line, orderno 2, so 李四 and K-2 belong to the same row. A search for
    // either tells a whole-order list (three rows) from a matching-line list (one row).
    std::vector<OrderLine> parcel = orderOf(QStringLiteral("K"), 3, order(QStringLiteral("K")));
    for (OrderLine& line : parcel) line.orderNumber = QStringLiteral("K-%1").arg(line.orderno);
    parcel[1].name = QStringLiteral("李四");
    return concat({parcel, {order(QStringLiteral("L"))}});
}
}

TEST_F(ListTest, MergedSearchListsWholeOrdersAndTheTabsKeepIt)
{
    openWith(parcelAndSingle());

    query(QStringLiteral("订单号"), QStringLiteral("K-2"));
    EXPECT_EQ(rows(), QStringList({"K/1", "K/2", "K/3"}));
    // The prefix tells later tab clicks which form to rebuild, so it must stay merged as long as
    // this search stands.
    EXPECT_TRUE(listcond::isMerged(Form1->listPrefix));
    EXPECT_EQ(Form1->listSearchCond, QStringLiteral(" and 订单号 like '%K-2%'"));

    for (int tab : {1, 5, 0}) {
        clickTab(Form1->TabControl2, tab);
        EXPECT_EQ(rows(), QStringList({"K/1", "K/2", "K/3"})) << "tab " << tab;
        // The tab condition has to stand inside the bracket of the merged form, directly before
        // its end. Outside it, the condition would filter single lines instead of choosing orders.
        EXPECT_TRUE(Form1->listSql.endsWith(Form1->listTabCond + ')')) << "tab " << tab;
    }
    clickTab(Form1->TabControl2, 2);  // 已打印: nothing of K is printed
    EXPECT_TRUE(rows().isEmpty());

    // A plain search lists the matching line alone, and the tabs keep that too.
    query(QStringLiteral("收件人"), QStringLiteral("李四"));
    EXPECT_FALSE(listcond::isMerged(Form1->listPrefix));
    // Tab 2 is still chosen from above and hides all of K, so another tab is needed before the
    // line can show.
    clickTab(Form1->TabControl2, 1);
    EXPECT_EQ(rows(), QStringList({"K/2"}));

    // 全部 drops the search and keeps the tab condition.
    query(QStringLiteral("收件人"), QStringLiteral("全部"));
    EXPECT_TRUE(Form1->listSearchCond.isEmpty());
    EXPECT_EQ(Form1->listTabCond, listcond::statusTabCond(1));
    EXPECT_EQ(tids(), QStringList({"K", "L"}));
}

// P matches only through its second line, Q is ticked but does not match, and R matches but was
// paid in April, outside the window. So P must be listed whole, the ticks of P and Q must go, and
// R must be neither listed nor unticked.
TEST_F(ListTest, AllFieldSearchUnticksTheWindowAndListsWholeMatchingOrders)
{
    std::vector<OrderLine> parcel = orderOf(QStringLiteral("P"), 2, order(QStringLiteral("P")));
    parcel[0].gid = 1;
    parcel[1].items = QStringLiteral("红色围巾");  // only a further line matches
    OrderLine ticked = order(QStringLiteral("Q"));
    ticked.gid = 1;
    OrderLine tickedOutside = order(QStringLiteral("R"));
    tickedOutside.gid = 1;
    tickedOutside.payTime = QStringLiteral("2024-04-01 10:00:00");
    tickedOutside.items = QStringLiteral("红色围巾");
    openWith(concat({parcel, {ticked, tickedOutside}}));
    // The start-up clears every tick: tick after it.
    execSql(QStringLiteral("order.dba"), QStringLiteral("update shou set gid=1 where orderno=1"));
    query(QStringLiteral("收件人"), QStringLiteral("全部"));
    // Choosing a tab other than 0 gives the search a tab condition to drop.
    clickTab(Form1->TabControl2, 5);
    const QString plainList = Form1->listSql;

    Form1->Edit22->SetText(QStringLiteral("围巾"));
    WORD enter = 13;
    Form1->Edit22->OnKeyDown(Form1->Edit22, enter, TShiftState());

    EXPECT_EQ(rows(), QStringList({"P/1", "P/2"}));
    // Only the head row loses its tick, from 1 to 0; the further row is expected to hold 3.
    EXPECT_EQ(storedGids(QStringLiteral("P")), QList<int>({0, 3}));
    EXPECT_EQ(storedGids(QStringLiteral("Q")), QList<int>({0}));
    EXPECT_EQ(storedGids(QStringLiteral("R")), QList<int>({1}));
    EXPECT_EQ(Form1->TabControl2->TabIndex(), 0);
    EXPECT_EQ(Form1->ComboBox7->Text(), QStringLiteral("全部"));
    // The stored condition is the plain list of the window and status.
    EXPECT_TRUE(Form1->listSearchCond.isEmpty());
    EXPECT_TRUE(Form1->listTabCond.isEmpty());
    EXPECT_EQ(Form1->listSql, listcond::plainHead + Form1->listTimeCond + Form1->listStatusCond);
    // The saved statement carried the condition of tab 5, so a difference shows that the tab was
    // really dropped and not just shown as 0.
    EXPECT_NE(Form1->listSql, plainList);
    EXPECT_TRUE(searchText.isEmpty());

    // An empty box makes the button an ordinary 查询.
    Form1->Edit22->SetText(QString());
    click(Form1->SpeedButton67);
    EXPECT_EQ(tids(), QStringList({"P", "Q"}));
}

// Each value would list other orders if part of it were read as SQL or as a wildcard. "x' or
// '1'='1" would list all three orders, "_'Brien" would find O'Brien, and "tb_8_" would find
// tb_8812. The memo 满100减10% contains the text "10%" but not "100%", which as a pattern would
// match it. 不含 with a name that occurs nowhere excludes nothing, so all three stay.
TEST_F(ListTest, ApostrophesAndWildcardsInSearchValuesStayText)
{
    OrderLine obrien = order(QStringLiteral("O"));
    obrien.name = QStringLiteral("O'Brien");
    obrien.nick = QStringLiteral("o'b");
    // Buyer IDs with "_" are common; "%" and "\\" stand in memos and item texts.
    OrderLine wild = order(QStringLiteral("U"));
    wild.nick = QStringLiteral("tb_8812");
    wild.memo = QStringLiteral("满100减10%");
    wild.items = QStringLiteral("A\\B款");
    openWith({obrien, order(QStringLiteral("N")), wild});

    const std::vector<std::tuple<QString, QString, QStringList>> cases = {
        {"收件人", "O'Brien", {"O"}},
        {"买家ID", "o'b", {"O"}},
        {"综合查询", "'Bri", {"O"}},
        {"收件人", "x' or '1'='1", {}},
        {"买家ID", "x') or ('1'='1", {}},
        {"到达省份", "包含-浙'江", {}},
        {"抵达区域", "不含-杭'州", {"N", "O", "U"}},
        {"收件人", "_'Brien", {}},
        {"买家ID", "%", {}},
        {"综合查询", "O_B", {}},
        {"买家ID", "tb_88", {"U"}},
        {"买家ID", "b_8", {"U"}},
        {"买家ID", "tb_8_", {}},
        {"卖家备注", "10%", {"U"}},
        {"卖家备注", "100%", {}},
        {"商品信息", "A\\B", {"U"}},
        {"商品信息", "\\", {"U"}},
        {"综合查询", "_881", {"U"}},
    };
    // No answer is prepared: the log must still be empty at the end, which shows that none of
    // these values raised a dialog.
    DialogScript script;
    for (const auto& [field, value, expected] : cases) {
        query(field, value);
        EXPECT_EQ(tids(), expected) << qPrintable(field + ' ' + value);
    }
    // The all-field box builds its condition from the same kind of user text, so an apostrophe and
    // an underscore are tried there too.
    Form1->Edit22->SetText(QStringLiteral("O'Br"));
    click(Form1->SpeedButton67);
    EXPECT_EQ(tids(), QStringList({"O"}));
    Form1->Edit22->SetText(QStringLiteral("b_88"));
    click(Form1->SpeedButton67);
    EXPECT_EQ(tids(), QStringList({"U"}));
    EXPECT_TRUE(script.Log().empty()) << qPrintable(script.Texts().join(" | "));
}

// The letters W and T only label the orders; the digits after W are the weight. The expected tids
// are sorted as text, which puts W12 before W3.
TEST_F(ListTest, NumberFieldsCheckTheirValueAndCompareFirstRowsOnly)
{
    auto weighing = [](const QString& tid, double weight, double paid) {
        OrderLine line = order(tid);
        line.weight = weight;
        line.paid = paid;
        // With freight 10, the paid sums 120 and 160 fall between 100 and 200, and so do 110 and
        // 150 without it. The 商品总额 case therefore gives W0 and W7 whether freight is counted or
        // not.
        line.freight = 10;
        return line;
    };
    std::vector<OrderLine> heavyTail = orderOf(QStringLiteral("T"), 2, weighing(QStringLiteral("T"), 0, 0));
    // If further rows were compared, the search for 7 would list T beside W7.
    heavyTail[1].weight = 7;  // a further row: never compared
    openWith(concat({{weighing("W3", 3, 60), weighing("W7", 7, 160), weighing("W12", 12, 260), weighing("W0", 0, 120)},
                     heavyTail}));

    const std::vector<std::tuple<QString, QString, QStringList>> lists = {
        {"总重", ">5 并且 <10", {"W7"}},
        {"总重", "<5 或者 >10", {"T", "W0", "W12", "W3"}},
        {"总重", ">=3", {"W12", "W3", "W7"}},
        {"总重", "7", {"W7"}},
        {"总重", "0", {"T", "W0"}},
        {"总重", ">5并且<10", {"W7"}},
        {"商品总额", ">100 并且 <200", {"W0", "W7"}},
        {"商品总数", "1", {"T", "W0", "W12", "W3", "W7"}},
    };
    for (const auto& [field, value, expected] : lists) {
        query(field, value);
        EXPECT_EQ(tids(), expected) << qPrintable(field + ' ' + value);
    }
    // The last case listed all five orders: four single rows and the two of T.
    EXPECT_EQ(rows().size(), 6);  // T is listed whole
    query(QStringLiteral("总重"), QStringLiteral("7"));
    // The list of W7 alone is the known state that each refused value below must leave untouched.
    const QString listed = Form1->listSql;

    // Values that pass only once their operators are taken out would be SQL of the
    // seller's making: refused as well.
    for (const char* refused : {"1.5", "abc", "自定义", ">", "5 并且 6", "1 或者 1=1", ">1 或者 1=1", "12 34", "=>5",
                                ">1 并且 <5 并且 >2"}) {
        // A new script for each value, so Texts() holds the dialogs of this search alone and a
        // second message would fail the comparison. Among the values, "1.5" is no whole number,
        // "=>5" has its operator reversed, "5 并且 6" lacks operators, and the last joins three
        // comparisons where two are accepted.
        DialogScript script;
        script.Answer(IDOK);
        query(QStringLiteral("总重"), QString::fromUtf8(refused));
        EXPECT_EQ(script.Texts(), QStringList({"此项必须输入有效的数字！"})) << refused;
        EXPECT_EQ(Form1->listSql, listed);
        EXPECT_EQ(tids(), QStringList({"W7"}));
    }
}

TEST_F(ListTest, ARefusedSearchLeavesThePreviousListWorking)
{
    openWith({order(QStringLiteral("A")), order(QStringLiteral("B"))});
    query(QStringLiteral("收件人"), QStringLiteral("全部"));
    // Rows and statement are kept from a working list, because after the refusal both must be the
    // same again: a restored statement over an empty table would not be enough.
    const QStringList listed = rows();
    const QString statement = Form1->listSql;

    // A pattern longer than the database takes (60000 bytes): the statement is refused
    // when the list opens.
    DialogScript script;
    script.Answer(IDOK);
    // U+4E00 takes three bytes in UTF-8, so 20000 of them make the 60000 bytes.
    query(QStringLiteral("买家ID"), QString(20000, QChar(0x4E00)));
    // ASSERT, because the next line reads the first log entry, which must exist.
    ASSERT_EQ(script.Log().size(), 1u);
    EXPECT_EQ(script.Log()[0].kind, DialogKind::Exception);

    EXPECT_EQ(rows(), listed);
    EXPECT_EQ(Form1->listSql, statement);
    EXPECT_TRUE(Form1->ADOQuery1->Active());
    // A tick made now is stored.
    ASSERT_TRUE(Form1->MemTableEh1->Locate(QStringLiteral("tid"), QStringLiteral("B")));
    // The click works on the current row, which Locate has just set; rows() had left the table at
    // its end. storedGids then reads the database, so a tick that was only shown would fail.
    Form1->DBGridEh1->OnCellClick(Form1->DBGridEh1->Columns()->Items(0));
    EXPECT_EQ(storedGids(QStringLiteral("B")), QList<int>({1}));
}

// After 包含- or 不含- comes a list separated by full-width commas; a value without either is a single
// name. Names match as parts, so 内蒙古 finds 内蒙古自治区 and 杭州 finds 杭州市.
TEST_F(ListTest, ProvinceAndDistrictSelections)
{
    auto at = [](const QString& tid, const char* province, const char* city, const char* district) {
        OrderLine line = order(tid);
        line.province = QString::fromUtf8(province);
        line.city = QString::fromUtf8(city);
        line.district = QString::fromUtf8(district);
        return line;
    };
    // Provinces stand both in short form, 北京, and in full, 浙江省. HZ and NB share a province and
    // differ by city, so only a district selection can separate them.
    openWith({at("BJ", "北京", "北京市", "朝阳区"), at("SH", "上海", "上海市", "浦东新区"),
              at("HZ", "浙江省", "杭州市", "西湖区"), at("NB", "浙江省", "宁波市", "鄞州区"),
              at("NM", "内蒙古自治区", "呼和浩特市", "新城区"), at("XX", "", "", "")});

    // XX has no address parts (nor has any order a town): it matches no selection and
    // no exclusion leaves it out.
    const std::vector<std::tuple<QString, QString, QStringList>> cases = {
        {"到达省份", "包含-北京，上海", {"BJ", "SH"}},
        {"到达省份", "不含-北京，上海", {"HZ", "NB", "NM", "XX"}},
        {"到达省份", "内蒙古", {"NM"}},
        {"抵达区域", "包含-杭州，宁波", {"HZ", "NB"}},
        {"抵达区域", "杭州", {"HZ"}},
        {"抵达区域", "不含-杭州，北京", {"NB", "NM", "SH", "XX"}},
    };
    for (const auto& [field, value, expected] : cases) {
        query(field, value);
        EXPECT_EQ(tids(), expected) << qPrintable(field + ' ' + value);
    }
}

// The four orders fill different columns, so a search that looked in the wrong one would list the
// wrong tid. S3 is found by 邮政 although its message says 邮局寄, so that value stands for more than
// its own text. "sku-9" finds SKU-9, so case does not matter.
TEST_F(ListTest, FieldSearchesFindTheirColumn)
{
    // The change gets the line by reference, and its edits are made before the copy is returned.
    auto with = [](const QString& tid, auto change) {
        OrderLine line = order(tid);
        change(line);
        return line;
    };
    openWith({
        with("S1", [](OrderLine& o) { o.mobile = "13800001111"; o.phone = "0571-888"; o.waybill = "ZT900"; }),
        with("S2", [](OrderLine& o) { o.message = "请发EMS"; o.flag = 3; o.carrier = "圆通速递"; }),
        with("S3", [](OrderLine& o) { o.message = "邮局寄"; o.memo = "加急"; o.merchantCode = "SKU-9"; }),
        with("S4", [](OrderLine& o) { o.shop = "二店"; o.items = "帽子"; o.insurance = 2; }),
    });
    const std::vector<std::tuple<QString, QString, QStringList>> cases = {
        {"手机号", "0000", {"S1"}},
        {"电话", "0571", {"S1"}},
        {"快递单号", "空", {"S2", "S3", "S4"}},
        {"快递单号", "非空", {"S1"}},
        {"快递单号", "900", {"S1"}},
        {"快递类别", "圆通", {"S2"}},
        {"买家留言", "非空", {"S2", "S3"}},
        {"买家留言", "指定快递EMS", {"S2"}},
        {"买家留言", "邮政", {"S3"}},
        {"卖家备注", "加急", {"S3"}},
        {"商品信息", "帽", {"S4"}},
        {"商家编码", "sku-9", {"S3"}},
        {"运费险", ">1", {"S4"}},
        {"店铺", "二店", {"S4"}},
        {"旗帜", "绿旗", {}},  // typed, no value list open: compared with -1
    };
    for (const auto& [field, value, expected] : cases) {
        query(field, value);
        EXPECT_EQ(tids(), expected) << qPrintable(field + ' ' + value);
    }
    Form1->ComboBox6->SetText(QStringLiteral("旗帜"));
    // The value list depends on the field, so the field is set first. Once the list is open, the
    // same text that found nothing above finds S2: 绿旗 stands at index 3, counting 全部 as 0, and S2
    // has flag 3.
    Form1->ComboBox7DropDown(Form1->ComboBox7);
    query(QStringLiteral("旗帜"), QStringLiteral("绿旗"));
    EXPECT_EQ(tids(), QStringList({"S2"}));
}

// Shops and saved lists are stored before the program starts.
TEST_F(ListTest, ValueListsFollowTheChosenField)
{
    execSql(QStringLiteral("order.dba"), QStringLiteral("insert into tuser (用户名) values ('二店'), ('三店')"));
    const QString settings = file(QStringLiteral("zered.dba"));
    // The two 中通 entries must come out as a single 中通 and 圆通速递 as 圆通, while 邮政快递包裹 keeps its full
    // name.
    saveSettingsList(settings, QStringLiteral("sec"), {"中通快递", "中通热敏", "圆通速递", "邮政快递包裹"});
    saveSettingsList(settings, QStringLiteral("secm"), {QStringLiteral("包含-北京，上海")});
    openWith({});
    // A row other than the first, so that the last check notices a drop-down that moves this table
    // and does not put it back.
    Form1->ADOTable1->SetRecNo(2);

    const std::vector<std::pair<QString, QStringList>> lists = {
        {"快递单号", {"全部", "空", "非空"}},
        {"店铺", {"全部", "admin", "二店", "三店"}},
        {"快递类别", {"全部", "中通", "圆通", "邮政快递包裹"}},
        {"到达省份", {"全部", "包含-北京，上海", "自定义"}},
        {"旗帜", {"全部", "红旗", "黄旗", "绿旗", "蓝旗", "紫旗"}},
        {"总重", {"全部", "自定义"}},
        {"买家留言", {"全部", "非空", "指定快递"}},
        {"收件人", {"全部"}},
    };
    for (const auto& [field, expected] : lists) {
        Form1->ComboBox6->SetText(field);
        // The same box is filled eight times, so entries left from the field before would show up
        // in the comparison.
        Form1->ComboBox7DropDown(Form1->ComboBox7);
        QStringList items;
        for (int i = 0; i < Form1->ComboBox7->Items()->Count(); ++i) items << Form1->ComboBox7->Items()->Strings(i);
        EXPECT_EQ(items, expected) << qPrintable(field);
    }
    EXPECT_EQ(Form1->ADOTable1->RecNo(), 2);
}
