#pragma once
// The order details window: one order of the list in full, with its item lines,
// the buyer's online state and the carriers that reach the address. The main
// window fills it (TForm1::fm7show, orders/TForm1_details.cpp); its two saves
// write the recipient and address, or the flag and memo, back into the order.
#include "Buttons.h"
#include "ExtCtrls.h"
#include "Forms.h"
#include "StdCtrls.h"
#include "TWebBrowser.h"
#include <QVariant>
#include <utility>
#include <vector>

class TForm7 : public TForm {
public:
    explicit TForm7(TComponent* AOwner);

    // Title strip.
    TImage* Image10;
    TLabel* Label1;                  // 订单详情
    TSpeedButton* SpeedButton3;      // close (hide)

    TEdit* Edit1;                    // 订单编号 (the key of both saves)
    TEdit* Edit2;                    // 创建时间
    TEdit* Edit3;                    // 付款时间
    TEdit* Edit12;                   // 退款状态
    TEdit* Edit4;                    // 买家ID
    TEdit* Edit10;                   // 买家留言
    TEdit* Edit5;                    // 收件人
    TEdit* Edit13;                   // 手机
    TEdit* Edit14;                   // 固话
    TEdit* Edit6;                    // 省份
    TEdit* Edit7;                    // 城市
    TEdit* Edit8;                    // 区县
    TEdit* Edit11;                   // 街道乡镇
    TEdit* Edit9;                    // 详细地址, without a leading copy of the town
    TComboBox* ComboBox1;            // 卖家备注
    TSpeedButton* SpeedButton1;      // 确认修改: recipient and address
    TSpeedButton* SpeedButton2;      // 确认修改: flag and memo

    // Flags: Image1 shows the five marks and flags, its tag holds the chosen flag
    // (0 none, 1 red ... 5 purple); Image4 to Image8 lie over the marks and show
    // the picture of Image2 (chosen) or Image3 (not chosen).
    TImage* Image1;
    TImage* Image2;
    TImage* Image3;
    TImage* Image4;
    TImage* Image5;
    TImage* Image6;
    TImage* Image7;
    TImage* Image8;

    // Online state of the buyer: the glyph of SpeedButton17 is the picture of
    // Image11 (online, or not checking) or Image12 (offline).
    TSpeedButton* SpeedButton17;
    TImage* Image11;
    TImage* Image12;
    TCheckBox* CheckBox1;            // 检查旺旺在线状态

    // Reachable carriers.
    TMemo* Memo1;                    // 常用
    TMemo* Memo2;                    // 其它
    TSpeedButton* SpeedButton18;     // 查看

    // 网点信息: the carriers' branch lookup (accounts/TForm7_branches.cpp), in the
    // row 中通 (6), 申通 (4), 百世 (5), then 7 to 16.
    TSpeedButton* SpeedButton4;
    TSpeedButton* SpeedButton5;
    TSpeedButton* SpeedButton6;
    TSpeedButton* SpeedButton7;
    TSpeedButton* SpeedButton8;
    TSpeedButton* SpeedButton9;
    TSpeedButton* SpeedButton10;
    TSpeedButton* SpeedButton11;
    TSpeedButton* SpeedButton12;
    TSpeedButton* SpeedButton13;
    TSpeedButton* SpeedButton14;
    TSpeedButton* SpeedButton15;
    TSpeedButton* SpeedButton16;

    // Outside the visible area: loads the local chat page.
    TWebBrowser* CppWebBrowser1;

    // The item area of the last filling: a scroll box with one line per item row.
    // Each column holds at most maxItemLines lines; later rows still count in the sums.
    static constexpr int maxItemLines = 300;
    TScrollBox* itemArea = nullptr;
    TLabel* itemHeading = nullptr;
    std::vector<TImage*> itemPictures;
    std::vector<TLabel*> itemNames;
    std::vector<TLabel*> itemVariants;
    std::vector<TLabel*> itemPrices;
    std::vector<TLabel*> itemQuantities;
    std::vector<TLabel*> itemAmounts;
    std::vector<TLabel*> summaryLabels;  // 应付 优惠 运费 其它 实收

    // The id of the list row the window shows (the head row of its order); both
    // saves write that row and no other. 0 before the first filling.
    int shownId = 0;

    void FormCreate(TObject* Sender);
    void SpeedButton1Click(TObject* Sender);
    void SpeedButton2Click(TObject* Sender);
    void Image4Click(TObject* Sender);
    void Image5Click(TObject* Sender);
    void Image6Click(TObject* Sender);
    void Image7Click(TObject* Sender);
    void Image8Click(TObject* Sender);
    void SpeedButton18Click(TObject* Sender);
    void SpeedButton17Click(TObject* Sender);
    void CheckBox1Click(TObject* Sender);
    void Image10MouseDown(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
    void Image10MouseUp(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
    void SpeedButton3Click(TObject* Sender);

    // The branch lookup's buttons (accounts/TForm7_branches.cpp).
    void createBranchButtons();
    void SpeedButton4Click(TObject* Sender);
    void SpeedButton5Click(TObject* Sender);
    void SpeedButton6Click(TObject* Sender);
    void SpeedButton7Click(TObject* Sender);
    void SpeedButton8Click(TObject* Sender);
    void SpeedButton9Click(TObject* Sender);
    void SpeedButton10Click(TObject* Sender);
    void SpeedButton11Click(TObject* Sender);
    void SpeedButton12Click(TObject* Sender);
    void SpeedButton13Click(TObject* Sender);
    void SpeedButton14Click(TObject* Sender);
    void SpeedButton15Click(TObject* Sender);
    void SpeedButton16Click(TObject* Sender);

    // The item area, built afresh by each filling.
    void newItemArea();
    // One item line; the picture is loaded from `pictureFile` when that file exists.
    void addItemLine(const QString& pictureFile, const QString& name, const QString& variant, double price,
                     int quantity, bool refunded);
    void addSummary(double payable, double paid, double freight, double other);

    // Shows flag n (1 to 5) as chosen or not chosen.
    void markFlag(int n, bool chosen);
    // The online picture (true) or the offline one on the online button.
    void showOnline(bool online);

private:
    using ColumnValues = std::vector<std::pair<QString, QVariant>>;
    // What a save needs of the order row it wrote.
    struct ShownOrder {
        QString waybill;   // 快递单号, of a listed order
        QString carrier;   // 快递, of a listed order
        int outb = 0;
    };
    // Writes `values` into the shown order and, when it has an archive copy, marks it to
    // be archived again, in one transaction. Tells the seller and returns false when the
    // order is gone.
    bool storeShownOrder(const ColumnValues& values, ShownOrder& saved);
    // The write of storeShownOrder: through the list's row when the order is listed,
    // else straight into the database by its id. False when the order is gone.
    bool writeShownOrder(const ColumnValues& values, ShownOrder& saved);

    void chooseFlag(int n);
    TImage* flagMark(int n) const;
    // The rows of `sql` (order database), column 0 of each.
    QStringList firstColumn(const QString& sql);
    // Writes the saved order row back into the archive when it has a copy there.
    void renewArchiveCopy(int outb);
};

extern TForm7* Form7;
