// The settings file zered.dba: defaults, what the windows show of it, and the
// write-back at close.
#include "AppFixture.h"
#include "Program.h"
#include "TForm1.h"
#include "TForm18.h"
#include "TForm2.h"
#include "TForm20.h"
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTest>

namespace {
// The close query is a dialog, so its Yes has to be queued before Close() raises it. A test that
// expects a further dialog at close must queue its own answers instead of calling this.
void closeProgram(DialogScript& script)
{
    script.Answer(IDYES);
    Form1->Close();
}
}

TEST_F(AppTest, AFreshSettingsFileGivesTheDefaultsAndIsWrittenBackInOrder)
{
    DialogScript script;
    answerLogin(script);
    startProgram();

    EXPECT_EQ(Form1->Edit20->Text(), "1");
    EXPECT_EQ(Form1->sortAscending, 0);
    EXPECT_TRUE(Form1->CheckBox47->Checked());
    EXPECT_FALSE(Form1->CheckBox48->Checked());
    EXPECT_EQ(Form1->RadioGroup1->ItemIndex(), 0);
    // The seven boxes are compared as one list, so a failure shows the whole pattern. The order
    // follows the stored options: the first six are item1 to item6, while CheckBox84 is item8,
    // because item7 holds the choice of ComboBox12.
    const bool itemText[] = {Form1->CheckBox40->Checked(), Form1->CheckBox41->Checked(), Form1->CheckBox42->Checked(),
                             Form1->CheckBox43->Checked(), Form1->CheckBox44->Checked(), Form1->CheckBox45->Checked(),
                             Form1->CheckBox84->Checked()};
    EXPECT_EQ(std::vector<bool>(std::begin(itemText), std::end(itemText)),
              (std::vector<bool>{true, true, false, true, false, true, false}));
    EXPECT_EQ(Form1->ComboBox12->ItemIndex(), 0);
    EXPECT_EQ(Form1->pasteFormat, 1);
    EXPECT_EQ(Form1->clearPasteAfterAdd, 1);
    EXPECT_EQ(Form2->UpDown1->Position(), 5);
    // With nothing stored the first import kind is checked, yet icsv goes back to the file as 0,
    // not 1.
    EXPECT_TRUE(Form18->RadioButton1->Checked());
    EXPECT_EQ(Form20->RadioGroup1->ItemIndex(), 0);

    QStringList columnWidths;  // every column's current width follows the row height
    // The widths are read from the live grid, before the close, so the expected text does not
    // depend on fixed pixel numbers.
    for (int i = 0; i < Form1->DBGridEh1->Columns()->Count(); ++i)
        columnWidths << QStringLiteral("col%1=%2").arg(i).arg(Form1->DBGridEh1->Columns()->Items(i)->Width());
    // Without this guard a grid with no columns would let the comparison below pass with no width
    // line checked.
    ASSERT_FALSE(columnWidths.isEmpty());
    closeProgram(script);

    // The whole file is compared line by line, so a missing, extra or moved line fails too. Only
    // radiog appears under [secna] here: the item text options are absent after a run that changed
    // none of them.
    const QStringList expected = QStringList{
        // The installation's strip of common templates; reg is written at every start.
        "[sec]", "count=6", "item0=中通快递", "item1=圆通速递", "item2=申通快递", "item3=韵达快递", "item4=中通热敏",
        "item5=圆通热敏", "reg=1",
        "[secna]", "radiog=1",
        "[secm]", "count=0", "days=1",
        "[secms]", "count=0",
        "[pacid]", "upd=5", "icsv=0", "f10rd=1", "f10ck2=0", "f10ck3=1", "f10m1=0", "f2ck2=0", "tmod=0", "f20rd=0",
        "jid=1",
        "[grid]", "rowheight=39"} + columnWidths;
    EXPECT_EQ(settingsLines(), expected);
}

TEST_F(AppTest, AStoredSecondDownloadModeShowsAsTheThirdAndIsWrittenBackSo)
{
    writeSettings("[secna]\nradiog=2\n");
    execSql("order.dba", "update tuser set ver=1");  // the interface modes need the second relay base
    DialogScript script;
    answerLogin(script);
    startProgram();

    EXPECT_EQ(Form1->RadioGroup1->ItemIndex(), 2);  // 极速接口
    closeProgram(script);
    // The file holds the index plus one: index 2 gives radiog=3, just as index 0 gives radiog=1 in
    // a fresh file. The stored 2 is the exception, since it loads as index 2 and not 1.
    EXPECT_TRUE(settingsLines().contains("radiog=3"));
}

