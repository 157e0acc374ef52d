/*
 * Drives message boxes in two ways. Through Application and DialogScript, a test queues answers,
 * runs the code that opens boxes, then reads the script's log for what was shown and what came
 * back. Through makeMessageBox, a request of caption, text and flags becomes a real QMessageBox,
 * which is shown before it is measured because showing it settles the layout. Widths are compared
 * with font metrics and the logical dpi, so the expectations follow the machine's fonts and
 * scaling.
 */
#include "DialogScript.h"
#include "Forms.h"
#include "MessageBox.h"
#include "TestTime.h"
#include "TitledApplication.h"
#include <QAbstractButton>
#include <QLabel>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextBlock>
#include <QScreen>
#include <QTest>
#include <atomic>
#include <gtest/gtest.h>
#include <thread>

namespace {
class DialogsTest : public TitledApplication {};
}

TEST_F(DialogsTest, ScriptAnswersInOrderAndLogsWhatWasShown)
{
    DialogScript script;
    // Answers are used up in the order queued, one per box: the first MessageBox gets IDNO, the
    // second IDYES and ShowMessage takes IDOK, which leaves Pending() at 0.
    script.Answer(IDNO).Answer(IDYES).Answer(IDOK);

    EXPECT_EQ(Application->MessageBox("确定要退出程序吗？", "提示信息", MB_YESNO), IDNO);
    EXPECT_EQ(Application->MessageBox("确定要退出程序吗？", "提示信息", MB_YESNO | MB_ICONQUESTION), IDYES);
    ShowMessage("   验证码错误！  ");

    ASSERT_EQ(script.Log().size(), 3u);
    EXPECT_EQ(script.Log()[0].caption, "提示信息");
    EXPECT_EQ(script.Log()[0].flags, MB_YESNO);
    EXPECT_EQ(script.Log()[0].result, IDNO);
    EXPECT_EQ(script.Log()[1].result, IDYES);
    EXPECT_EQ(script.Log()[2].caption, "Tessaly");
    EXPECT_EQ(script.Log()[2].text, "   验证码错误！  ");  // blanks kept: they centre the text
    EXPECT_EQ(script.Pending(), 0);
    EXPECT_FALSE(script.HadUnexpected());
}

TEST_F(DialogsTest, AnUnansweredBoxIsFlaggedAndGetsTheNegativeAnswer)
{
    std::vector<QString> reported;
    // Swapping the reporter hands back the previous one, kept in failing and put back after the
    // last box. The lambda holds a reference to reported, so it must not stay installed beyond
    // this test.
    auto failing = DialogScript::SetUnexpectedReporter([&](const DialogRecord& r) { reported.push_back(r.text); });
    DialogScript script;
    const int yesNo = Application->MessageBox("删除？", "提示", MB_YESNO);
    const int okCancel = Application->MessageBox("继续？", "提示", MB_OKCANCEL);
    // A queued window action is no answer to a message box. The MB_OK box below therefore counts
    // as unanswered although the queue is not empty, and the action is not used up by it.
    script.Modal([](TForm*) {});
    const int box = Application->MessageBox("窗口动作不能回答消息框", "提示", MB_OK);
    DialogScript::SetUnexpectedReporter(failing);

    // Without an answer a box returns its most cautious button: No for Yes/No, Cancel for
    // OK/Cancel, and OK where that is the sole button.
    EXPECT_EQ(yesNo, IDNO);
    EXPECT_EQ(okCancel, IDCANCEL);
    EXPECT_EQ(box, IDOK);
    EXPECT_TRUE(script.HadUnexpected());
    EXPECT_EQ(reported, (std::vector<QString>{"删除？", "继续？", "窗口动作不能回答消息框"}));
    EXPECT_EQ(script.Pending(), 1);  // the window action still waits for its window
}

TEST_F(DialogsTest, AnEscapedExceptionIsShownAsTheExceptionDialogAndSwallowed)
{
    DialogScript script;
    script.Answer(IDOK);
    bool after = false;
    // RunHandler has to return normally: the exception turns into a dialog, which takes the queued
    // IDOK, and the next line still runs. Were it to leak out, the assertions below would never be
    // reached.
    RunHandler([] { throw Exception("数据库打开失败"); });
    after = true;

    ASSERT_EQ(script.Log().size(), 1u);
    EXPECT_EQ(script.Log()[0].kind, DialogKind::Exception);
    EXPECT_EQ(script.Log()[0].caption, "Tessaly");
    EXPECT_EQ(script.Log()[0].text, "数据库打开失败");
    EXPECT_TRUE(after);
}

