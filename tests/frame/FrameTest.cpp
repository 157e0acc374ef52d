// The top bar: pages, the white mark, the settings page's rights test, the offer to
// save sender or goods data on the way back to the orders page; and the resize layout.
#include "AppFixture.h"
#include "IniFiles.h"
#include "Reach.h"
#include "TForm1.h"
#include "TWebBrowser.h"
#include "Typing.h"
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QHelpEvent>
#include <QToolTip>

namespace {
struct TopBarButton {
    TSpeedButton* button;
    TImage* picture;
};

QList<TopBarButton> topBar()
{
    return {{Form1->SpeedButton1, Form1->Image1},  {Form1->SpeedButton2, Form1->Image2},
            {Form1->SpeedButton3, Form1->Image3},  {Form1->SpeedButton44, Form1->Image4},
            {Form1->SpeedButton21, Form1->Image5}, {Form1->SpeedButton26, Form1->Image6}};
}

bool marked(TImage* picture)
{
    const QImage& image = picture->Picture()->Bitmap()->image();
    return image.pixelColor(51, 28) == Qt::white && image.pixelColor(124, 29) == Qt::white;
}

// The buttons that carry Tag 1, and the pictures that carry the mark.
QStringList selectedButtons()
{
    QStringList names;
    for (const TopBarButton& b : topBar())
        if (b.button->Tag() == 1) names << b.button->Name();
    return names;
}

QStringList markedPictures()
{
    QStringList names;
    for (const TopBarButton& b : topBar())
        if (marked(b.picture)) names << b.picture->Name();
    return names;
}

}

class FrameTest : public AppTest {
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        // The main account, who may change the settings, and a clerk, who may not.
        execSql("order.dba", "insert into userid (user,pass,odedit,mbedit,sysedit,useredit,bz,\"index\") values "
                             "('boss','135790',-1,-1,-1,-1,1,1), ('clerk','135790',-1,-1,0,0,0,2)");
        beforeStart();
        logInAs(script, loginUser(), "135790");
        startProgram();
        script.ClearLog();
        Form1->SetWindowState(wsNormal);
    }
    void TearDown() override
    {
        senderChanged = 0;
        goodsChanged = 0;
        AppTest::TearDown();
    }
    virtual QString loginUser() const { return QStringLiteral("boss"); }
    // Runs on the program folder before the program starts.
    virtual void beforeStart() {}

    DialogScript script;
};

TEST_F(FrameTest, EachPageButtonMovesTheMarkAndShowsItsPage)
{
    EXPECT_EQ(selectedButtons(), QStringList{"SpeedButton1"});
    EXPECT_EQ(markedPictures(), QStringList{"Image1"});

    const struct {
        TSpeedButton* button;
        int page;
        const char* picture;
    } clicks[] = {{Form1->SpeedButton3, 1, "Image3"},
                  {Form1->SpeedButton44, 3, "Image4"},
                  {Form1->SpeedButton21, 4, "Image5"},
                  {Form1->SpeedButton2, 2, "Image2"},
                  {Form1->SpeedButton1, 0, "Image1"},
                  {Form1->SpeedButton1, 0, "Image1"},
                  {Form1->SpeedButton2, 2, "Image2"}};
    for (const auto& click : clicks) {
        click.button->Click();
        SCOPED_TRACE(qPrintable(click.button->Name()));
        EXPECT_EQ(Form1->PageControl1->ActivePageIndex(), click.page);
        EXPECT_EQ(selectedButtons(), QStringList{click.button->Name()});
        EXPECT_EQ(markedPictures(), QStringList{click.picture});
    }
    EXPECT_TRUE(script.Log().empty());
}

// A clerk, without the settings right.
class ClerkFrameTest : public FrameTest {
protected:
    QString loginUser() const override { return QStringLiteral("clerk"); }
};

TEST_F(ClerkFrameTest, TheSettingsPageNeedsTheSettingsRight)
{
    Form1->SpeedButton3->Click();
    script.Answer(IDOK);

    Form1->SpeedButton2->Click();

    EXPECT_EQ(script.Texts(), QStringList{"无此权限，请用主账号登录！"});
    EXPECT_EQ(Form1->PageControl1->ActivePageIndex(), 1);
    EXPECT_EQ(selectedButtons(), QStringList{"SpeedButton3"});
    EXPECT_EQ(markedPictures(), QStringList{"Image3"});
    EXPECT_FALSE(Form1->MemTableEh2->Active());
    EXPECT_EQ(goodsChanged, 0);
}

