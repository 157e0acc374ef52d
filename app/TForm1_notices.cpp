// Notices, help and feedback: the notice button and the login's notice check, the
// help page with its downloaded pages, the feedback panel, the retention-days
// explanation and the shop's QR code.
#include "Dialogs.h"
#include "Dpi.h"
#include "MakeControls.h"
#include "RelayForm.h"
#include "ServiceAddress.h"
#include "Shell.h"
#include "TForm1.h"
#include "TForm17.h"
#include "TForm3.h"
#include "TFormqr.h"
#include "TWebBrowser.h"
#include <QDir>
#include <QFileInfo>
#include <QPainter>

namespace {
// The new-notice mark is the red dot in the square (29, 2)-(35, 8); the square
// (1, 2)-(7, 8) holds only background, which paints the dot over.
const TRect noticeDot = Rect(29, 2, 35, 8);
const TRect noticeBackground = Rect(1, 2, 7, 8);

void paintNoticePicture(TImage* image)
{
    TBitmap* bitmap = image->Picture()->Bitmap();
    bitmap->SetSize(image->Width(), image->Height());
    bitmap->image().fill(QColor(0x1e, 0x5a, 0x9c));
    QPainter painter(&bitmap->image());
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::white);
    painter.drawText(QRect(0, 8, image->Width(), image->Height() - 8), Qt::AlignCenter, QStringLiteral("公告"));
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::red);
    painter.drawEllipse(QRect(noticeDot.Left, noticeDot.Top, noticeDot.Width(), noticeDot.Height()));
    painter.end();
    bitmap->changed();
}

// The help pages: the start page, then each demonstration page with its archive.
const char* const demoPages[] = {"demo", "demo1", "demo2", "demo3", "demo4", "demo6", "demo7", "demo8"};

// Whole or not at all: a page cut short by a full disk or a crash would still count as
// present, and help.html is fetched only while it is missing.
void saveFile(const QString& path, const QByteArray& bytes)
{
    TMemoryStream file;
    file.Write(bytes);
    file.SaveToFile(path);
}

// Replaces the shared request and answer streams by fresh ones, the request holding `body`.
void newHttpStreams(const QByteArray& body)
{
    delete httpRequest;
    httpRequest = new TStringStream(body);
    delete httpAnswer;
    httpAnswer = new TStringStream;
}
}

void TForm1::createNoticeControls()
{
    // On the top bar, right of the page buttons.
    Image7 = makeControl<TImage>(this, Panel2, "Image7", 880, 5, 40, 36);
    paintNoticePicture(Image7);
    SpeedButton56 = makeControl<TSpeedButton>(this, Panel2, "SpeedButton56", 880, 5, 40, 36);
    SpeedButton56->SetHint(QStringLiteral("公告"));

    // Extensions page: the feedback panel.
    SpeedButton36 = makeControl<TSpeedButton>(this, TabSheet3, "SpeedButton36", 16, 16, 100, 28);
    SpeedButton36->SetCaption(QStringLiteral("意见建议"));
    Panel38 = makeControl<TPanel>(this, TabSheet3, "Panel38", 130, 16, 620, 330);
    makeLabel(this, Panel38,
              QStringLiteral("如有问题，除联系客服外，也可在此留言。您的意见和建议，包括现有功能完善和其它功"), 12, 10);
    makeLabel(this, Panel38,
              QStringLiteral("能的增加等内容提交后，开发人员会得到短信提醒。这里的每一条留言我们都会认真对待。"), 12, 30);
    Memo1 = makeControl<TMemo>(this, Panel38, "Memo1", 12, 56, 596, 200);
    makeLabel(this, Panel38, QStringLiteral("联系方式："), 12, 272);
    Edit18 = makeControl<TEdit>(this, Panel38, "Edit18", 90, 268, 300, 24);
    SpeedButton42 = makeControl<TSpeedButton>(this, Panel38, "SpeedButton42", 400, 268, 80, 26);
    SpeedButton42->SetCaption(QStringLiteral("提交"));
    Panel38->Hide();

    // Help page.
    CppWebBrowser2 = makeControl<TWebBrowser>(this, TabSheet4, "CppWebBrowser2", 0, 0, 1200, 714);
    fillBelow(TabSheet4, CppWebBrowser2, 0);

    // Settings page: "?" beside the retention days and its explanation.
    SpeedButton39 = makeControl<TSpeedButton>(this, TabSheet2, "SpeedButton39", 234, 56, 20, 24);
    SpeedButton39->SetCaption(QStringLiteral("?"));
    Panel56 = makeControl<TPanel>(this, TabSheet2, "Panel56", 8, 336, 440, 170);
    auto* explanation = new TMemo(this);
    explanation->SetParent(Panel56);
    explanation->SetBounds(8, 8, 424, 120);
    explanation->SetReadOnly(true);
    explanation->SetText(QStringLiteral(
        "已打印的订单可在状态标签“已打印”下查看。\r\n"
        "从快递单打印之时起计算，超过保留天数（默认7天）后，在其后首次启动软件时，这些订单将移出当前订单列表，"
        "并永久保存在历史订单中，可随时在历史订单中查询。"));
    Button1 = makeControl<TButton>(this, Panel56, "Button1", 182, 136, 75, 26);
    Button1->SetCaption(QStringLiteral("关闭"));
    Panel56->Hide();

    SpeedButton56->OnClick = [this](TObject* s) { SpeedButton56Click(s); };
    SpeedButton36->OnClick = [this](TObject* s) { SpeedButton36Click(s); };
    SpeedButton42->OnClick = [this](TObject* s) { SpeedButton42Click(s); };
    SpeedButton39->OnClick = [this](TObject* s) { SpeedButton39Click(s); };
    Button1->OnClick = [this](TObject* s) { Button1Click(s); };
}

