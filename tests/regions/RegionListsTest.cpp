// The editor's region boxes: the province picker opened from the province box, the
// clearing of what depends on a changed province or city, and the city and district
// lists read from the region table.
#include "EditorFixture.h"
#include "ExtCtrls.h"
#include "TForm10.h"
#include <QApplication>

namespace {

// Finds a label of the picker by its component name and runs its click handler, then lets queued
// events run so that the caller can check the boxes at once. A name that is missing or belongs to
// something other than a TLabel fails here instead of being called through a null pointer.
void clickRegion(const char* label)
{
    auto* region = dynamic_cast<TLabel*>(Form10->FindComponent(QString::fromLatin1(label)));
    ASSERT_NE(region, nullptr) << label;
    region->Click();
    QApplication::processEvents();
}

}  // namespace

class RegionListsTest : public EditorTest {
protected:
    // Dropping down the province box brings up Panel8 in place of the box's own list. The check
    // stops a picker that stayed hidden from showing up later as a puzzling failure of a label
    // click.
    void openPicker()
    {
        dropDown(Form10->ComboBox1);
        ASSERT_TRUE(Form10->Panel8->Visible());
    }
};

TEST_F(RegionListsTest, OpeningTheProvinceBoxShowsThePickerWithTheFocus)
{
    openOrderAt(QStringLiteral("江苏省"), QStringLiteral("南京市"), QStringLiteral("玄武区"));
    EXPECT_FALSE(Form10->Panel8->Visible());
    openPicker();
    EXPECT_EQ(Form10->Panel8->Top(), 125);
    EXPECT_EQ(Form10->Panel8->Left(), 5);
    EXPECT_TRUE(Form10->Panel8->Focused());
    EXPECT_EQ(Form10->pickerProvince, QStringLiteral("江苏省"));
    // The box's own list must not stay open beside the picker.
    EXPECT_FALSE(Form10->ComboBox1->DroppedDown());
}

TEST_F(RegionListsTest, ARegionLabelSetsTheBoxesAndLeavingThePickerClearsWhatDependsOnIt)
{
    // One label click on a stored region and the texts expected after it. changed tells whether
    // the click gives another province than before. If not, as with Label56 on 浙江省, the texts,
    // both lists and the dirty flag must stay as they were.
    struct Case {
        const char* label;
        const char* province, *city, *district;      // before the click
        const char* newProvince, *newCity, *newDistrict;
        bool changed;
    };
    // The municipalities set two boxes: Label45 puts 北京市 into province and city alike. The other
    // provinces leave the city empty for the user to choose. Names need not end in 省 or 市: Label38
    // gives 广西壮族自治区, and Label66 and Label68 give the bare 香港 and 台湾.
    const Case cases[] = {
        {"Label45", "", "", "", "北京市", "北京市", "", true},
        {"Label31", "北京市", "北京市", "东城区", "上海市", "上海市", "", true},
        {"Label56", "江苏省", "南京市", "玄武区", "浙江省", "", "", true},
        {"Label38", "江苏省", "南京市", "玄武区", "广西壮族自治区", "", "", true},
        {"Label56", "浙江省", "杭州市", "西湖区", "浙江省", "杭州市", "西湖区", false},
        {"Label66", "广东省", "深圳市", "南山区", "香港", "", "", true},
        {"Label68", "", "", "", "台湾", "", "", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label + std::string(" from ") + c.province);
        openOrderAt(QString::fromUtf8(c.province), QString::fromUtf8(c.city), QString::fromUtf8(c.district));
        // Lists left from the drop-downs: a province change must empty them.
        const int cities = Form10->ComboBox2->Items()->Count();
        // Both counts are taken before the click, so the unchanged case can be compared with what
        // the lists really held.
        const int districts = Form10->ComboBox3->Items()->Count();
        openPicker();
        clickRegion(c.label);
        EXPECT_FALSE(Form10->Panel8->Visible());
        EXPECT_EQ(Form10->ComboBox1->Text(), QString::fromUtf8(c.newProvince));
        EXPECT_EQ(Form10->ComboBox2->Text(), QString::fromUtf8(c.newCity));
        EXPECT_EQ(Form10->ComboBox3->Text(), QString::fromUtf8(c.newDistrict));
        // Opening the order and the picker must not count as an edit; the flag goes up only
        // through a click that changes the province.
        EXPECT_EQ(Form10->editDirty, c.changed ? 1 : 0);
        EXPECT_EQ(Form10->ComboBox2->Items()->Count(), c.changed ? 0 : cities);
        EXPECT_EQ(Form10->ComboBox3->Items()->Count(), c.changed ? 0 : districts);
    }
}

