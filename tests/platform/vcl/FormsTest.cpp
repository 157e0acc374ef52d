/*
 * Tests the life of application windows from creation to the end of the event loop. Three numbered
 * forms, held in globals, are created in a fixed order by createAll, the first becoming the main
 * form, and a test steers a form's OnCreate by filling its slot in createHandlers beforehand. A
 * fresh TApplication stands in the global Application for each test, and DialogScript answers the
 * boxes and modal windows that would otherwise wait for a user. On that base the tests cover
 * closing, modal results, dragging by the caption strip, and placement and size on a screen whose
 * size the test sets.
 */
#include "DialogScript.h"
#include "Forms.h"
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace {
// Windows created by the application, each running what the test put in its slot.
std::function<void(TForm*)> createHandlers[3];

template <int N>
class NumberedForm : public TForm {
public:
    explicit NumberedForm(TComponent* owner) : TForm(owner)
    {
        SetName(QString("Form%1").arg(N));
        // The slot is looked up when the form's creation event fires, so handlers must be in place
        // before createAll; an empty slot does nothing.
        OnCreate = [this](TObject*) {
            if (createHandlers[N]) createHandlers[N](this);
        };
    }
};
// CreateForm fills these in. SetUp resets them, since a test that expects Form1 to be null while
// Form0 is being created would otherwise see the pointer left by the test before.
NumberedForm<0>* Form0 = nullptr;
NumberedForm<1>* Form1 = nullptr;
NumberedForm<2>* Form2 = nullptr;

class FormsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        saved_ = Application;
        app_ = std::make_unique<TApplication>();
        Application = app_.get();
        Application->SetTitle("Tessaly");
        Form0 = nullptr, Form1 = nullptr, Form2 = nullptr;
    }
    void TearDown() override
    {
        app_.reset();
        Application = saved_;
        for (auto& h : createHandlers) h = nullptr;
    }
    void createAll()
    {
        Application->CreateForm(Form0);
        Application->CreateForm(Form1);
        Application->CreateForm(Form2);
    }

    std::unique_ptr<TApplication> app_;
    TApplication* saved_ = nullptr;
    std::vector<QString> events_;
};
}

TEST_F(FormsTest, EachCreateHandlerRunsInsideItsCreationBeforeTheNextWindowExists)
{
    DialogScript script;
    script.Answer(IDOK);
    createHandlers[0] = [&](TForm* self) {
        events_.push_back("create 0");
        EXPECT_EQ(Form0, self);   // the global is assigned before the handler runs
        EXPECT_EQ(Form1, nullptr);
    };
    createHandlers[1] = [&](TForm*) {
        events_.push_back("create 1");
        EXPECT_EQ(Form2, nullptr);
        // The throw ends this handler alone. The form's creation counts as done, the message is
        // shown as an exception dialog, and Form2 is still created; the push after it never runs.
        throw Exception("文件缺失，请重新安装程序！");
        events_.push_back("rest of 1");
    };
    createHandlers[2] = [&](TForm*) { events_.push_back("create 2"); };
    createAll();

    EXPECT_EQ(events_, (std::vector<QString>{"create 0", "create 1", "create 2"}));
    EXPECT_EQ(Application->MainForm(), Form0);
    ASSERT_EQ(script.Log().size(), 1u);
    EXPECT_EQ(script.Log()[0].kind, DialogKind::Exception);
    EXPECT_EQ(script.Log()[0].text, "文件缺失，请重新安装程序！");
}

TEST_F(FormsTest, TerminateInACreateHandlerLetsCreationFinishThenRunReturnsAtOnce)
{
    createHandlers[0] = [&](TForm*) {
        // Terminate notes the wish to end and returns, so this handler and the two later creations
        // still run; Run then returns without showing the main window.
        Application->Terminate();
        events_.push_back("0 runs on");
    };
    createHandlers[1] = [&](TForm*) { events_.push_back("create 1"); };
    createHandlers[2] = [&](TForm*) { events_.push_back("create 2"); };
    createAll();
    // Should Run wait, the test would hang without this.
    QTimer guard;
    guard.callOnTimeout([] { Application->Terminate(); });
    guard.start(5000);
    Application->Run();

    EXPECT_EQ(events_, (std::vector<QString>{"0 runs on", "create 1", "create 2"}));
    EXPECT_TRUE(Application->Terminated());
    EXPECT_FALSE(Form0->Visible());  // the main window never came up
    EXPECT_TRUE(guard.isActive());
}