namespace {
// The seller's edits on the settings page: the sender's name typed, a goods row added.
void typeSenderName(const QString& name)
{
    Form1->Edit1->SetText(QString());
    typeInto(Form1->Edit1->Widget(), name);
}

void addGoods(const QString& name)
{
    Form1->SpeedButton64->Click();
    Form1->MemTableEh2->FieldByName(QStringLiteral("品名"))->SetAsString(name);
}
}

TEST_F(FrameTest, TheSettingsPageOpensTheGoodsAndStartsWithoutChanges)
{
    Form1->SpeedButton2->Click();
    EXPECT_TRUE(Form1->MemTableEh2->Active());
    addGoods("手套");
    ASSERT_EQ(goodsChanged, 1);
    Form1->SpeedButton3->Click();

    Form1->SpeedButton2->Click();

    EXPECT_EQ(goodsChanged, 0);
    EXPECT_TRUE(script.Log().empty());
}

TEST_F(FrameTest, OnlyTheOrdersButtonOffersToSaveChangedData)
{
    const struct {
        bool sender, goods;
        QList<int> answers;
        QStringList asked;
        bool senderSaved, goodsSaved;
    } cases[] = {
        {true, false, {IDYES}, {"寄件信息已更改，是否保存？"}, true, false},
        {true, false, {IDNO}, {"寄件信息已更改，是否保存？"}, false, false},
        {false, true, {IDYES}, {"库存商品信息已更改，是否保存？"}, false, true},
        {false, true, {IDNO}, {"库存商品信息已更改，是否保存？"}, false, false},
        {true, true, {IDNO, IDYES}, {"寄件信息已更改，是否保存？", "库存商品信息已更改，是否保存？"}, false, true},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.asked.join(" / ").toStdString() + " " + std::to_string(c.answers.first()));
        const QString sender = QString("寄件人%1").arg(++n), goods = QString("商品%1").arg(n);
        Form1->SpeedButton2->Click();
        if (c.sender) typeSenderName(sender);
        if (c.goods) addGoods(goods);
        ASSERT_EQ(senderChanged > 0, c.sender);
        ASSERT_EQ(goodsChanged, int(c.goods));
        // Leaving the settings page another way keeps the changes and asks nothing.
        Form1->SpeedButton3->Click();
        EXPECT_TRUE(script.Log().empty());
        EXPECT_EQ(senderChanged > 0, c.sender);
        EXPECT_EQ(goodsChanged, int(c.goods));

        for (int answer : c.answers) script.Answer(answer);
        Form1->SpeedButton1->Click();

        EXPECT_EQ(script.Texts(), c.asked);
        for (const DialogRecord& r : script.Log()) {
            EXPECT_EQ(r.caption, "提示");
            EXPECT_EQ(r.flags, MB_YESNO);
        }
        EXPECT_EQ(queryValue("order.dba", "select 姓名 from tuser where 用户名='admin'") == sender, c.senderSaved);
        EXPECT_EQ(queryValue("backup.dba", "select count(*) from jxc_citem where 品名='" + goods + "'"),
                  c.goodsSaved ? "1" : "0");
        EXPECT_EQ(senderChanged, 0);
        EXPECT_EQ(goodsChanged, 0);
        EXPECT_EQ(Form1->PageControl1->ActivePageIndex(), 0);
        script.ClearLog();
    }
    // Goods answered No are not asked about again until they change again.
    Form1->SpeedButton1->Click();
    EXPECT_TRUE(script.Log().empty());
}