TEST_F(AppTest, AShorterListKeepsItsStaleEntriesBeyondTheCount)
{
    writeSettings("[sec]\ncount=5\nitem0=中通快递\nitem1=圆通速递\nitem2=申通快递\nitem3=韵达快递\nitem4=EMS\n");
    DialogScript script;
    answerLogin(script);
    startProgram();
    ASSERT_EQ(Form1->TabControl1->Tabs()->Count(), 5);
    EXPECT_EQ(Form1->TabControl3->Tabs()->Text(), Form1->TabControl1->Tabs()->Text());

    // The higher index goes first. Deleting tab 1 first would move EMS from 4 to 3 and leave no
    // tab 4 to delete.
    Form1->TabControl1->Tabs()->Delete(4);
    Form1->TabControl1->Tabs()->Delete(1);
    closeProgram(script);

    // The three remaining tabs overwrite item0 to item2 and nothing clears the rest, so 韵达快递
    // stands in both item2 and item3. A reader of the list must therefore stop at count.
    const QStringList lines = settingsLines();
    EXPECT_TRUE(lines.contains("count=3"));
    EXPECT_TRUE(lines.contains("item1=申通快递"));
    EXPECT_TRUE(lines.contains("item2=韵达快递"));
    EXPECT_TRUE(lines.contains("item3=韵达快递"));  // stale, beyond the count
    EXPECT_TRUE(lines.contains("item4=EMS"));
}

TEST_F(AppTest, RetentionDaysAreShownAsStoredAndTheArrowsStayWithinOneAndAYear)
{
    // 900 lies beyond the 365 the arrows stop at, which shows that the limit belongs to the arrows
    // and not to loading.
    writeSettings("[secm]\ndays=900\n");
    DialogScript script;
    answerLogin(script);
    startProgram();
    EXPECT_EQ(Form1->Edit20->Text(), "900");

    struct Case {
        const char* before;
        TUpDownDirection arrow;
        const char* after;
    };
    // Each end is tried at the limit and one step inside it: 364 goes up to 365, and 365 stays
    // there.
    const Case cases[] = {{"365", updUp, "365"}, {"364", updUp, "365"}, {"1", updDown, "1"},
                          {"2", updDown, "1"},   {"30", updDown, "29"}, {"30", updUp, "31"}};
    for (const Case& c : cases) {
        Form1->Edit20->SetText(c.before);
        bool allow = true;
        // The handler is called directly with 0 as the new position, yet "30" with updUp must give
        // 31, so the step has to be counted from the text in Edit20.
        Form1->UpDown1->OnChangingEx(Form1->UpDown1, allow, 0, c.arrow);
        EXPECT_EQ(Form1->Edit20->Text(), c.after) << c.before;
    }

    Form1->Edit20->SetText("两天");  // not a number: the stored days stay
    closeProgram(script);
    // The last case left 31 in the box, so this also shows that arrow steps do not reach the file
    // before the close.
    EXPECT_TRUE(settingsLines().contains("days=900"));
}

TEST_F(AppTest, TypedRetentionDaysAreWrittenBackAsTyped)
{
    DialogScript script;
    answerLogin(script);
    startProgram();
    // 400 is above the arrows' limit but is still a valid number of days when typed.
    Form1->Edit20->SetText("400");
    closeProgram(script);
    EXPECT_TRUE(settingsLines().contains("days=400"));
}

// Printed orders leave the order database at the first start after the days kept; no
// number of days, however long, may take away an order printed minutes ago.
struct Retention {
    const char* days;
    // In tid order, as the query sorts them: old, recent, year.
    QStringList kept;
};

class RetentionTest : public AppTest, public ::testing::WithParamInterface<Retention> {};

TEST_P(RetentionTest, TheStartUpPurgeTakesOnlyOrdersPrintedBeforeTheDaysKept)
{
    const QDateTime now = QDateTime::currentDateTime();
    // All three print times count back from the same moment; 24 * 300 hours is 300 days ago.
    const auto printed = [&](qint64 hoursAgo) {
        return now.addSecs(-hoursAgo * 3600).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    };
    // The orders must be in the database before the start, because the purge runs during it. Both
    // outb values used here, 1 and 2, are open to the purge.
    execSql("order.dba", QStringLiteral("insert into shou (tid, outb, printime) values ('recent', 1, '%1'), "
                                        "('year', 2, '%2'), ('old', 2, '%3')")
                             .arg(printed(0), printed(24 * 300), printed(24 * 5000)));
    writeSettings(QStringLiteral("[secm]\ndays=%1\n").arg(GetParam().days));
    DialogScript script;
    answerLogin(script);
    startProgram();
    EXPECT_EQ(queryColumn("order.dba", "select tid from shou order by tid"), GetParam().kept);
}