TEST_F(RegionListsTest, ClosingThePickerWithoutAChoiceChangesNothing)
{
    openOrderAt(QStringLiteral("江苏省"), QStringLiteral("南京市"), QStringLiteral("玄武区"));
    const int cities = Form10->ComboBox2->Items()->Count();
    // With an empty list the comparison of counts further down would prove nothing.
    ASSERT_GT(cities, 0);
    openPicker();
    Form10->SpeedButton25->Click();
    QApplication::processEvents();
    EXPECT_FALSE(Form10->Panel8->Visible());
    EXPECT_EQ(Form10->ComboBox1->Text(), QStringLiteral("江苏省"));
    EXPECT_EQ(Form10->ComboBox2->Text(), QStringLiteral("南京市"));
    EXPECT_EQ(Form10->ComboBox3->Text(), QStringLiteral("玄武区"));
    EXPECT_EQ(Form10->ComboBox2->Items()->Count(), cities);
    EXPECT_EQ(Form10->editDirty, 0);
}

TEST_F(RegionListsTest, PickingAProvinceFillsTheCityListAndACityTheDistrictList)
{
    openPicker();
    clickRegion("Label56");  // 浙江
    dropDown(Form10->ComboBox2);
    QStringList cities = items(Form10->ComboBox2);
    EXPECT_EQ(cities.size(), 11);
    EXPECT_TRUE(cities.contains(QStringLiteral("杭州市")));
    EXPECT_TRUE(cities.contains(QStringLiteral("宁波市")));

    // A list that holds entries drops down as it is, without reading the table again.
    execSql("order.dba", "insert into code (省份, 城市, 地区, 代码, 邮编) values ('浙江省', '新城市', '新区', '339901', '')");
    // Only the text is emptied here, the entries stay. 新城市 was added to the table after the list
    // was filled, so its absence shows that the table was not read a second time.
    Form10->ComboBox2->SetText(QString());
    dropDown(Form10->ComboBox2);
    EXPECT_EQ(items(Form10->ComboBox2), cities);

    // Choosing a city clears the district and the district list.
    openOrderAt(QStringLiteral("浙江省"), QStringLiteral("宁波市"), QStringLiteral("海曙区"));
    ASSERT_GT(Form10->ComboBox3->Items()->Count(), 0);
    // pick needs an entry number; looking it up by name keeps the test independent of the city's
    // place in the list.
    pick(Form10->ComboBox2, int(items(Form10->ComboBox2).indexOf(QStringLiteral("杭州市"))));
    EXPECT_EQ(Form10->ComboBox2->Text(), QStringLiteral("杭州市"));
    EXPECT_EQ(Form10->ComboBox3->Text(), QString());
    EXPECT_EQ(Form10->ComboBox3->Items()->Count(), 0);
    EXPECT_EQ(Form10->editDirty, 1);

    dropDown(Form10->ComboBox3);
    const QStringList districts = items(Form10->ComboBox3);
    // The size must hold before going on, because last() may not be called on an empty list.
    ASSERT_EQ(districts.size(), 13);
    EXPECT_EQ(districts.mid(0, 3), (QStringList{"上城区", "拱墅区", "西湖区"}));  // in region-code order
    EXPECT_EQ(districts.last(), QStringLiteral("建德市"));

    // A new province empties both lists; the next drop-down reads the new province's cities.
    openPicker();
    clickRegion("Label51");  // 江苏
    EXPECT_EQ(Form10->ComboBox2->Items()->Count(), 0);
    EXPECT_EQ(Form10->ComboBox3->Items()->Count(), 0);
    dropDown(Form10->ComboBox2);
    cities = items(Form10->ComboBox2);
    EXPECT_TRUE(cities.contains(QStringLiteral("南京市")));
    EXPECT_FALSE(cities.contains(QStringLiteral("杭州市")));
}

TEST_F(RegionListsTest, AnOrderOpenedAfterAnotherListsTheCitiesAndDistrictsOfItsOwnRegion)
{
    openOrderAt(QStringLiteral("浙江省"), QStringLiteral("杭州市"), QStringLiteral("西湖区"));
    // The first order has to leave 浙江 cities in the list, or the checks on the second order could
    // not show stale entries.
    ASSERT_TRUE(items(Form10->ComboBox2).contains(QStringLiteral("杭州市")));

    // openOrderAt drops both lists down once the order is loaded, and a list that still holds
    // entries is not read again. The right cities can therefore appear only if opening the order
    // emptied what the first one left.
    openOrderAt(QStringLiteral("江苏省"), QStringLiteral("南京市"), QStringLiteral("玄武区"));

    EXPECT_EQ(Form10->ComboBox1->Text(), QStringLiteral("江苏省"));
    EXPECT_EQ(Form10->ComboBox2->Text(), QStringLiteral("南京市"));
    EXPECT_EQ(Form10->ComboBox3->Text(), QStringLiteral("玄武区"));
    EXPECT_TRUE(items(Form10->ComboBox2).contains(QStringLiteral("南京市")));
    EXPECT_FALSE(items(Form10->ComboBox2).contains(QStringLiteral("杭州市")));
    EXPECT_TRUE(items(Form10->ComboBox3).contains(QStringLiteral("玄武区")));
}