TEST_F(FrameTest, ResizeShowsHintsOnlyWhenNarrowAndLaysOutTheHeadPanels)
{
    // The mouse resting on the control: whether its tooltip comes up.
    const auto showHint = [](TControl* c) {
        QWidget* w = c->Widget();
        QHelpEvent rest(QEvent::ToolTip, QPoint(2, 2), w->mapToGlobal(QPoint(2, 2)));
        QCoreApplication::sendEvent(w, &rest);
        return QToolTip::isVisible() && QToolTip::text() == w->toolTip();
    };
    Form1->Show();
    // The hints answer the width alone: lift the floor the top row's buttons set on the
    // window's controls (its own test is with the print buttons) to reach a width below it.
    Form1->ClientWidget()->setMinimumWidth(0);
    Form1->SetWidth(1100);
    Form1->FormResize(Form1);
    EXPECT_FALSE(showHint(Form1->Edit22));
    EXPECT_FALSE(showHint(Form1->SpeedButton33));

    Form1->SetWidth(1000);
    Form1->FormResize(Form1);
    EXPECT_TRUE(showHint(Form1->Edit22));
    EXPECT_TRUE(showHint(Form1->SpeedButton33));

    Form1->SetWidth(1100);
    Form1->FormResize(Form1);
    // The head spans its page, a frame narrower than the window; Panel4 right-aligned
    // in it before Panel62: head - 300 - 100 - 10.
    const int head = Form1->TabSheet1->ClientWidth();
    EXPECT_LT(head, 1100);
    EXPECT_EQ(Form1->Panel1->Width(), head);
    const int left = head - 410;
    EXPECT_EQ(Form1->Panel4->Left(), left);
    EXPECT_EQ(Form1->ScrollBox1->Width(), left - 8 - 18);
    EXPECT_EQ(Form1->TabControl1->Width(), left - 26 - 16);
    EXPECT_EQ(Form1->Panel22->Left(), left);
    EXPECT_EQ(Form1->ScrollBox2->Width(), left - 26);
    EXPECT_EQ(Form1->TabControl3->Width(), left - 42);
    EXPECT_EQ(Form1->Panel62->Left(), 10 + left + 300);

    // A wide window: Panel4 stops at Panel61's right edge.
    Form1->SetWidth(1920);
    Form1->FormResize(Form1);
    EXPECT_EQ(Form1->Panel4->Left(), Form1->Panel61->Left() + Form1->Panel61->Width());
}

TEST_F(FrameTest, TheHelpFillsItsPageAtAnyWindowSize)
{
    ASSERT_TRUE(QDir().mkpath(file("help")));
    QFile start(file("help/help.html"));
    ASSERT_TRUE(start.open(QIODevice::WriteOnly));
    start.close();
    Form1->SpeedButton26->Click();
    for (const QSize size : {QSize(1600, 900), QSize(1100, 700)}) {
        Form1->SetWidth(size.width());
        Form1->SetHeight(size.height());
        QCoreApplication::processEvents();
        EXPECT_EQ(Form1->CppWebBrowser2->Widget()->size(), Form1->TabSheet4->ClientWidget()->size());
    }
}

TEST_F(FrameTest, TheTemplateStripGrowsByARowHeightPerTabRow)
{
    Form1->SetWidth(1100);
    Form1->FormResize(Form1);
    const int rows = Form1->TabControl1->RowCount();   // the shipped templates
    EXPECT_EQ(Form1->TabControl1->Height(), rows * 23 + 30);
    EXPECT_EQ(Form1->TabControl3->Height(), rows * 23 + 30);
}

// A seller who kept sixty templates in the strip.
class ManyTemplatesFrameTest : public FrameTest {
protected:
    void beforeStart() override
    {
        TIniFile settings(file("zered.dba"));
        for (int i = 0; i < 60; ++i) settings.WriteString("sec", QString("item%1").arg(i), QString("模板名称%1").arg(i));
        settings.WriteInteger("sec", "count", 60);
    }
};

TEST_F(ManyTemplatesFrameTest, TheTemplateStripGrowsByARowHeightPerTabRow)
{
    Form1->SetWidth(1100);
    Form1->FormResize(Form1);
    const int rows = Form1->TabControl1->RowCount();
    EXPECT_GE(rows, 10);   // ten times the six shipped templates, which take a few rows
    EXPECT_EQ(Form1->TabControl1->Height(), rows * 23 + 30);
    EXPECT_EQ(Form1->TabControl3->Height(), rows * 23 + 30);
}

TEST_F(FrameTest, ResizeConstantsScaleWithTheScreen)
{
    Screen->SetPixelsPerInch(144);
    Form1->Show();
    Form1->SetWidth(1400);  // narrower than 1033 x 1.5
    Form1->FormResize(Form1);
    EXPECT_TRUE(Form1->Edit22->Widget()->property("showHint").toBool());
    EXPECT_EQ(Form1->Panel4->Left(), Form1->TabSheet1->ClientWidth() - 300 - 100 - 15);
    EXPECT_EQ(Form1->ScrollBox1->Width(), Form1->Panel4->Left() - 8 - 27);
    EXPECT_EQ(Form1->TabControl1->Height(), Form1->TabControl1->RowCount() * 144 * 23 / 96 + 144 * 30 / 96);
}

