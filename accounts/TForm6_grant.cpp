// Obtaining the code: the step pages of the shop platform and the logistics
// platform, in the program's browser window or the default browser, the captures
// that take the code from a completed grant page, and the copy-link and paste buttons.
#include "Dialogs.h"
#include "WebPages.h"
#include "GrantCapture.h"
#include "GrantPages.h"
#include "TForm1.h"
#include "TForm6.h"
#include "TForm9.h"
#include "TWebBrowser.h"

namespace {
const QString Caption = QStringLiteral("提示");

// Item 0 is the program's own window; any other state, even no choice at all (-1), means the
// default browser.
bool inWindow() { return Form6->RadioGroup1->ItemIndex() == 0; }

// Step 3 and its copy button for the logistics platform need a code: the current
// shop's stored one, or a long one in the code box.
bool hasStoredAccessCode()
{
    // A code in sesst counts only on a row whose type is "OTHERS", the value confirmLogistics
    // writes when the type is empty. The open and non-empty checks come first because the fields
    // are read from the current row.
    TADOTable* shop = Form1->ADOTable1;
    return shop->Active() && shop->RecordCount() > 0 &&
           shop->FieldByName(QStringLiteral("type"))->AsString() == QStringLiteral("OTHERS") &&
           !shop->FieldByName(QStringLiteral("sesst"))->AsString().isEmpty();
}
}

void TForm6::showPage(const QString& address)
{
    if (inWindow()) {
        Form9->CppWebBrowser1->Navigate(address);
        Form9->fillFirstBrowser(true);
        Form9->Show();
    } else {
        openWebPage(address);
    }
}

void TForm6::SpeedButton6Click(TObject*)
{
    if (RadioGroup2->ItemIndex() == 0) return;
    if (!inWindow()) {
        ShowMessage(QStringLiteral("即将打开默认浏览器，注册成功后请关闭浏览器进入第二步点获取淘外菜鸟授权按钮。\r\n"
                                   "如果默认浏览器无法打开网页，请点右侧按钮复制网址换一个浏览器打开。"));
        // copyLink refuses while its flag is 0, so opening a page in the default browser is what
        // unlocks copying. Steps 1 and 3 share this flag; step 2 has grantPageOpened.
        stepPageOpened = 1;
    }
    showPage(grantpages::registrationPage());
}

void TForm6::SpeedButton7Click(TObject*)
{
    if (RadioGroup2->ItemIndex() == 0) {
        if (!inWindow()) grantPageOpened = 1;
        showPage(grantpages::oauthPage());
        return;
    }
    if (!inWindow()) {
        grantPageOpened = 1;
        ShowMessage(QStringLiteral("如果因系统延迟反应慢出现异常，重新进入第二步再次点击获取淘外菜鸟授权按钮即可。"));
    }
    showPage(grantpages::grantLogin());
}

void TForm6::SpeedButton8Click(TObject*)
{
    if (RadioGroup2->ItemIndex() == 0) {
        if (!inWindow()) stepPageOpened = 1;
        showPage(grantpages::activationPage());
        return;
    }
    const QString code = Edit2->Text();
    // Without a stored code the box must hold at least 81 characters and no "http": 80 characters
    // are refused, and so is a long pasted web address.
    if (!hasStoredAccessCode() && !(code.size() > 80 && !code.contains(QStringLiteral("http")))) {
        ShowMessage(QStringLiteral("请先获取授权，把授权码粘贴到下面文字框再点此按钮！"));
        return;
    }
    if (!inWindow()) stepPageOpened = 1;
    showPage(grantpages::subscriptionLogin());
}

// The enabled argument is one of the two page flags. Edit1 carries the address to the clipboard,
// so its text must be set and selected before the copy.
void TForm6::copyLink(int enabled, const QString& address)
{
    if (enabled == 0) {
        ShowMessage(QStringLiteral("请先点击左侧按钮，如果左侧按钮无法打开再复制此网址，否则无需复制！"));
        return;
    }
    Edit1->SetText(address);
    Edit1->SelectAll();
    Edit1->CopyToClipboard();
    ShowMessage(QStringLiteral("链接已复制，如果左侧按钮无法打开请将此网址粘贴到一个有极速模式的常用浏览器中手动打开！"));
}