TEST_F(DialogsTest, ABoxAskedForOnAWorkerIsShownOnTheUiThread)
{
    DialogScript script;
    script.AnswerAfter(IDYES, 20);
    int answer = 0;
    // answer is a plain int written before this atomic flag is set, so once asked reads true, or
    // the worker is joined, its value is visible here.
    std::atomic<bool> asked = false;
    std::thread worker([&] {
        answer = Application->MessageBox("后台？", "提示", MB_YESNO);
        asked = true;
    });
    // The wait keeps handling events on this thread, which is where the box has to appear. Joining
    // the worker right away would block this thread and the box would never be served.
    const bool served = QTest::qWaitFor([&] { return asked.load(); }, ceilingMs(5000));
    // One of the two must happen before ASSERT_TRUE can return early, since destroying a joinable
    // std::thread ends the process through std::terminate.
    served ? worker.join() : worker.detach();  // an unserved worker still waits for the box
    ASSERT_TRUE(served);
    EXPECT_EQ(answer, IDYES);
    ASSERT_EQ(script.Log().size(), 1u);
    EXPECT_EQ(script.Log()[0].text, "后台？");
}

TEST_F(DialogsTest, ABoxWithAShortTextStillHasRoomForItsTitle)
{
    struct Case {
        const char* caption;
        const char* text;
        int flags;
    };
    const Case cases[] = {{"Tessaly", "请先录入订单！", MB_OK},
                          {"提示", "确定要退出程序吗？", MB_YESNO | MB_ICONQUESTION},
                          {"提示信息", "", MB_OKCANCEL},
                          {"数据恢复：恢复前请先关闭其他电脑上的程序，以免数据丢失", "完成！", MB_OK}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.caption);
        DialogRequest request;
        request.caption = c.caption;
        request.text = c.text;
        request.flags = c.flags;
        const std::unique_ptr<QMessageBox> box = makeMessageBox(request, nullptr);
        box->show();
        // Pixel sizes are stated for 96 dpi and scaled up: the 4 * 32 allowance for icon and
        // buttons is 128 pixels at 96 dpi and 192 at 144, and the minimum width of 300 becomes
        // 450.
        const int perInch = box->logicalDpiX();
        QFont titleFont = box->font();
        titleFont.setBold(true);
        // The frame puts an icon and three buttons of about 32 pixels beside the title.
        const int titleBar = QFontMetrics(titleFont).horizontalAdvance(box->windowTitle()) + 4 * 32 * perInch / 96;
        EXPECT_GE(box->width(), titleBar);
        EXPECT_GE(box->width(), 300 * perInch / 96);  // a standard box, however short its text
        EXPECT_EQ(box->text(), c.text);
        box->hide();
    }
}