// 1366 x 768 at 100 %, and at 150 % (the same screen seen as 910 x 512): the window
// opens within the screen, and every control of the orders page and of the settings
// page lies whole on the window's surface, which scrolls where the window is too small
// to show it all.
TEST_F(FrameTest, EveryControlOfTheOrdersAndSettingsPagesIsWithinReachOnSmallScreens)
{
    const struct {
        TSpeedButton* button;
        TTabSheet* page;
        int controls;
    } pages[] = {{Form1->SpeedButton1, Form1->TabSheet1, 50}, {Form1->SpeedButton2, Form1->TabSheet2, 50},
                 {Form1->SpeedButton1, Form1->TabSheet1, 50}};
    for (const QSize screen : {QSize(1366, 768), QSize(910, 512)}) {
        SCOPED_TRACE(screen.width());
        Screen->SetSize(screen.width(), screen.height());
        Form1->Hide();
        Form1->SetBounds(0, 0, 1200, 760);
        Form1->Show();
        QCoreApplication::processEvents();
        EXPECT_LE(Form1->Width(), screen.width());
        EXPECT_LE(Form1->Height(), screen.height());
        QWidget* surface = Form1->ClientWidget();
        for (const auto& p : pages) {
            SCOPED_TRACE(p.page->Caption().toStdString());
            p.button->Click();
            QCoreApplication::processEvents();
            int controls = 0;
            for (int i = 0; i < Form1->ComponentCount(); ++i) {
                auto* c = dynamic_cast<TControl*>(Form1->Components(i));
                QWidget* w = c ? c->Widget() : nullptr;
                if (!w || !w->isVisibleTo(surface) || !p.page->Widget()->isAncestorOf(w)) continue;
                ++controls;
                EXPECT_TRUE(reachableOn(surface, w)) << c->Name().toStdString();
            }
            EXPECT_GT(controls, p.controls);
        }
    }
    Screen->SetSize(0, 0);
}

namespace {
// The orders page's head row in page coordinates: what the head panel and the action
// panel hold, and any other control of the page that reaches into the head's band.
// Panel61 only bounds where the action panel may go.
QList<QWidget*> headRow()
{
    QWidget* page = Form1->TabSheet1->ClientWidget();
    QWidget* head = Form1->Panel1->Widget();
    const QRect band(head->mapTo(page, QPoint(0, 0)), head->size());
    QList<QWidget*> row;
    for (QWidget* parent : {page, Form1->Panel1->ClientWidget(), Form1->Panel4->ClientWidget()})
        for (QWidget* w : parent->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
            if (w != head && w != Form1->Panel61->Widget() && w->isVisibleTo(page)
                && QRect(w->mapTo(page, QPoint(0, 0)), w->size()).intersects(band))
                row << w;
    return row;
}

QRect onPage(QWidget* w) { return QRect(w->mapTo(Form1->TabSheet1->ClientWidget(), QPoint(0, 0)), w->size()); }

QString describe(QWidget* w)
{
    const QRect r = onPage(w);
    return QString("%1 \"%2\" at %3..%4")
        .arg(w->metaObject()->className(), w->property("text").toString())
        .arg(r.left())
        .arg(r.right());
}
}

class HeadRowTest : public AppTest, public ::testing::WithParamInterface<int> {
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        Screen->SetPixelsPerInch(GetParam());
        answerLogin(script);
        startProgram();
        Form1->SetWindowState(wsNormal);
        Form1->Show();
    }

    DialogScript script;
};

TEST_P(HeadRowTest, TheHeadRowKeepsItsControlsApartAndWholeAtEveryWidth)
{
    QWidget* page = Form1->TabSheet1->ClientWidget();
    // As a seller drags the window's edge: from full HD down to narrower than the top
    // bar's pictures, up again and back down.
    for (const int width : {1920, 700, 803, 900, 1000, 1033, 1100, 1204, 1280, 1366, 1440, 1600, 1920, 700}) {
        Form1->SetWidth(width);
        QCoreApplication::processEvents();
        SCOPED_TRACE(width);
        const QList<QWidget*> row = headRow();
        ASSERT_TRUE(row.contains(Form1->TabControl5->Widget()));
        ASSERT_TRUE(row.contains(Form1->SpeedButton17->Widget()));
        for (int i = 0; i < row.size(); ++i) {
            const bool whole = page->rect().contains(onPage(row[i]))
                               && row[i]->parentWidget()->rect().contains(row[i]->geometry());
            EXPECT_TRUE(whole) << qPrintable(describe(row[i]));
            for (int j = i + 1; j < row.size(); ++j) {
                if (row[i]->isAncestorOf(row[j]) || row[j]->isAncestorOf(row[i])) continue;
                EXPECT_FALSE(onPage(row[i]).intersects(onPage(row[j])))
                    << qPrintable(describe(row[i]) + " / " + describe(row[j]));
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Dpi, HeadRowTest, ::testing::Values(96, 144));