void TForm6::SpeedButton12Click(TObject*)
{
    if (RadioGroup2->ItemIndex() == 0) return;
    // Someone copying the step 1 link is moving to another browser, so the step 2 link is unlocked
    // too, without its page having been opened from here.
    if (stepPageOpened != 0) grantPageOpened = 1;
    copyLink(stepPageOpened, grantpages::copiedAddress(grantpages::registrationPage()));
}

void TForm6::SpeedButton13Click(TObject*)
{
    copyLink(grantPageOpened, RadioGroup2->ItemIndex() == 0 ? grantpages::oauthPage()
                                                            : grantpages::copiedAddress(grantpages::grantLogin()));
}

void TForm6::SpeedButton11Click(TObject*)
{
    if (RadioGroup2->ItemIndex() == 0) {
        copyLink(stepPageOpened, grantpages::activationPage());
        return;
    }
    // While the flag is 0 this test is passed over, and copyLink gives its own message instead.
    if (stepPageOpened != 0 && !hasStoredAccessCode() && Edit2->Text().size() <= 80) {
        ShowMessage(QStringLiteral("请先获取授权！"));
        return;
    }
    copyLink(stepPageOpened, grantpages::copiedAddress(grantpages::subscriptionLogin()));
}

void TForm6::SpeedButton2Click(TObject*)
{
    // Pasting inserts into what is there, so old text must go first or two codes would run
    // together.
    Edit2->Clear();
    Edit2->PasteFromClipboard();
}

void TForm6::SpeedButton3Click(TObject*)
{
    CppWebBrowser1->Navigate(QStringLiteral("about:blank"));
    if (Panel5->Visible())
        Close();
    else
        Panel5->Show();
}

// Kind 0 finds its tokens in the address itself; otherwise the code is read out of the page. The
// callback holds its own copy of handOver, so it does not depend on this call's locals. A document
// that cannot be read changes nothing.
void TForm6::CppWebBrowser1DocumentComplete(TObject*, const QString& URL)
{
    completedAddress = URL;
    const auto handOver = [this] { SpeedButton3Click(SpeedButton3); };
    if (RadioGroup2->ItemIndex() == 0) {
        takeTokens(URL, handOver);
        return;
    }
    if (!URL.contains(QStringLiteral("accessCode"))) return;
    CppWebBrowser1->ReadDocument([this, handOver](const std::optional<TWebDocument>& document) {
        if (document) takeAccessCode(accessCodeOf(pageText(*document)), handOver);
    });
}

QString TForm6::pageText(const TWebDocument& document)
{
    if (document.compatMode.compare(QStringLiteral("CSS1Compat"), Qt::CaseInsensitive) == 0) return document.outerHTML;
    return document.bodyOuterHTML;
}

namespace {
// Yes runs SpeedButton8Click, which checks Edit2 again, so the code must already be in the box.
void askForStep3()
{
    if (Application->MessageBox(QStringLiteral("已成功获取授权码，如果还没有申请电子面单请进入下一步，是否继续？"), Caption,
                                MB_YESNO) == IDYES)
        Form6->SpeedButton8->Click();
}
}

// An address without tokens leaves box and window as they were. confirmShop later splits the text
// at the first '&': "a&b" stores a in sess and b in resess.
bool TForm6::takeTokens(const QString& address, const std::function<void()>& handOver)
{
    const auto tokens = grantTokens(address);
    if (!tokens) return false;
    Edit2->SetText(*tokens);
    handOver();
    askForStep3();
    return true;
}

// The code is checked only after handOver, so the browser is blanked even for a rejected one.
// Clearing the box then keeps 确定 from accepting it, since an empty code is refused there.
void TForm6::takeAccessCode(const QString& code, const std::function<void()>& handOver)
{
    Edit2->SetText(code);
    handOver();
    if (!isAcceptableAccessCode(Edit2->Text())) {
        Edit2->Clear();
        ShowMessage(QStringLiteral("accessCode已失效，请重新授权！"));
        return;
    }
    askForStep3();
}
