// The item-description step: every option of the settings page that shapes the text,
// the filter words and the short names of the goods catalogue.
#include "MergeFixture.h"
#include "SavedLists.h"
#include "TForm1.h"

namespace {
struct TextCase {
    const char* name;
    std::function<void(TForm1*)> options;
    QString head;      // the parcel's head row
    QString further;   // its second row
    QString single;    // a one-line order beside it
};

// A parcel of two lines (T恤 颜色：红 *2 with code SKU1, 裤子 XL *1 with SKU2), a single
// order, and the filter word 颜色： with its full-width colon.
std::vector<OrderLine> parcelAndSingle()
{
    OrderLine shirt = waitingLine("G1", "张三", "T恤", "颜色：红", 2);
    shirt.merchantCode = "SKU1";
    OrderLine trousers = waitingLine("G2", "张三", "裤子", "XL", 1);
    trousers.merchantCode = "SKU2";
    return {shirt, trousers, waitingLine("H", "李四", "帽子", "黑", 1)};
}

void tick(TCheckBox* box, bool on) { box->SetChecked(on); }
}

class ItemTextTest : public MergeTest, public ::testing::WithParamInterface<std::tuple<TextCase, MergeRunner>> {};

TEST_P(ItemTextTest, TheOptionsShapeTheTextOfEveryRow)
{
    const auto& [c, runner] = GetParam();
    saveSettingsList(file("zered.dba"), "secl2", {"颜色："});
    openWith(parcelAndSingle());
    c.options(Form1);

    runPass(runner);

    EXPECT_EQ(column("G1", "内件信息"), QStringList({c.head, c.further}));
    EXPECT_EQ(column("H", "内件信息"), QStringList({c.single}));
}

INSTANTIATE_TEST_SUITE_P(
    Options, ItemTextTest,
    ::testing::Combine(::testing::Values(
        // The colon is made half-width before the word is looked for, so the word no longer matches.
        TextCase{"Defaults", [](TForm1*) {}, "T恤 颜色:红 *2\r\n裤子 XL *1", "T恤 颜色:红 *2\r\n裤子 XL *1", "帽子 黑 *1"},
        TextCase{"Numbered", [](TForm1* f) { tick(f->CheckBox44, true); }, "(1)T恤 颜色:红 *2\r\n(2)裤子 XL *1",
                 "(1)T恤 颜色:红 *2\r\n(2)裤子 XL *1", "帽子 黑 *1"},
        TextCase{"TitleWithEtc", [](TForm1* f) { f->ComboBox12->SetItemIndex(2); }, "T恤等", "T恤 颜色:红 *2裤子 XL *1",
                 "帽子 黑 *1"},
        TextCase{"Semicolon", [](TForm1* f) { f->ComboBox12->SetItemIndex(1); }, "T恤 颜色:红 *2；裤子 XL *1",
                 "T恤 颜色:红 *2；裤子 XL *1", "帽子 黑 *1"},
        TextCase{"SeveralOff", [](TForm1* f) { tick(f->CheckBox45, false); f->ComboBox12->SetItemIndex(2); },
                 "T恤 颜色:红 *2 裤子 XL *1", "T恤 颜色:红 *2 裤子 XL *1", "帽子 黑 *1"},
        TextCase{"CodeWithoutVariantOrQuantity",
                 [](TForm1* f) {
                     tick(f->CheckBox42, true);
                     tick(f->CheckBox41, false);
                     tick(f->CheckBox43, false);
                 },
                 "T恤 SKU1\r\n裤子 SKU2", "T恤 SKU1\r\n裤子 SKU2", "帽子 "},
        TextCase{"NoTitle", [](TForm1* f) { tick(f->CheckBox40, false); }, " 颜色:红 *2\r\n XL *1",
                 " 颜色:红 *2\r\n XL *1", " 黑 *1"}),
        ::testing::Values(MergeRunner::UserInterface, MergeRunner::Worker)),
    [](const ::testing::TestParamInfo<std::tuple<TextCase, MergeRunner>>& info) {
        return std::string(std::get<0>(info.param).name) +
               (std::get<1>(info.param) == MergeRunner::Worker ? "OnTheWorker" : "OnTheUserInterface");
    });

TEST_F(MergeTest, FilterWordsAreRemovedFromTheStoredVariant)
{
    saveSettingsList(file("zered.dba"), "secl2", {"颜色:", "XL"});
    openWith(parcelAndSingle());

    runPass(MergeRunner::UserInterface);

    EXPECT_EQ(column("G1", "规格"), QStringList({"红", ""}));
    EXPECT_EQ(column("G1", "内件信息"), QStringList({"T恤 红 *2\r\n裤子  *1", "T恤 红 *2\r\n裤子  *1"}));
}

TEST_F(MergeTest, ShortNamesComeFromTheGoodsCatalogueByItemIdElseByTitle)
{
    OrderLine shirt = waitingLine("G1", "张三", "T恤", "红", 2);
    shirt.extra["num_iid"] = "1001";
    OrderLine unknownId = waitingLine("U", "王五", "裤子", "XL", 1);
    unknownId.extra["num_iid"] = "9999";
    execSql("backup.dba",
            "insert into jxc_citem (zid,品名,简称,type,modi) values ('1001','夏季T恤','短T',0,1),"
            "('','裤子','长裤',0,1),('','裤子','第二个',0,1),('','帽子','',0,1),('2002','袜子','短袜',1,1)");
    openWith({shirt, waitingLine("G2", "张三", "裤子", "XL", 1), waitingLine("H", "李四", "帽子", "黑", 1), unknownId});
    Form1->CheckBox84->SetChecked(true);

    runPass(MergeRunner::UserInterface);

    EXPECT_EQ(column("G1", "品名"), QStringList({"短T", "长裤"}));
    EXPECT_EQ(column("G1", "内件信息"), QStringList({"短T 红 *2\r\n长裤 XL *1", "短T 红 *2\r\n长裤 XL *1"}));
    // A catalogue row without a short name leaves the title; an item id not listed is
    // not looked up by title.
    EXPECT_EQ(column("H", "品名"), QStringList({"帽子"}));
    EXPECT_EQ(column("U", "品名"), QStringList({"裤子"}));
}
