// The wait windows: the progress box and the busy and notice box.
#include "AppFixture.h"
#include "TForm1.h"
#include "TForm14.h"
#include "TForm3.h"

namespace {
// The boxes beside the main window, whose button the progress box may run.
class WaitWindowsTest : public AppTest {
protected:
    // The base fixture is set up first and the main window made before the two boxes, so Form1 is
    // there for a test that hooks its button.
    void SetUp() override
    {
        AppTest::SetUp();
        createMainWindow();
        Application->CreateForm(Form14);
        Application->CreateForm(Form3);
    }
};
}

TEST_F(WaitWindowsTest, TheProgressBoxKeepsOnlyACaptionThatAsksForPatience)
{
    // Centred on a 1080 high screen, then raised by 100: a box 120 high would have its top at 480
    // - 100 = 380.
    EXPECT_EQ(Form14->Top(), (1080 - Form14->Height()) / 2 - 100);
    EXPECT_EQ(Form14->Label1->Caption(), "");

    // The first two captions contain 请耐心等待 and stay as they are; the third says 请稍等 and is
    // replaced whole by a stock text, not just trimmed.
    const std::pair<QString, QString> cases[] = {
        {"订单下载中，请耐心等待...", "订单下载中，请耐心等待..."},
        {"正在生成内件信息，请耐心等待...", "正在生成内件信息，请耐心等待..."},
        {"   订单处理中，请稍等...", "数据处理中，请稍等..."},
    };
    for (const auto& [caption, shown] : cases) {
        Form14->SetCaption(caption);
        // Stale text and a visible button are planted on the reused form, so the checks below
        // prove that showing it clears both.
        Form14->Label1->SetCaption("上一次的文字");
        Form14->Button1->Show();
        Form14->Show();
        EXPECT_EQ(Form14->Caption(), shown);
        EXPECT_EQ(Form14->Label1->Caption(), "");
        EXPECT_FALSE(Form14->Button1->Visible());
        EXPECT_EQ(Form14->Width(), 290);
        Form14->Hide();
    }
}

TEST_F(WaitWindowsTest, TheFinishedBoxFitsItsTextAndItsOkOpensTheAuthorisationWhenAsked)
{
    int authorisations = 0;
    // Takes the place of the button's own handler, so a click is only counted; it refers to a
    // local and must not run after this test.
    Form1->SpeedButton7->OnClick = [&](TObject*) { ++authorisations; };
    const QString texts[] = {"下载完成！", "店铺授权已过期，请重新获取授权后再下载订单，这段文字比窗口的设计宽度更宽"};
    for (const QString& text : texts) {
        Form14->Show();
        Form14->finishAsNotice(text);
        EXPECT_EQ(Form14->Caption(), "");
        // With a label 300 wide the box is 400 wide, its left edge at 760 and the button at 162.
        EXPECT_EQ(Form14->Width(), 100 + Form14->Label1->Width());
        EXPECT_EQ(Form14->Left(), (1920 - Form14->Width()) / 2);
        EXPECT_EQ(Form14->Button1->Left(), Form14->Width() / 2 - 38);
        EXPECT_TRUE(Form14->Button1->Visible());
        Form14->Button1->Click();
        EXPECT_FALSE(Form14->Visible());
    }
    // The label still holds the second text, so the box had to grow past 380. Two OK clicks gave
    // one authorisation, as only one text asks for it.
    EXPECT_GT(Form14->Label1->Width(), 280);
    EXPECT_EQ(authorisations, 1);
}

TEST_F(WaitWindowsTest, TheNoticeBoxClosesOnOkAndHidesItsButtonAgain)
{
    Form3->showNotice("密码已发送到您的邮箱！");
    EXPECT_TRUE(Form3->Visible());
    EXPECT_TRUE(Form3->Button1->Visible());
    Form3->Button1->Click();
    EXPECT_FALSE(Form3->Visible());
    EXPECT_FALSE(Form3->Button1->Visible());

    Form3->showBusy("正在备份数据...");
    EXPECT_EQ(Form3->Caption(), "正在备份数据...");
    EXPECT_FALSE(Form3->Button1->Visible());
}

// A title bar cuts a long caption off beside the frame's buttons: the busy and notice
// box shows its text whole in the window too, beside or above a whole OK button, and
// stays within the screen at 1366 x 768, 100 % and 150 %.
TEST_F(WaitWindowsTest, TheBusyAndNoticeBoxShowsItsWholeTextWithinTheScreen)
{
    // The second size is the first at 150 %: 1366 / 1.5 is about 910 and 768 / 1.5 is 512.
    for (const QSize screen : {QSize(1366, 768), QSize(910, 512)}) {
        SCOPED_TRACE(screen.width());
        Screen->SetSize(screen.width(), screen.height());
        for (const bool notice : {false, true}) {
            for (const QString& text : {QStringLiteral("正在做必要的下载更新，请耐心等待..."), QStringLiteral("已提交！"),
                                       QStringLiteral("密码已发送至您的电子邮箱someone.with.a.long.name@example.com！")}) {
                SCOPED_TRACE(text.toStdString());
                // A busy box has no OK to close it, so the one from the previous round is hidden
                // here.
                Form3->Hide();
                if (notice) Form3->showNotice(text);
                else Form3->showBusy(text);
                QWidget* window = Form3->Widget();
                const QRect body = window->rect();
                QWidget* label = Form3->Label1->Widget();
                EXPECT_EQ(Form3->Label1->Caption(), text);
                EXPECT_TRUE(label->isVisible());
                // The size hint is the width the text needs; a narrower label would cut it off.
                EXPECT_GE(label->width(), label->sizeHint().width());
                EXPECT_TRUE(body.contains(label->geometry()));
                EXPECT_EQ(Form3->Button1->Visible(), notice);
                if (notice) {
                    EXPECT_TRUE(body.contains(Form3->Button1->Widget()->geometry()));
                    EXPECT_FALSE(label->geometry().intersects(Form3->Button1->Widget()->geometry()));
                }
                // The frame geometry includes the title bar and is in screen coordinates, unlike
                // the body's, which start at the window's own corner.
                EXPECT_TRUE(QRect(QPoint(0, 0), screen).contains(window->frameGeometry()));
                if (notice) Form3->Button1->Click();
            }
        }
    }
    Form3->Hide();
}