TEST_F(RegionListsTest, HongKongListsTheCitiesStoredUnderItsBareName)
{
    openPicker();
    clickRegion("Label66");
    dropDown(Form10->ComboBox2);
    QStringList cities = items(Form10->ComboBox2);
    // Sorted, so that the check does not depend on the order in which the table gives the cities.
    cities.sort();
    EXPECT_EQ(cities, (QStringList{"九龙", "新界", "香港岛"}));
}

TEST_F(RegionListsTest, RegionNamesWithAnApostropheAreLookedUpAsTyped)
{
    // The doubled apostrophes are SQL escapes: the table holds O'Neill省 and St John's市. A lookup
    // that pasted the typed name into its statement unescaped would end the string at the
    // apostrophe.
    execSql("order.dba",
            "insert into code (省份, 城市, 地区, 代码, 邮编) values"
            " ('O''Neill省', 'St John''s市', 'Harbour''s End', '990101', ''),"
            " ('O''Neill省', 'St John''s市', '东区', '990102', '')");
    Form10->ComboBox1->SetText(QStringLiteral("O'Neill省"));
    dropDown(Form10->ComboBox2);
    // The two rows share one city, which must be listed once.
    EXPECT_EQ(items(Form10->ComboBox2), QStringList{QStringLiteral("St John's市")});
    pick(Form10->ComboBox2, 0);
    dropDown(Form10->ComboBox3);
    EXPECT_EQ(items(Form10->ComboBox3), (QStringList{"Harbour's End", "东区"}));
    // A lookup that failed with a message box would have left its text in the log.
    EXPECT_TRUE(script.Log().empty());
}

TEST_F(RegionListsTest, TypingClearsWhatDependsOnTheTypedBoxAtEveryKey)
{
    struct Case {
        const char* province;
        const char* typed;
        const char* city;  // left after typing
    };
    const Case cases[] = {
        {"北京", "市", "北京市"},  // a municipality is its own city and keeps it
        {"浙江", "省", ""},
        {"", "x", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.province);
        // Each case starts from the same city and district, even under 浙江, so what is left
        // afterwards depends on the typed province alone. The key is appended: 北京 and 市 make 北京市,
        // equal to the city, which stays; 浙江 and 省 make 浙江省, and the city goes.
        openOrderAt(QString::fromUtf8(c.province), QStringLiteral("北京市"), QStringLiteral("东城区"));
        type(Form10->ComboBox1, QString::fromUtf8(c.typed));
        EXPECT_EQ(Form10->ComboBox2->Text(), QString::fromUtf8(c.city));
        EXPECT_EQ(Form10->ComboBox3->Text(), QString());
        EXPECT_EQ(Form10->ComboBox2->Items()->Count(), 0);
        EXPECT_EQ(Form10->ComboBox3->Items()->Count(), 0);
        EXPECT_EQ(Form10->editDirty, 1);
    }

    openOrderAt(QStringLiteral("浙江省"), QStringLiteral("杭州市"), QStringLiteral("西湖区"));
    // Typing a city clears downwards only. The district and its list go, while the province and
    // the city list, which depends on the province, keep their contents.
    const int cities = Form10->ComboBox2->Items()->Count();
    ASSERT_GT(Form10->ComboBox3->Items()->Count(), 0);
    type(Form10->ComboBox2, QStringLiteral("x"));
    EXPECT_EQ(Form10->ComboBox1->Text(), QStringLiteral("浙江省"));
    EXPECT_EQ(Form10->ComboBox3->Text(), QString());
    EXPECT_EQ(Form10->ComboBox2->Items()->Count(), cities);
    EXPECT_EQ(Form10->ComboBox3->Items()->Count(), 0);
    EXPECT_EQ(Form10->editDirty, 1);

    openOrderAt(QStringLiteral("浙江省"), QStringLiteral("杭州市"), QStringLiteral("西湖区"));
    // Nothing depends on the district, so the key just joins the text and marks the order as
    // edited.
    type(Form10->ComboBox3, QStringLiteral("x"));
    EXPECT_EQ(Form10->ComboBox3->Text(), QStringLiteral("西湖区x"));
    EXPECT_EQ(Form10->editDirty, 1);
}