TEST_F(FormsTest, ClosingTheMainWindowAsksThenEndsTheEventLoop)
{
    DialogScript script;
    script.Answer(IDNO).Answer(IDYES);
    createAll();
    Form0->OnCloseQuery = [](TObject*, bool& CanClose) {
        CanClose = Application->MessageBox("确定要退出程序吗？", "提示信息", MB_YESNO) == IDYES;
    };
    bool shownWhileRunning = false, stillRunningAfterNo = false;
    // Queued with no delay, this runs once Run handles events, when the main window is already up.
    // Both closes sit here because nothing after Run executes until the loop ends.
    QTimer::singleShot(0, [&] {
        shownWhileRunning = Form0->Visible();
        Form0->Close();
        stillRunningAfterNo = !Application->Terminated();
        Form0->Close();
    });
    Application->Run();

    EXPECT_TRUE(shownWhileRunning);
    EXPECT_TRUE(stillRunningAfterNo);
    EXPECT_TRUE(Application->Terminated());
    EXPECT_EQ(script.Texts(), (QStringList{"确定要退出程序吗？", "确定要退出程序吗？"}));
}

TEST_F(FormsTest, CloseHidesOtherWindowsUnlessTheCloseQueryRefusesOrFails)
{
    createAll();
    Form1->Show();
    bool allow = false;
    Form1->OnCloseQuery = [&](TObject*, bool& CanClose) { CanClose = allow; };
    Form1->Close();
    EXPECT_TRUE(Form1->Visible());
    allow = true;
    Form1->Close();
    EXPECT_FALSE(Form1->Visible());
    EXPECT_FALSE(Application->Terminated());

    DialogScript script;
    script.Answer(IDOK);
    Form2->Show();
    // The handler throws before deciding anything. A query that fails counts as a refusal, so the
    // window stays open after the dialog.
    Form2->OnCloseQuery = [](TObject*, bool&) { throw Exception("坏了"); };
    Form2->Close();
    EXPECT_TRUE(Form2->Visible());
    EXPECT_EQ(script.Texts(), QStringList{"坏了"});
}

TEST_F(FormsTest, ShowModalRunsANestedLoopAndReturnsTheModalResult)
{
    createAll();
    int shows = 0;
    Form1->OnShow = [&](TObject*) { ++shows; };
    DialogScript script;
    bool visibleInside = false;
    // The five queued entries serve the first five ShowModal calls in order. The sixth call finds
    // the queue empty, which does no harm because its window never opens: shows and the log both
    // stay at 5.
    script.Modal([&](TForm* f) {
        visibleInside = f->Visible();
        f->SetModalResult(mrOk);
    });
    script.Answer(mrYes);                           // closes it with that result
    script.Modal([](TForm* f) { f->Hide(); });      // hidden without a result
    script.Modal([](TForm* f) { f->Close(); });     // closed: mrCancel
    script.Modal([](TForm*) { Application->Terminate(); });  // the program ends meanwhile

    EXPECT_EQ(Form1->ShowModal(), mrOk);
    EXPECT_TRUE(visibleInside);
    EXPECT_FALSE(Form1->Visible());
    EXPECT_EQ(Form1->ShowModal(), mrYes);
    EXPECT_EQ(Form1->ShowModal(), mrCancel);
    EXPECT_EQ(Form1->ShowModal(), mrCancel);
    EXPECT_EQ(Form1->ShowModal(), mrCancel);
    EXPECT_EQ(shows, 5);
    // Once the end is requested a modal window is not shown any more.
    EXPECT_EQ(Form1->ShowModal(), mrCancel);
    EXPECT_EQ(shows, 5);
    ASSERT_EQ(script.Log().size(), 5u);
    EXPECT_EQ(script.Log()[0].kind, DialogKind::ModalForm);
    EXPECT_EQ(script.Log()[0].form, Form1);
    EXPECT_EQ(script.Log()[0].result, mrOk);
}