TEST_F(DialogsTest, AChineseSentenceIsKeptWholeOnItsLineWhereTheScreenHasRoom)
{
    const QString numbers = QStringLiteral("241215-600000000190056、").repeated(20);
    const QString held = QStringLiteral("订单数据库文件正被其他程序占用：/home/seller/Tessaly/order.dba");
    // A case with lines above 0 expects exactly that many. With 0 the text must take more than two
    // lines, and whole may name one paragraph that still has to fit the label's width unbroken.
    struct Case {
        const char* what;
        QString text;
        int lines;      // 0: too long for one line, wrapped
        QString whole;  // a line kept whole beside a wrapped one
    };
    const Case cases[] = {
        {"a refusal a little wider than a standard box",
         QStringLiteral("快递网点含有无法原样发送的字符（如表情符号或生僻字），未发送也未保存，请修改后重试！"), 1, {}},
        {"two such lines", QStringLiteral("订阅信息无法读取，未保存授权，请稍后重试！请稍等几分钟待授权码生效后重试。\n"
                                          "您也可以先申请开通电子面单再进行授权，授权后即可获取电子面单号！"), 2, {}},
        {"a list of orders", QStringLiteral("以下订单有内容超过文件一格能容纳的长度，已截断：") + numbers, 0, {}},
        {"a file's path above a list of numbers",
         held + QStringLiteral("\n以下单号已在快递公司取消，不能再用，但订单中仍显示：\n")
             + QStringLiteral("7730012345601 ").repeated(12),
         0, held},
        {"paragraphs wider than the box beside a short line",
         QStringLiteral("本机数据中有 5 个订单是在未连接服务器 srv 时录入或下载的，只保存在本机的订单数据库里："
                        "其他电脑看不到，本次连接服务器后这里也看不到。\n\n")
             + QStringLiteral("转到服务器的方法：在“基础设置”中清空“局域网服务器”并重新启动程序。").repeated(3)
             + QStringLiteral("\n\n这些订单转到服务器之前，每次启动都会提示。"),
         0, QStringLiteral("这些订单转到服务器之前，每次启动都会提示。")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DialogRequest request;
        request.caption = "Tessaly";
        request.text = c.text;
        request.flags = MB_OK;
        const std::unique_ptr<QMessageBox> box = makeMessageBox(request, nullptr);
        box->show();
        // This is Qt's own object name for the text label inside a QMessageBox. The class has no
        // public accessor for it, so a changed name shows up in the null check below.
        auto* label = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
        ASSERT_NE(label, nullptr);
        // Integer division drops leftover pixels: a label 37 pixels high with a line spacing of 18
        // counts as 2 lines.
        const int lines = label->height() / QFontMetrics(label->font()).lineSpacing();
        if (c.lines > 0) {
            EXPECT_EQ(lines, c.lines);
        } else {
            EXPECT_GT(lines, 2);
        }
        if (!c.whole.isEmpty()) {
            EXPECT_GE(label->contentsRect().width(), QFontMetrics(label->font()).horizontalAdvance(c.whole));
        }
        // A line the label does not wrap is shown whole, never cut at the box's edge.
        if (!label->wordWrap()) {
            for (const QString& line : c.text.split('\n'))
                EXPECT_GE(label->contentsRect().width(), QFontMetrics(label->font()).horizontalAdvance(line));
        }
        EXPECT_LE(label->geometry().right(), box->contentsRect().right());
        EXPECT_LE(box->width(), box->screen()->availableGeometry().width());
        box->hide();
    }
}

TEST_F(DialogsTest, AYesNoCancelBoxOffersAWayBackThatNoAnswerAlsoTakes)
{
    DialogRequest request;
    request.caption = "模板设计";
    request.text = "模板已修改，是否保存？";
    request.flags = MB_YESNOCANCEL | MB_ICONQUESTION;
    const std::unique_ptr<QMessageBox> box = makeMessageBox(request, nullptr);
    EXPECT_EQ(box->standardButtons(), QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
    box->show();
    QTest::keyClick(box.get(), Qt::Key_Escape);
    EXPECT_EQ(box->standardButton(box->clickedButton()), QMessageBox::Cancel);
    // Nobody to answer (a box lost behind another window's end): nothing is decided.
    EXPECT_EQ(defaultAnswer(request.flags), IDCANCEL);
}

// A box never grows taller than the screen, whatever the number of orders it names: a
// text too tall for the screen scrolls whole in a read-only area with 确定 in reach;
// an ordinary message, a few lines that wrap among them, keeps its plain label.
TEST_F(DialogsTest, ABoxTallerThanTheScreenScrollsItsWholeTextAboveItsButtons)
{
    const QString heading = QStringLiteral("以下订单含有无法原样发送的字符，未获取单号，请修改后重试：");
    // Builds the heading plus count lines with the index filled into %1, so orders(300, ...) gives
    // 301 lines. In the wrapping case 40 lines suffice, as each carries 300 characters of remark.
    const auto orders = [&](int count, const QString& each) {
        QStringList lines{heading};
        for (int i = 0; i < count; ++i) lines << each.arg(i);
        return lines.join('\n');
    };
    const struct {
        const char* what;
        QString text;
        bool scrolls;
    } cases[] = {
        {"one order held back", heading + QStringLiteral("\n丙"), false},
        {"a number failure naming its service",
         QStringLiteral("获取电子面单号失败：服务地址 http://127.0.0.1:8080/waybill 无应答，请检查网络或稍后重试。\n"
                        "已获取单号的订单已保存，未获取的订单仍可再次获取。"),
         false},
        {"ten orders", orders(10, QStringLiteral("241215-6000000001900%1")), false},
        {"three hundred orders", orders(300, QStringLiteral("241215-6000000001900%1")), true},
        {"forty lines that wrap", orders(40, QStringLiteral("第%1行 ") + QStringLiteral("很长的备注").repeated(60)), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        DialogRequest request;
        request.caption = "Tessaly";
        request.text = c.text;
        request.flags = MB_OK | MB_ICONWARNING;
        const std::unique_ptr<QMessageBox> box = makeMessageBox(request, nullptr);
        box->show();
        // Whatever the box still has queued (showing a child, laying itself out again)
        // runs before it is measured: a box placed by its first size grew off the screen.
        for (int round = 0; round < 10; ++round) QCoreApplication::processEvents();
        const QRect screen = box->screen()->availableGeometry();
        EXPECT_TRUE(screen.contains(box->geometry())) << box->geometry().y() << "+" << box->height();
        QAbstractButton* ok = box->button(QMessageBox::Ok);
        ASSERT_NE(ok, nullptr);
        EXPECT_TRUE(ok->isVisible());
        // The button's position is relative to its parent, hence the mapping to the box: a button
        // that counts as visible can still lie beyond the box's edge.
        EXPECT_TRUE(box->rect().contains(QRect(ok->mapTo(box.get(), QPoint(0, 0)), ok->size())));
        EXPECT_EQ(box->text(), c.text);
        auto* label = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
        auto* area = box->findChild<QPlainTextEdit*>();
        if (!c.scrolls) {
            EXPECT_TRUE(label->isVisible());
            EXPECT_EQ(area, nullptr);
        } else {
            ASSERT_NE(area, nullptr);
            EXPECT_FALSE(label->isVisible());
            EXPECT_TRUE(area->isVisible() && area->isReadOnly());
            EXPECT_EQ(area->toPlainText(), c.text);
            // Every line can be scrolled into view: the last one too.
            QScrollBar* bar = area->verticalScrollBar();
            EXPECT_GT(bar->maximum(), 0);
            bar->setValue(bar->maximum());
            // After scrolling to the end, the text just above the viewport's bottom edge has to
            // belong to the last block. With 301 lines that is block 300, counted from 0.
            const QTextCursor last = area->cursorForPosition(QPoint(2, area->viewport()->height() - 2));
            EXPECT_EQ(last.block().blockNumber(), area->document()->blockCount() - 1);
            EXPECT_NE(box->focusWidget(), area);
        }
        box->hide();
    }
}
