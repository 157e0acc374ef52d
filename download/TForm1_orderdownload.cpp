// The download button, its full/incremental menu and the download mode.
#include "Dialogs.h"
#include "Dpi.h"
#include "MakeControls.h"
#include "ServiceAddress.h"
#include "TForm14.h"
#include "TForm1.h"
#include "TForm19.h"
#include "TMyThreada.h"
#include "TWebBrowser.h"
#include <QWidget>

// Builds the download button, its menu and the mode switch, and routes a download to one of two
// readers. Both menu commands set the full or incremental flags and then click the download
// button, so SpeedButton10Click is the one place where a download begins. It starts a TMyThreada
// for the interface modes, or opens the sold-items pages in Form19 for mode 0 or when the captions
// of Label61 and Label65 differ.
void TForm1::createDownloadButtons()
{
    // On the orders page head, right of the action panel; the menu opens below it.
    SpeedButton10 = makeControl<TSpeedButton>(this, Panel62, "SpeedButton10", 4, 0, 60, 28);
    SpeedButton10->SetCaption(QStringLiteral("下载"));
    SpeedButton10->SetHint(QStringLiteral("订单同步下载"));
    SpeedButton70 = makeControl<TSpeedButton>(this, Panel62, "SpeedButton70", 64, 0, 16, 28);
    SpeedButton70->SetCaption(QStringLiteral("▾"));
    PopupMenu5 = makeData<TPopupMenu>(this, "PopupMenu5");
    MenuItem5 = makeData<TMenuItem>(this, "MenuItem5");
    MenuItem5->SetCaption(QStringLiteral("全量下载"));
    N39 = makeData<TMenuItem>(this, "N39");
    N39->SetCaption(QStringLiteral("增量下载"));
    PopupMenu5->Items()->Add(MenuItem5);
    PopupMenu5->Items()->Add(N39);
    SpeedButton10->OnClick = [this](TObject* s) { SpeedButton10Click(s); };
    SpeedButton70->OnClick = [this](TObject* s) { SpeedButton70Click(s); };
    MenuItem5->OnClick = [this](TObject* s) { MenuItem5Click(s); };
    N39->OnClick = [this](TObject* s) { N39Click(s); };
    RadioGroup1->OnClick = [this](TObject* s) { RadioGroup1Click(s); };
}

namespace {
// The interface modes need the second relay base (the new interface).
bool secondRelayInUse() { return Form1->Label61->Caption() == Form1->Label65->Caption(); }
}

void TForm1::SpeedButton10Click(TObject*)
{
    // One download at a time: it owns its relay client and the download flags until it ends.
    if (downloadThread) return;
    if (listStale == 1) SpeedButton22->Click();
    if (RadioGroup1->ItemIndex() != 0 && secondRelayInUse()) {
        if (!odedit()) return;
        if (ADOTable1->FieldByName(QStringLiteral("sess"))->AsString().isEmpty()) {
            Application->MessageBox(QStringLiteral("店铺尚未授权，请先获取授权后再下载订单！"), QStringLiteral("提示"), MB_OK);
            SpeedButton7->Click();
            return;
        }
        Form14->SetCaption(QStringLiteral("订单下载中，请耐心等待..."));
        Form14->Show();
        Form14->Label1->SetLeft(scaled(50));
        busyText = QStringLiteral("已下载及更新验证订单数量：");
        // The pointer is set before Resume, so from here on another click stops at the check at
        // the top.
        downloadThread = new TMyThreada(true, busyText, Form14->Label1);
        downloadThread->Resume();
        return;
    }
    // No thread is made on this path, so downloadThread stays null.
    openSoldItemsPages();
}

void TForm1::openSoldItemsPages()
{
    // Indexed by the position in ComboBox5. Each text follows "auctionStatus=" in the list address
    // and brings a second parameter along: index 1 gives auctionStatus=SEND&tabCode=haveSendGoods.
    static const char* const statuses[] = {"PAID&tabCode=waitSend", "SEND&tabCode=haveSendGoods", "SUCCESS&tabCode=success",
                                           nullptr, "NOT_PAID&tabCode=waitBuyerPay", "DROP&tabCode=closed"};
    const int index = ComboBox5->ItemIndex();
    // The range is tested before the array is read, as ItemIndex is -1 when nothing is chosen.
    if (index < 0 || index >= int(std::size(statuses)) || !statuses[index]) {
        // 货到付款 has no list of its own on the platform's pages.
        Form19->soldListStatus = ServiceAddress(QStringLiteral("sellercenter")) + QStringLiteral("seller_admin.htm");
        return;
    }
    Form19->openList(QString::fromLatin1(statuses[index]));
}

void TForm1::SpeedButton70Click(TObject*)
{
    // Just below the download button, wherever the head has placed it.
    const QPoint below = SpeedButton10->Widget()->mapToGlobal(QPoint(0, SpeedButton10->Height()));
    PopupMenu5->Popup(below.x(), below.y());
}

void TForm1::MenuItem5Click(TObject*)
{
    // Set before the click, because Click runs the download handler at once. A plain click on the
    // button sets neither flag and goes by the values already there.
    fullDownload = 1;
    windowChanged = 1;
    SpeedButton10->Click();
}

void TForm1::N39Click(TObject*)
{
    fullDownload = 0;
    windowChanged = 0;
    SpeedButton10->Click();
}

void TForm1::RadioGroup1Click(TObject*)
{
    const int index = RadioGroup1->ItemIndex();
    if (!secondRelayInUse()) {
        // The message and the focus wait for a visible window; a change made while it is hidden
        // falls back to index 0 silently.
        if (index > 0 && Visible())
            Application->MessageBox(QStringLiteral("用接口下载订单需使用新接口获取授权！"), QStringLiteral("提示"), MB_OK);
        // Should this raise the click again, index is 0 by then and the message does not repeat.
        RadioGroup1->SetItemIndex(0);
        if (Visible()) RadioGroup1->SetFocus();
        SpeedButton10->SetCaption(QStringLiteral("下载"));
        return;
    }
    // One below the radio index: 0 gives -1 for the web pages, 1 gives 0 and 2 gives 1.
    interfaceMode = index - 1;
    if (index < 2) {
        SpeedButton10->SetCaption(QStringLiteral("下载"));
        SpeedButton10->SetHint(QStringLiteral("订单同步下载"));
    }
}