// One day keeps only the order just printed; 400 days also keep the one 300 days old but not the
// one 5000 days old. 99999999 days reach back far beyond year 1, and 2147483647 is the largest
// 32-bit int, so date arithmetic that wraps or turns invalid would show up as lost orders.
INSTANTIATE_TEST_SUITE_P(Days, RetentionTest,
                         ::testing::Values(Retention{"1", {"recent"}}, Retention{"400", {"recent", "year"}},
                                           Retention{"99999999", {"old", "recent", "year"}},
                                           Retention{"2147483647", {"old", "recent", "year"}}),
                         [](const auto& info) { return std::string("Days") + info.param.days; });

// A negative number of days is refused like any text that is no number of days.
TEST_F(AppTest, NegativeRetentionDaysKeepTheDaysStoredBefore)
{
    // 30 differs from the default of 1, so falling back to the default would not pass for keeping
    // the stored days.
    writeSettings("[secm]\ndays=30\n");
    DialogScript script;
    answerLogin(script);
    startProgram();
    Form1->Edit20->SetText("-5");
    closeProgram(script);
    EXPECT_TRUE(settingsLines().contains("days=30"));
}

TEST_F(AppTest, ChangedItemTextOptionsAreWrittenBackAtClose)
{
    // item3 is off by default, so the checked box below proves that the stored value was read.
    writeSettings("[secna]\nitem3=1\n");
    DialogScript script;
    answerLogin(script);
    startProgram();
    ASSERT_TRUE(Form1->CheckBox42->Checked());

    Form1->CheckBox41->SetChecked(false);
    QTest::keyClick(Form1->ComboBox12->Widget(), Qt::Key_Down);   // the seller picks 后面加；
    ASSERT_EQ(Form1->ComboBox12->ItemIndex(), 1);
    closeProgram(script);

    const QStringList lines = settingsLines();
    // All eight options are written, although the file held only item3. item2=0 is the box cleared
    // above and item7=1 the index picked in ComboBox12; the others keep their defaults or, for
    // item3, the stored value.
    for (const char* option : {"item1=1", "item2=0", "item3=1", "item4=1", "item5=0", "item6=1", "item7=1", "item8=0"})
        EXPECT_TRUE(lines.contains(option)) << option;
}

TEST_F(AppTest, TheImportKindComesBackFromTheImportWindowsChoice)
{
    writeSettings("[pacid]\nicsv=4\n");
    DialogScript script;
    answerLogin(script);
    startProgram();
    EXPECT_TRUE(Form18->RadioButton4->Checked());

    Form18->RadioButton3->SetChecked(true);
    closeProgram(script);
    EXPECT_TRUE(settingsLines().contains("icsv=3"));
}

TEST_F(AppTest, ASettingsFileThatCannotBeWrittenKeepsNeitherTheStartNorTheEndFromRunning)
{
    // The file has to go first, since mkpath cannot make a directory where a file of that name
    // exists.
    QFile::remove(file("zered.dba"));
    ASSERT_TRUE(QDir().mkpath(file("zered.dba")));  // neither read nor replaced, even by the super-user
    QString lastCreated;
    // Each new window overwrites the name, so after the start it holds the last one made and shows
    // how far the start got.
    setWindowCreatedHook([&](TForm* form) { lastCreated = form->Name(); });
    DialogScript script;
    answerLogin(script);

    startProgram();

    EXPECT_EQ(lastCreated, "Form31");
    EXPECT_EQ(Form1->Edit20->Text(), "1");
    // Two answers in the order of the dialogs: Yes to the close query, then OK to the message
    // about the failed write.
    script.Answer(IDYES).Answer(IDOK);
    Form1->Close();
    EXPECT_TRUE(Application->Terminated());
    ASSERT_EQ(script.Log().size(), 3u);  // the login, the close query, then the failure
    EXPECT_TRUE(script.Log()[2].text.contains("zered.dba"));
}
