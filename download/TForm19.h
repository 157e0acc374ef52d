#pragma once
// The web-page order reader: the seller's sold-items list page in browser 1, where the
// seller logs in when the platform asks, and each order's detail page read out of
// sight in browser 2 into rows of shou; the merge pass runs at the end.
#include "Buttons.h"
#include "ExtCtrls.h"
#include "Forms.h"
#include "StdCtrls.h"
#include <QByteArray>
#include <QString>
#include <functional>

class TWebBrowser;

class TForm19 : public TForm {
public:
    explicit TForm19(TComponent* AOwner);

    TPanel* Panel2;              // top bar; dragging it moves the window
    TSpeedButton* SpeedButton2;  // 开始下载
    TSpeedButton* SpeedButton1;  // 停止下载
    TSpeedButton* SpeedButton4;  // close
    TWebBrowser* CppWebBrowser1; // the list page
    TWebBrowser* CppWebBrowser2; // the detail pages, 0 pixels wide
    TPanel* Panel1;              // overlay over browser 1
    TPanel* Panel3;              // box inside the overlay, kept centred
    TLabel* Label3;              // status
    TLabel* Label2;              // 已读取订单数量：
    TLabel* Label1;              // position / total

    QString soldListStatus;      // appended to "auctionStatus=" in the list address
    QByteArray listText;         // the list page as read
    QByteArray detailText;       // the current detail page

    // What the download command does to read the orders of `status` (the list value of
    // the status filter): browser 2 out of sight, the overlay and buttons hidden, browser 1
    // sent to the list address, the window shown.
    void openList(const QString& status);
    QString listAddress() const;
    static QString detailAddress(const QString& orderId);

    void FormShow(TObject* Sender);
    void CppWebBrowser1BeforeNavigate2(TObject* Sender, const QString& url, bool& Cancel);
    void CppWebBrowser1DocumentComplete(TObject* Sender, const QString& url);
    void CppWebBrowser2DocumentComplete(TObject* Sender, const QString& url);
    void SpeedButton1Click(TObject* Sender);
    void SpeedButton2Click(TObject* Sender);
    void SpeedButton4Click(TObject* Sender);
    void Panel2MouseDown(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);

private:
    void layOut();
    void readPage(TWebBrowser* browser, int& reads, const std::function<void(const QByteArray&)>& use);
    void stopUnfinished();
    void listPageRead(const QByteArray& page);
    void readList();
    // Writes the order of the detail page just read; false when the page is not one.
    bool storeOrder();
    void nextOrFinish();
    void showCount();

    int listReads_ = 0;     // page reads asked of browser 1; an answer for an older one is moot
    int detailReads_ = 0;   // the same, of browser 2
};

extern TForm19* Form19;
