// The ship-now prompt after printing: its box and the settings box 打印后提示发货 show
// each other's opposite and are both stored; 是 opens the ship window on the printed orders.
#include "ShipmentFixture.h"
#include "TForm1.h"
#include "TForm11.h"
#include "TForm28.h"
#include "TForm5.h"
#include "TForm29.h"

// Each box is set in turn, because a link that works one way only would pass half of this test.
TEST_F(ShipmentTest, ThePromptsBoxAndTheSettingsBoxMirrorEachOtherAndAreStored)
{
    // The two keys start as opposites, 1 and 0, so the asserts after start() find the pair already
    // in its mirrored state.
    writeSettings(QStringLiteral("[pacid]\nf1ck48=1\nf29ck1=0\n"));
    start({order("T1", "N1")});
    ASSERT_TRUE(Form1->CheckBox48->Checked());
    ASSERT_FALSE(Form29->CheckBox1->Checked());

    Form29->CheckBox1->SetChecked(true);
    EXPECT_FALSE(Form1->CheckBox48->Checked());
    EXPECT_TRUE(settingsLines().contains("f29ck1=1"));
    EXPECT_TRUE(settingsLines().contains("f1ck48=0"));

    Form1->CheckBox48->SetChecked(true);
    EXPECT_FALSE(Form29->CheckBox1->Checked());
    EXPECT_TRUE(settingsLines().contains("f29ck1=0"));
    EXPECT_TRUE(settingsLines().contains("f1ck48=1"));
}

TEST_F(ShipmentTest, YesOnThePromptOpensTheShipWindowOnThePrintedOrder)
{
    OrderLine printed = order("T2", "N2");
    printed.printed = true;
    start({order("T1", "N1"), printed});
    // T2 is ticked as well as current, while T1 is neither, so shipping T1 would show up in
    // shippedTids().
    tickOrders("tid='T2'");
    Form1->MemTableEh1->Locate("tid", "T2");
    Form1->ADOQuery1->Locate("tid", "T2");
    Form29->SetTag(1);
    Form29->BitBtn2->Click();

    EXPECT_EQ(Form1->TabControl2->TabIndex(), 2);
    EXPECT_EQ(Form1->MemTableEh1->FieldByName("tid")->AsString(), "T2");
    ASSERT_TRUE(Form11->Visible());

    // An empty answer refuses no order, so T2 must end up shipped.
    relay.answer("/send.jsp", FakeAnswer::gbk(QString()));
    script.Answer(IDOK);
    // The click starts the run and the loop below takes its ticks by hand, until the handler
    // switches the timer off.
    Form11->SpeedButton5->Click();
    while (Form11->Timer1->Enabled()) Form11->Timer1Timer(Form11->Timer1);
    EXPECT_EQ(shippedTids(), QStringList{"T2"});
    EXPECT_EQ(script.Texts(), QStringList{"发货成功！"});
}

TEST_F(ShipmentTest, TheNumberChooserHandsItsChoiceToThePrintDialogOrClosesWithoutPrinting)
{
    start({order("T1", "7001 7002")});
    QStringList handed;
    for (int entry : {0, 2}) {
        // The blanks at both ends must not become entries: with an empty entry after 全部, entry 2
        // would be 7001 instead of 7002.
        Form28->offer(QStringLiteral(" 7001 7002 "));
        EXPECT_EQ(Form28->ComboBox1->Text(), "全部");
        Form28->ComboBox1->SetItemIndex(entry);
        // This runs while the dialog is open; a "?" in the list would mean that some form other
        // than Form5 came up.
        script.Modal([&](TForm* f) { handed << (f == Form5 ? Form5->parcelNumber : QStringLiteral("?")); });
        Form28->BitBtn2->Click();
    }
    EXPECT_EQ(handed, (QStringList{"nall", "7002"}));
    for (TControl* close : std::initializer_list<TControl*>{Form28->SpeedButton4, Form28->BitBtn3}) {
        Form28->Show();
        close->Click();
        EXPECT_FALSE(Form28->Visible());
    }
    EXPECT_EQ(script.Pending(), 0);
}