void TForm1::removeNoticeMark() { Image7->Canvas()->CopyRect(noticeDot, Image7->Canvas(), noticeBackground); }

void TForm1::SpeedButton56Click(TObject*)
{
    removeNoticeMark();
    TIniFile notices(exeDir + QStringLiteral("notice.ini"));
    notices.WriteString(QStringLiteral("news"), QStringLiteral("item"), Form3->latestVersion);
    const QString page = Form3->latestVersion == Form3->ownVersion
                             ? QStringLiteral("notice.html")
                             : QStringLiteral("notice.jsp?id=") + Form3->ownVersion;
    Form17->CppWebBrowser1->Navigate(Label61->Caption() + page);
    Form17->Show();
}

void TForm1::loginNoticeCheck(TForm* loginWindow)
{
    if (Form3->latestVersion.isEmpty()) return;
    const TIniFile notices(exeDir + QStringLiteral("notice.ini"));
    const int seen = notices.ReadInteger(QStringLiteral("news"), QStringLiteral("item"), 0);
    if (seen < Form3->latestVersion.toInt()) {
        // Opening the notices stores the latest version, which ends the prompts.
        if (Form3->latestVersion != Form3->ownVersion) {
            if (loginWindow && loginWindow->Visible()) loginWindow->Hide();
            ShowMessage(QStringLiteral("有新的重要公告发布，请注意查看,查看后将不再提示！"));
        }
        return;
    }
    removeNoticeMark();
}

void TForm1::SpeedButton26Click(TObject*)
{
    selectPageButton(SpeedButton26);
    const QString help = exeDir + QStringLiteral("help/");
    if (!QFileInfo::exists(help + QStringLiteral("help.html"))) {
        Form3->showBusy(QStringLiteral("文件正在更新..."));
        try {
            // Fetched only while the start page is missing; pages fetched before a
            // failure stay.
            QDir().mkpath(help);
            const QString site = ServiceAddress(Service::Vendor) + QStringLiteral("help/");
            saveFile(help + QStringLiteral("help.html"), IdHTTP1->Download(site + QStringLiteral("help.zip")));
            for (const char* demo : demoPages) {
                const QString name = QString::fromLatin1(demo);
                if (QFileInfo::exists(help + name + QStringLiteral(".html"))) continue;
                saveFile(help + name + QStringLiteral(".7z"), IdHTTP1->Download(site + name + QStringLiteral(".zip")));
                // A page that fails to unpack is just missing from the help.
                runArchiver({QStringLiteral("x"), name + QStringLiteral(".7z"), QStringLiteral("-y")}, help);
            }
        } catch (const EHttpError&) {
            Form3->Hide();
            ShowMessage(requestFailureMessage(ServiceAddress(Service::Vendor), QStringLiteral("网络连接失败！")));
            return;
        } catch (...) {
            Form3->Hide();
            throw;
        }
        Form3->Hide();
        Form3->SetCaption(QStringLiteral("，请稍等..."));
    }
    CppWebBrowser2->Navigate(help + QStringLiteral("help.html"));
}

void TForm1::SpeedButton21Click(TObject*)
{
    selectPageButton(SpeedButton21);
    const QString shop = ADOTable1->FieldByName(QStringLiteral("用户名"))->AsString();
    if (!shop.isEmpty() && shop != QStringLiteral("admin")) Edit18->SetText(shop);
}

void TForm1::SpeedButton36Click(TObject*) { Panel38->Show(); }

void TForm1::SpeedButton42Click(TObject*)
{
    if (Memo1->Text().isEmpty()) {
        ShowMessage(QStringLiteral("这里空空如也，请输入内容!"));
        return;
    }
    if (Edit18->Text().isEmpty()) {
        ShowMessage(QStringLiteral("请输入旺旺、QQ、手机号或电子邮箱!"));
        return;
    }
    Form3->showBusy(QStringLiteral("正在提交..."));
    // The vendor site takes the message as one line, as typed; a "&" or "+" in it is
    // the seller's text, not the form's.
    const QString message = Memo1->Text().remove(QStringLiteral("\r\n"));
    newHttpStreams(relayForm({{"val", QStringLiteral("5")}, {"username", Edit18->Text()}, {"textarea", message}}));
    const QString url = ServiceAddress(Service::Vendor) + QStringLiteral("notebsv.php");
    try {
        IdHTTP1->Post(url, httpRequest, httpAnswer);
    } catch (const Exception&) {
        Form3->Hide();
        ShowMessage(requestFailureMessage(url, QStringLiteral("网络连接失败！")));
        return;
    }
    Form3->showNotice(QStringLiteral("已提交！"));
}

void TForm1::SpeedButton39Click(TObject*)
{
    Panel56->SetLeft(scaled(8));
    Panel56->SetTop(scaled(336));
    Panel56->Show();
    Panel56->BringToFront();
}

void TForm1::Button1Click(TObject*) { Panel56->Hide(); }

void TForm1::SpeedButton19Click(TObject*)
{
    Formqr->generate(Edit7->Text());
}