TEST_F(FormsTest, APressOnTheCaptionStripDragsTheWindowWhateverLiesThere)
{
    std::vector<TForm*> dragged;
    SetStartDragHook([&](TForm* f) { dragged.push_back(f); });
    createAll();
    Form1->SetBorderStyle(bsNone);
    Form1->SetBounds(10, 10, 400, 300);
    auto* onStrip = new QPushButton("x", Form1->Widget());
    onStrip->setGeometry(0, 0, 50, 20);
    auto* below = new QPushButton("y", Form1->Widget());
    below->setGeometry(0, 100, 50, 20);
    int clicks = 0;
    QObject::connect(onStrip, &QPushButton::pressed, [&] { ++clicks; });
    QObject::connect(below, &QPushButton::pressed, [&] { ++clicks; });
    Form1->SetCaptionStrip(QRect(0, 0, 360, 29));
    Form1->Show();

    QTest::mousePress(onStrip, Qt::LeftButton, {}, QPoint(5, 5));
    QTest::mouseRelease(onStrip, Qt::LeftButton, {}, QPoint(5, 5));
    // The strip of 360 x 29 covers x 0 to 359 and y 0 to 28, so this is its last pixel inside, and
    // x = 360 in the next press is the first one outside.
    QTest::mousePress(Form1->Widget(), Qt::LeftButton, {}, QPoint(359, 28));
    QTest::mousePress(Form1->Widget(), Qt::LeftButton, {}, QPoint(360, 5));   // right of the strip
    QTest::mousePress(Form1->Widget(), Qt::RightButton, {}, QPoint(5, 5));
    QTest::mousePress(below, Qt::LeftButton, {}, QPoint(5, 5));
    QTest::mouseRelease(below, Qt::LeftButton, {}, QPoint(5, 5));
    SetStartDragHook(nullptr);

    EXPECT_EQ(dragged, (std::vector<TForm*>{Form1, Form1}));
    EXPECT_EQ(clicks, 1);  // the button under the strip never saw its press
}

TEST_F(FormsTest, CentringHappensAtCreationSoTheCreateHandlerCanMoveTheWindow)
{
    Screen->SetSize(1000, 800);
    createHandlers[1] = [](TForm* f) {
        f->SetBounds(0, 0, 200, 100);  // the window's design size
        f->SetPosition(poScreenCenter);
        // Centred on 1000 x 800, a 200 x 100 window stands at (400, 350); moving it up by 100
        // gives the expected top of 250. Had centring waited until Show, this move would be lost.
        f->SetTop(f->Top() - 100);
    };
    createAll();
    Form1->Show();
    Screen->SetSize(0, 0);

    EXPECT_EQ(Form1->Left(), 400);
    EXPECT_EQ(Form1->Top(), 250);
}

TEST_F(FormsTest, AShownWindowMadeBorderlessNormalAndZeroWideStaysShownWithoutASecondShowing)
{
    createAll();
    int shows = 0;
    Form0->OnShow = [&](TObject*) { ++shows; };
    Form0->SetBounds(0, 0, 800, 600);
    Form0->SetWindowState(wsMaximized);
    Form0->Show();
    ASSERT_EQ(shows, 1);

    // Qt hides a visible widget when its window flags change, so a new border style may require
    // showing it again. That must not reach OnShow, hence the count of 1.
    Form0->SetBorderStyle(bsNone);
    Form0->SetWindowState(wsNormal);
    Form0->SetWidth(0);

    EXPECT_EQ(shows, 1);
    EXPECT_TRUE(Form0->Visible());
    EXPECT_EQ(Form0->WindowState(), wsNormal);
    EXPECT_EQ(Form0->Width(), 0);
    Form0->SetWidth(401);
    EXPECT_EQ(Form0->Width(), 401);
}

// A print preview of 960 x 760 on a 1366 x 768 screen, one taller than the screen, one
// placed past the right edge, one larger than the screen: each opens within the work
// area, as large as it was made where that fits.
TEST_F(FormsTest, AWindowOpensWithinTheScreensWorkArea)
{
    const QRect area(0, 0, 1366, 768);
    const QRect cases[] = {{203, 4, 960, 700}, {203, 4, 960, 800}, {1000, 100, 600, 400}, {-50, -20, 2000, 1000}};
    Screen->SetSize(area.width(), area.height());
    createAll();
    for (const QRect& designed : cases) {
        SCOPED_TRACE(designed.x());
        Form1->SetBounds(designed.x(), designed.y(), designed.width(), designed.height());
        Form1->Show();
        const QRect frame = Form1->Widget()->frameGeometry();
        // Width and Height are compared without the frame, while the whole frame has to fit the
        // screen, so the frame's share is taken off first. With no frame, 960 x 800 shrinks to 960
        // x 768 and 2000 x 1000 to 1366 x 768.
        const QSize margins = frame.size() - Form1->Widget()->size();
        EXPECT_TRUE(area.contains(frame));
        EXPECT_EQ(QSize(Form1->Width(), Form1->Height()), designed.size().boundedTo(area.size() - margins));
        Form1->Hide();
    }
    // A window of fixed size keeps it, so its controls are not cut off; it is moved in.
    Form1->SetBorderStyle(bsDialog);
    Form1->SetBounds(1200, 700, 400, 300);
    Form1->Show();
    EXPECT_EQ(QSize(Form1->Width(), Form1->Height()), QSize(400, 300));
    EXPECT_TRUE(area.contains(Form1->Widget()->frameGeometry()));
    Form1->Hide();
    Screen->SetSize(0, 0);
}
