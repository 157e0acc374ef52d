/*
 * Builds the order details window, shows one order's item lines, flag and online state, and writes
 * changes back to the order. The constructor creates and connects the controls. A filling done
 * from the main window then calls newItemArea, addItemLine for the rows and addSummary last,
 * because the sums are placed under the lines counted so far. Both saves run through
 * storeShownOrder and writeShownOrder in one transaction, then bring the main window's grid up to
 * date, then renew the archive copy. The row to write is found by shownId, not by the grid's
 * current row. Form1's ADOQuery3 is shared by the lookups and the direct update, so one use must
 * be finished before the next begins.
 */
#include "TForm7.h"
#include "ArchiveTransfer.h"
#include "ServiceAddress.h"
#include "Dialogs.h"
#include "Dpi.h"
#include "Gbk.h"
#include "JetSql.h"
#include "RelayForm.h"
#include "Rights.h"
#include "TForm1.h"
#include <QFile>
#include <QPainter>

// The constructor does not set this pointer: it stays null until the creator of the window assigns
// it.
TForm7* Form7 = nullptr;

namespace {
// A control at a design position (96 dpi), scaled to the screen.
template <class T>
T* place(TComponent* owner, TWinControl* parent, const char* name, int left, int top, int width, int height)
{
    // The owner frees the control and the parent shows it. The item area passes itself as both, so
    // its pictures and labels are freed with it.
    T* c = new T(owner);
    // Controls of the item area come without a name: they are made in any number, and a name may
    // occur once per owner.
    if (name) c->SetName(QString::fromLatin1(name));
    c->SetParent(parent);
    c->SetBounds(scaled(left), scaled(top), scaled(width), scaled(height));
    return c;
}

TLabel* addLabel(TComponent* owner, TWinControl* parent, const QString& caption, int left, int top)
{
    auto* label = new TLabel(owner);
    label->SetParent(parent);
    label->SetCaption(caption);
    label->SetLeft(scaled(left));
    label->SetTop(scaled(top));
    return label;
}

// A label of the item area: fixed size, wrapped text.
TLabel* itemLabel(TComponent* owner, TWinControl* parent, const QString& caption, int left, int top, int width,
                  int height, TAlignment alignment = taLeftJustify)
{
    // AutoSize goes off before the bounds are set; otherwise the caption, set last, would resize
    // the label to its text.
    auto* label = new TLabel(owner);
    label->SetParent(parent);
    label->SetAutoSize(false);
    label->SetWordWrap(true);
    label->SetAlignment(alignment);
    label->SetBounds(scaled(left), scaled(top), scaled(width), scaled(height));
    label->SetCaption(caption);
    return label;
}

// Two decimals in fixed notation: 12.5 becomes "12.50" and 3 becomes "3.00".
QString money(double value) { return QString::number(value, 'f', 2); }

// Draws a picture of `width` x `height` on a transparent ground.
void paint(TImage* image, int width, int height, const std::function<void(QPainter&)>& draw)
{
    // The size is taken as screen pixels, so callers scale it themselves. The ground is cleared
    // after SetSize, before anything is drawn on it.
    TBitmap* bitmap = image->Picture()->Bitmap();
    bitmap->SetSize(width, height);
    bitmap->image().fill(Qt::transparent);
    QPainter painter(&bitmap->image());
    painter.setRenderHint(QPainter::Antialiasing);
    draw(painter);
    // The painter has to let go of the image before the bitmap is told of the change.
    painter.end();
    bitmap->changed();
}

// x is already in screen pixels. With d = 14 the ring covers 1 to 13 and the dot 4 to 10, so both
// are centred on 7.
void radioMark(QPainter& p, int x, bool chosen)
{
    const int d = scaled(14);
    p.setPen(QPen(Qt::darkGray, 1));
    p.setBrush(Qt::white);
    p.drawEllipse(x + 1, 1, d - 2, d - 2);
    if (chosen) {
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::black);
        p.drawEllipse(x + d / 2 - scaled(3), d / 2 - scaled(3), scaled(6), scaled(6));
    }
}

// Index 0 belongs to flag 1: the colour of flag n is flagColours[n - 1].
const QColor flagColours[5] = {Qt::red, QColor(0xf0, 0xc0, 0x00), QColor(0x20, 0xa0, 0x20), Qt::blue,
                               QColor(0x80, 0x20, 0xa0)};
constexpr int flagStep = 50;   // design width of one mark and its flag

// Drops leading blanks, tabs, line breaks and other control characters, and leaves the end of the
// text alone. The full-width space U+3000 lies above ' ' and stays. A text of blanks alone becomes
// empty.
QString trimLeft(const QString& text)
{
    qsizetype i = 0;
    while (i < text.size() && text[i] <= QLatin1Char(' ')) ++i;
    return text.mid(i);
}
}

// The order of creation matters: controls made later lie over earlier ones, which puts the title
// and close button on the strip and the flag marks on Image1.
TForm7::TForm7(TComponent* AOwner) : TForm(AOwner)
{
    SetName(QStringLiteral("Form7"));
    SetCaption(QStringLiteral("订单详情"));
    // Without a system border there is no title bar to drag or close by; Image10 and SpeedButton3
    // take over both.
    SetBorderStyle(bsNone);
    SetFormStyle(fsStayOnTop);
    SetClientWidth(scaled(790));
    SetClientHeight(scaled(480));

    Image10 = place<TImage>(this, this, "Image10", 0, 0, 790, 30);
    paint(Image10, scaled(790), scaled(30), [](QPainter& p) { p.fillRect(p.window(), QColor(0x1e, 0x5a, 0x9c)); });
    Label1 = addLabel(this, this, QStringLiteral("订单详情"), 10, 8);
    Label1->SetName(QStringLiteral("Label1"));
    Label1->Font()->SetColor(clWhite);
    SpeedButton3 = place<TSpeedButton>(this, this, "SpeedButton3", 760, 3, 24, 24);
    SpeedButton3->SetCaption(QStringLiteral("×"));

    // Left edges of the three columns of edits. A caption starts 68 to the left of its edit, at 7,
    // 262 and 527, and 4 lower, to stand level with the text inside the edit.
    const int col[3] = {75, 330, 595};
    auto field = [&](const char* name, const char* caption, int column, int top, int width = 180) {
        addLabel(this, this, QString::fromUtf8(caption), col[column] - 68, top + 4);
        return place<TEdit>(this, this, name, col[column], top, width, 22);
    };
    Edit1 = field("Edit1", "订单编号：", 0, 40);
    Edit2 = field("Edit2", "创建时间：", 1, 40);
    Edit3 = field("Edit3", "付款时间：", 2, 40);
    Edit4 = field("Edit4", "买家ID：", 0, 68, 150);
    SpeedButton17 = place<TSpeedButton>(this, this, "SpeedButton17", 228, 68, 22, 22);
    Edit12 = field("Edit12", "退款状态：", 1, 68);
    CheckBox1 = place<TCheckBox>(this, this, "CheckBox1", 595, 68, 150, 22);
    CheckBox1->SetCaption(QStringLiteral("检查旺旺在线状态"));
    Edit10 = field("Edit10", "买家留言：", 0, 96, 700);
    Edit5 = field("Edit5", "收件人：", 0, 124);
    Edit13 = field("Edit13", "手机：", 1, 124);
    Edit14 = field("Edit14", "固话：", 2, 124);
    Edit6 = field("Edit6", "省份：", 0, 152);
    Edit7 = field("Edit7", "城市：", 1, 152);
    Edit8 = field("Edit8", "区县：", 2, 152);
    Edit11 = field("Edit11", "街道乡镇：", 0, 180);
    Edit9 = field("Edit9", "详细地址：", 1, 180, 360);
    SpeedButton1 = place<TSpeedButton>(this, this, "SpeedButton1", 700, 180, 80, 22);
    SpeedButton1->SetCaption(QStringLiteral("确认修改"));
    addLabel(this, this, QStringLiteral("卖家备注："), 7, 212);
    ComboBox1 = place<TComboBox>(this, this, "ComboBox1", 75, 208, 440, 22);
    for (const char* item : {"买家网点自取", "指定快递", "须本人签收", "修改收货地址", "修改属性", "赠品", "发票"})
        ComboBox1->Items()->Add(QString::fromUtf8(item));
    SpeedButton2 = place<TSpeedButton>(this, this, "SpeedButton2", 700, 208, 80, 22);
    SpeedButton2->SetCaption(QStringLiteral("确认修改"));
    // Edit1 names the order in the archive steps and Edit4 goes into the chat page's address, so
    // neither may be typed over. Read-only edits still let their text be selected and copied; the
    // disabled ones below do not.
    for (TEdit* e : {Edit1, Edit4}) e->SetReadOnly(true);
    for (TEdit* e : {Edit2, Edit3, Edit12, Edit10}) e->SetEnabled(false);

    addLabel(this, this, QStringLiteral("订单旗帜："), 7, 240);
    // Image1 starts at 75 and is 5 * 50 = 250 wide. The third mark is drawn at 100 inside it, with
    // its flag from 120 to 138.
    Image1 = place<TImage>(this, this, "Image1", 75, 236, 5 * flagStep, 16);
    paint(Image1, scaled(5 * flagStep), scaled(16), [](QPainter& p) {
        for (int i = 0; i < 5; ++i) {
            const int x = scaled(i * flagStep);
            radioMark(p, x, false);
            p.setPen(Qt::NoPen);
            p.setBrush(flagColours[i]);
            p.drawRect(x + scaled(20), scaled(2), scaled(18), scaled(11));
        }
    });
    // Image2 and Image3 are never seen themselves: they are hidden patterns whose pictures
    // markFlag copies onto the marks.
    Image2 = place<TImage>(this, this, "Image2", 0, 0, 14, 14);
    paint(Image2, scaled(14), scaled(14), [](QPainter& p) { radioMark(p, 0, true); });
    Image3 = place<TImage>(this, this, "Image3", 0, 0, 14, 14);
    paint(Image3, scaled(14), scaled(14), [](QPainter& p) { radioMark(p, 0, false); });
    Image2->Hide();
    Image3->Hide();
    const char* markNames[5] = {"Image4", "Image5", "Image6", "Image7", "Image8"};
    TImage** marks[5] = {&Image4, &Image5, &Image6, &Image7, &Image8};
    // Left edges 75, 125, 175, 225 and 275 match the marks drawn in Image1, so each of these
    // images covers its mark exactly and receives the click. A change of flagStep moves both
    // together. Image3 must be painted by now, as its picture is copied here.
    for (int i = 0; i < 5; ++i) {
        *marks[i] = place<TImage>(this, this, markNames[i], 75 + i * flagStep, 236, 14, 14);
        (*marks[i])->Picture()->Assign(Image3->Picture());
    }

    Image11 = place<TImage>(this, this, "Image11", 0, 0, 18, 18);
    paint(Image11, scaled(18), scaled(18), [](QPainter& p) {
        p.setBrush(QColor(0x30, 0xb0, 0x30));
        p.drawEllipse(p.window().adjusted(1, 1, -1, -1));
    });
    Image12 = place<TImage>(this, this, "Image12", 0, 0, 18, 18);
    paint(Image12, scaled(18), scaled(18), [](QPainter& p) {
        p.setBrush(Qt::lightGray);
        p.drawEllipse(p.window().adjusted(1, 1, -1, -1));
    });
    Image11->Hide();
    Image12->Hide();
    // Must follow the painting of Image11 and the creation of SpeedButton17, since it copies the
    // one's bitmap onto the other.
    showOnline(true);

    addLabel(this, this, QStringLiteral("可达快递："), 7, 266);
    addLabel(this, this, QStringLiteral("常用"), 75, 266);
    Memo1 = place<TMemo>(this, this, "Memo1", 105, 262, 290, 34);
    addLabel(this, this, QStringLiteral("其它"), 405, 266);
    Memo2 = place<TMemo>(this, this, "Memo2", 435, 262, 255, 34);
    Memo1->SetReadOnly(true);
    Memo2->SetReadOnly(true);
    SpeedButton18 = place<TSpeedButton>(this, this, "SpeedButton18", 700, 262, 80, 22);
    SpeedButton18->SetCaption(QStringLiteral("查看"));
    TLabel* note = addLabel(
        this, this,
        QStringLiteral("注：软件根据淘宝统一平台给出的数据做出的到达范围的判断不是100%准确，乡镇范围请查看快递官网最新数据"),
        7, 298);
    note->Font()->SetColor(clGray);

    addLabel(this, this, QStringLiteral("网点信息："), 7, 318);
    const char* carriers[13] = {"中通", "申通", "百世", "圆通", "韵达", "顺丰", "宅急送",
                                "天天", "优速", "快捷", "全峰", "国通", "德邦"};
    // Named as the branch lookup knows them: 中通 is SpeedButton6, 申通 4, 百世 5, then in order.
    const std::pair<TSpeedButton**, const char*> carrierButtons[13] = {
        {&SpeedButton6, "SpeedButton6"},   {&SpeedButton4, "SpeedButton4"},   {&SpeedButton5, "SpeedButton5"},
        {&SpeedButton7, "SpeedButton7"},   {&SpeedButton8, "SpeedButton8"},   {&SpeedButton9, "SpeedButton9"},
        {&SpeedButton10, "SpeedButton10"}, {&SpeedButton11, "SpeedButton11"}, {&SpeedButton12, "SpeedButton12"},
        {&SpeedButton13, "SpeedButton13"}, {&SpeedButton14, "SpeedButton14"}, {&SpeedButton15, "SpeedButton15"},
        {&SpeedButton16, "SpeedButton16"}};
    // Both arrays are read with the same index, so a carrier and its button must keep the same
    // place in them. The last button starts at 75 + 12 * 54 = 723 and ends at 773, inside the
    // width of 790.
    for (int i = 0; i < 13; ++i) {
        *carrierButtons[i].first = place<TSpeedButton>(this, this, carrierButtons[i].second, 75 + i * 54, 315, 50, 20);
        (*carrierButtons[i].first)->SetCaption(QString::fromUtf8(carriers[i]));
    }
    // Comes after the loop: before it, the thirteen button pointers have no value yet.
    createBranchButtons();

    // It spans -300 to -100 both ways, so no part of it reaches the window.
    CppWebBrowser1 = place<TWebBrowser>(this, this, "CppWebBrowser1", -300, -300, 200, 200);

    // The handlers are connected last, so setting up the controls above cannot set them off.
    OnCreate = [this](TObject* s) { FormCreate(s); };
    SpeedButton1->OnClick = [this](TObject* s) { SpeedButton1Click(s); };
    SpeedButton2->OnClick = [this](TObject* s) { SpeedButton2Click(s); };
    Image4->OnClick = [this](TObject* s) { Image4Click(s); };
    Image5->OnClick = [this](TObject* s) { Image5Click(s); };
    Image6->OnClick = [this](TObject* s) { Image6Click(s); };
    Image7->OnClick = [this](TObject* s) { Image7Click(s); };
    Image8->OnClick = [this](TObject* s) { Image8Click(s); };
    SpeedButton18->OnClick = [this](TObject* s) { SpeedButton18Click(s); };
    SpeedButton17->OnClick = [this](TObject* s) { SpeedButton17Click(s); };
    CheckBox1->OnClick = [this](TObject* s) { CheckBox1Click(s); };
    Image10->OnMouseDown = [this](TObject* s, TMouseButton b, TShiftState sh, int x, int y) {
        Image10MouseDown(s, b, sh, x, y);
    };
    Image10->OnMouseUp = [this](TObject* s, TMouseButton b, TShiftState sh, int x, int y) {
        Image10MouseUp(s, b, sh, x, y);
    };
    SpeedButton3->OnClick = [this](TObject* s) { SpeedButton3Click(s); };
}

void TForm7::FormCreate(TObject*)
{
    // Centres a frame of 800 by 516, a little larger than the client area, and moves it 50 down.
    // On an unscaled screen of 1920 by 1080 the window lands at 560, 332.
    SetLeft((Screen->Width() - scaled(800)) / 2);
    SetTop((Screen->Height() - scaled(516)) / 2 + scaled(50));
}

// ---- Item area

void TForm7::newItemArea()
{
    delete itemArea;  // its labels and pictures go with it
    // The lists hold plain pointers into the area just deleted, so they must be emptied before
    // anything reads them. On the first filling the delete meets null and does nothing.
    itemPictures.clear();
    itemNames.clear();
    itemVariants.clear();
    itemPrices.clear();
    itemQuantities.clear();
    itemAmounts.clear();
    summaryLabels.clear();
    itemArea = place<TScrollBox>(this, this, nullptr, 65, 337, 721, 138);
    itemHeading = itemLabel(itemArea, itemArea,
                            QStringLiteral("品名") + QString(15, QChar(0x3000)) + QStringLiteral(" 规格") +
                                QString(14, QChar(0x3000)) + QStringLiteral(" 单价") + QString(3, QChar(0x3000)) +
                                QStringLiteral("数量") + QString(3, QChar(0x3000)) + QStringLiteral("金额"),
                            90, 3, 600, 12);
    itemHeading->Font()->SetSize(8);
    // The font's line is taller than the 12 pixels laid out for it: the titles would be cut in half.
    itemHeading->SetAutoSize(true);
    itemArea->Show();
}

void TForm7::addItemLine(const QString& pictureFile, const QString& name, const QString& variant, double price,
                         int quantity, bool refunded)
{
    // The count of pictures stands for the count of lines, because each call that gets past this
    // test adds one entry to all six lists. Rows beyond the limit are left out without a message.
    if (int(itemPictures.size()) >= maxItemLines) return;
    // Lines are 85 apart, an 80 high picture and a gap of 5: the tops are 5, 90, 175 and so on.
    const int top = 5 + 85 * int(itemPictures.size());
    auto* picture = place<TImage>(itemArea, itemArea, nullptr, 5, top, 80, 80);
    picture->SetStretch(true);
    if (!pictureFile.isEmpty() && QFile::exists(pictureFile)) {
        try {
            picture->Picture()->LoadFromFile(pictureFile);
        } catch (const Exception&) {
            // A cached file that is no picture shows nothing.
        }
    }
    // Added even when no picture was loaded, so that one index means the same line in all six
    // lists.
    itemPictures.push_back(picture);
    // The texts start 20 below the picture's top, which keeps those of the first line (25) clear
    // of the heading at 3.
    const int labelTop = top + 20;
    itemNames.push_back(itemLabel(itemArea, itemArea, name, 90, labelTop, 200, 70));
    itemVariants.push_back(itemLabel(itemArea, itemArea, variant, 300, labelTop, 160, 70));
    itemPrices.push_back(itemLabel(itemArea, itemArea, money(price), 465, labelTop, 60, 70, taRightJustify));
    itemQuantities.push_back(itemLabel(itemArea, itemArea, QString::number(quantity), 535, labelTop, 35, 70, taRightJustify));
    // The amount is worked out here from price and quantity: 12.5 times 3 shows "37.50".
    itemAmounts.push_back(itemLabel(itemArea, itemArea, money(price * quantity), 580, labelTop, 100, 70, taRightJustify));
    if (refunded) {
        for (TLabel* l : {itemNames.back(), itemVariants.back(), itemPrices.back(), itemQuantities.back(), itemAmounts.back()})
            l->Font()->SetColor(clRed);
    }
}

// Call it after the last addItemLine: the position depends on the lines present, and a line added
// later would run into the sums.
void TForm7::addSummary(double payable, double paid, double freight, double other)
{
    const int lines = int(itemNames.size());
    // The sums stand 90 below the top of the last line's texts: at 115 for one line and 200 for
    // two. Without lines they stand 90 below the heading, at 93.
    const int top = (lines ? 5 + 85 * (lines - 1) + 20 : 3) + 90;
    // The discount is derived, not passed in: payable 100, paid 95, freight 10 and other 0 give
    // 100 - 95 + 10 + 0 = 15.00.
    summaryLabels = {
        itemLabel(itemArea, itemArea, QStringLiteral("应付：") + money(payable), 100, top, 120, 30),
        itemLabel(itemArea, itemArea, QStringLiteral("优惠：") + money(payable - paid + freight + other), 220, top, 100, 30),
        itemLabel(itemArea, itemArea, QStringLiteral("运费：") + money(freight), 320, top, 80, 30),
        itemLabel(itemArea, itemArea, QStringLiteral("其它：") + money(other), 480, top, 70, 30),
        itemLabel(itemArea, itemArea, QStringLiteral("实收：") + money(paid), 550, top, 130, 30, taRightJustify),
    };
}

// ---- Flags and online state

TImage* TForm7::flagMark(int n) const
{
    TImage* const marks[5] = {Image4, Image5, Image6, Image7, Image8};
    // 0 (no flag) and numbers outside 1 to 5 give null, which markFlag passes over, so callers
    // need not test for them.
    return n >= 1 && n <= 5 ? marks[n - 1] : nullptr;
}

// Changes the picture alone. The flag that gets saved is Image1's tag, so whoever marks a flag
// must set the tag as well.
void TForm7::markFlag(int n, bool chosen)
{
    if (TImage* mark = flagMark(n)) mark->Picture()->Assign((chosen ? Image2 : Image3)->Picture());
}

// Keeps at most one flag chosen, and a second click on the chosen flag clears it. With tag 2, a
// click on 5 marks 5, unmarks 2 and sets the tag to 5; another click on 5 sets it to 0. Nothing is
// stored until SpeedButton2Click reads the tag.
void TForm7::chooseFlag(int n)
{
    const int chosen = Image1->Tag();
    if (chosen == n) {
        markFlag(n, false);
        Image1->SetTag(0);
        return;
    }
    markFlag(n, true);
    markFlag(chosen, false);
    Image1->SetTag(n);
}

void TForm7::Image4Click(TObject*) { chooseFlag(1); }
void TForm7::Image5Click(TObject*) { chooseFlag(2); }
void TForm7::Image6Click(TObject*) { chooseFlag(3); }
void TForm7::Image7Click(TObject*) { chooseFlag(4); }
void TForm7::Image8Click(TObject*) { chooseFlag(5); }

void TForm7::showOnline(bool online)
{
    SpeedButton17->Glyph()->Assign((online ? Image11 : Image12)->Picture()->Bitmap());
}

void TForm7::CheckBox1Click(TObject*)
{
    // Once checking is off, a last offline result would no longer mean anything, so the button
    // returns to the online picture.
    if (CheckBox1->Checked()) Form1->fm7onlne();
    else showOnline(true);
}

void TForm7::SpeedButton17Click(TObject*)
{
    // The page's name is joined directly to exeDir, which therefore has to end in a separator.
    CppWebBrowser1->Navigate(QStringLiteral("file://") + Form1->exeDir + QStringLiteral("wangw.dbc?id=") + Edit4->Text());
}

// ---- Saves

void TForm7::renewArchiveCopy(int outb)
{
    if (hasArchiveCopy(outb)) renewArchivedOrder(Edit1->Text());
}

bool TForm7::storeShownOrder(const ColumnValues& values, ShownOrder& saved)
{
    // Set inside the function handed to writeOrders and read after it, to tell a missing order
    // from a saved one.
    bool stored = false;
    // The order waits for the archive with its change, in the same transaction: a stop
    // before its copy is renewed leaves it to the next transfer, which the start runs
    // before its purge.
    Form1->writeOrders([&] {
        // The write comes first because it fills saved, and the archive test on the next line
        // reads saved.outb.
        stored = writeShownOrder(values, saved);
        if (stored && hasArchiveCopy(saved.outb)) archiveChangedOrder(Edit1->Text());
    });
    // The message waits for the user, so it is shown after writeOrders has returned rather than in
    // the middle of the transaction.
    if (!stored) ShowMessage(QStringLiteral("该订单已不存在，无法保存！"));
    return stored;
}

void TForm7::SpeedButton1Click(TObject*)
{
    if (!hasRight(Right::odedit)) return;

    // An address that repeats the city is cleaned of all region names.
    if (!Edit7->Text().isEmpty() && Edit9->Text().contains(Edit7->Text())) {
        // With the city 杭州市, "浙江省杭州市西湖区文三路1号" shrinks to "文三路1号", as the province and district go
        // too. Every occurrence of a region name is removed. An address that does not contain the
        // city is left as typed, even if it repeats the town.
        QString address = Edit9->Text();
        for (TEdit* region : {Edit6, Edit7, Edit8, Edit11})
            if (!region->Text().isEmpty()) address.remove(region->Text(), Qt::CaseInsensitive);
        Edit9->SetText(address);
    }

    const QString name = Edit5->Text();
    const QString province = Edit6->Text(), city = Edit7->Text(), district = Edit8->Text(), town = Edit11->Text();
    const QString mobile = Trim(Edit13->Text()), landline = Trim(Edit14->Text());
    // Where province and city are the same, as with 上海市, the name is written once. The brackets
    // are needed because + binds tighter than the choice.
    const QString address = (province == city ? QString() : province) + city + district + town + Edit9->Text();
    // Edit9 is kept without the town, so the town is put back in front for the stored 详细地址.
    const QString street = town + Edit9->Text();
    // Columns that the stored row and the grid row take with the same values. The phone columns
    // are added to the database's copy below and set separately in the grid.
    const ColumnValues common = {{QStringLiteral("姓名"), name},      {QStringLiteral("name"), name},
                                 {QStringLiteral("省"), province},    {QStringLiteral("城市"), city},
                                 {QStringLiteral("区"), district},    {QStringLiteral("town"), town},
                                 {QStringLiteral("地址"), address},   {QStringLiteral("详细地址"), street}};
    ColumnValues stored = common;
    stored.push_back({QStringLiteral("手机"), mobile});
    stored.push_back({QStringLiteral("固话"), landline});
    // Trim removes the joining blank when one of the two numbers is empty.
    stored.push_back({QStringLiteral("电话"), Trim(landline + QLatin1Char(' ') + mobile)});
    ShownOrder saved;
    // Leaves before the grid is touched, so the grid does not show a change that was not stored.
    if (!storeShownOrder(stored, saved)) return;

    TMemTableEh* grid = Form1->MemTableEh1;
    // The user may have moved to another row since the window was filled, so the order is looked
    // up by its id. Locate also makes it the grid's current row.
    if (grid->Active() && grid->Locate(QStringLiteral("id"), shownId)) {
        grid->Edit();
        for (const auto& [column, value] : common) grid->FieldByName(column)->SetAsString(value.toString());
        grid->FieldByName(QStringLiteral("电话"))->SetAsString(Trim(mobile + QLatin1Char(' ') + landline));
        grid->FieldByName(QStringLiteral("手机"))->SetAsString(Edit13->Text());
        grid->FieldByName(QStringLiteral("固话"))->SetAsString(Edit14->Text());
        grid->Post();
        Form1->SetPrinterA();
        // The issuer of an electronic waybill gets the new recipient at once.
        if (!saved.waybill.isEmpty() && !saved.carrier.isEmpty() &&
            firstColumn(QStringLiteral("select group from report where visible>-2 and name=") +
                        jet::quoteLiteral(saved.carrier)).value(0) == QStringLiteral("热敏"))
            Form1->N12Click(SpeedButton1);
    }
    // Stands outside the grid test: an order that has left the grid still gets its archive copy
    // renewed.
    renewArchiveCopy(saved.outb);
}

void TForm7::SpeedButton2Click(TObject*)
{
    if (!hasRight(Right::odedit)) return;
    // The memo is whatever the box holds, typed text as well as one of the listed phrases.
    const ColumnValues values = {{QStringLiteral("旗帜"), Image1->Tag()}, {QStringLiteral("卖家备注"), ComboBox1->Text()}};
    ShownOrder saved;
    if (!storeShownOrder(values, saved)) return;

    TMemTableEh* grid = Form1->MemTableEh1;
    if (grid->Active() && grid->Locate(QStringLiteral("id"), shownId)) {
        // The grid shows what was saved rather than waiting for the next reload.
        grid->Edit();
        for (const auto& [column, value] : values) grid->FieldByName(column)->SetValue(value);
        grid->Post();
        Form1->SetPrinterA();
    }
    renewArchiveCopy(saved.outb);
}

bool TForm7::writeShownOrder(const ColumnValues& values, ShownOrder& saved)
{
    TADOQuery* list = Form1->ADOQuery1;
    // shownId is 0 until the first filling, and then no row may be looked up or written. Locate
    // moves the list to the order, so the edit below cannot hit another row.
    if (shownId != 0 && list->Active() && list->Locate(QStringLiteral("id"), shownId)) {
        list->Edit();
        for (const auto& [column, value] : values) list->FieldByName(column)->SetValue(value);
        list->Post();
        // Read after the Post, from the row just written, while the list still stands on it.
        saved = {list->FieldByName(QStringLiteral("快递单号"))->AsString(),
                 list->FieldByName(QStringLiteral("快递"))->AsString(), list->FieldByName(QStringLiteral("outb"))->AsInteger()};
        return true;
    }
    // The list was reloaded without the order (another search, tab or a merge pass): the
    // order is written where it is stored.
    QString assignments;
    // An int goes into the statement bare, as in 旗帜=3; other values become quoted literals, so a
    // quote typed in a memo or address does not end the text early.
    for (const auto& [column, value] : values)
        assignments += (assignments.isEmpty() ? QString() : QStringLiteral(",")) + column + QLatin1Char('=') +
                       (value.typeId() == QMetaType::Int ? value.toString() : jet::quoteLiteral(value.toString()));
    TADOQuery* query = Form1->ADOQuery3;
    query->Close();
    query->SQL()->Clear();
    query->SQL()->Add(QStringLiteral("update shou set ") + assignments + QStringLiteral(" where id=") + IntToStr(shownId));
    // The test for 0 comes first, so the statement is not run without an order. No row changed
    // means that the order is gone.
    if (shownId == 0 || query->ExecSQL() == 0) return false;
    // The update has finished, so firstColumn may reuse the same query. If no row comes back, outb
    // becomes 0.
    const QStringList row = firstColumn(QStringLiteral("select outb from shou where id=") + IntToStr(shownId));
    // Waybill and carrier stay empty here, so SpeedButton1Click does not call N12Click for an
    // order that is not in the list.
    saved = {QString(), QString(), row.value(0).toInt()};
    return true;
}

// ---- Reachable carriers

QStringList TForm7::firstColumn(const QString& sql)
{
    // Takes over the shared ADOQuery3 and closes whatever was open in it, so do not call this
    // while reading another result from that query. The values are copied out first, which lets
    // callers run further statements while looping over them.
    TADOQuery* query = Form1->ADOQuery3;
    query->Close();
    query->SQL()->Clear();
    query->SQL()->Add(sql);
    query->Open();
    QStringList values;
    for (query->First(); !query->Eof(); query->Next()) values << query->Fields(0)->AsString();
    query->Close();
    return values;
}

void TForm7::SpeedButton18Click(TObject*)
{
    // Emptied before the request, so that after a failure the carriers of an earlier address are
    // not left standing.
    Memo1->Clear();
    Memo2->Clear();
    QString carriers;
    // Builds the list of carriers to ask about, one "cid,mark,;" entry each. Templates with an
    // index above -1 get mark 1 and those at -1 get mark 0, for example "A,1,;B,0,;".
    for (const QString& cid : firstColumn(QStringLiteral("select cid from  report where visible=true and index>-1 group by cid")))
        carriers += cid + QStringLiteral(",1,;");
    // A carrier may have templates of both kinds. The "not like" test leaves out those already in
    // the list, so mark 1 wins.
    for (const QString& cid :
         firstColumn(QStringLiteral("select cid from report where visible=true and index=-1 and ") +
                     jet::quoteLiteral(carriers) + QStringLiteral(" not like '%'+cid+'%' group by cid")))
        carriers += cid + QStringLiteral(",0,;");

    // The address sent consists of city, district and town; province and street are not part of
    // it.
    TStringStream request(relayForm({{"adr", Edit7->Text() + Edit8->Text() + Edit11->Text()}, {"sn", carriers}}));
    TStringStream answer;
    // The caption of Form1's Label61 is the base address of the request, so changing that text
    // changes where the request goes.
    const QString url = Form1->Label61->Caption() + QStringLiteral("reacha.jsp");
    try {
        Form1->IdHTTP1->Post(url, &request, &answer);
    } catch (const std::exception&) {
        ShowMessage(requestFailureMessage(url, QStringLiteral("请检查网络是否已连接？")));
        return;
    }
    // Decoded from GBK before it is taken apart. A line break in front would otherwise become part
    // of the first carrier's cid, and that carrier would not be found among the templates.
    const QString reply = trimLeft(fromGbk(answer.DataString()));

    QString common, others;
    // This is the same ADOQuery3 that firstColumn uses. It stays open through the loop below, so
    // firstColumn must not be called before the Close.
    TADOQuery* templates = Form1->ADOQuery3;
    templates->Close();
    templates->SQL()->Clear();
    templates->SQL()->Add(QStringLiteral("select cid,gname from report"));
    templates->Open();
    // "A,1,x;B,0,y;" splits into three parts, the last one empty. An empty reply still gives one
    // empty part, so removeLast always has something to remove.
    QStringList entries = reply.split(QLatin1Char(';'));
    entries.removeLast();  // what follows the last ";" is no entry
    for (const QString& entry : entries) {
        // Two commas guarantee that fields[0] and fields[1] exist; shorter entries are skipped.
        if (entry.count(QLatin1Char(',')) < 2) continue;
        const QStringList fields = entry.split(QLatin1Char(','));
        // A carrier without a template of ours is not listed.
        if (!templates->Locate(QStringLiteral("cid"), fields[0])) continue;
        (fields[1] == QStringLiteral("1") ? common : others) +=
            templates->FieldByName(QStringLiteral("gname"))->AsString() + QLatin1Char(' ');
    }
    // Frees the query for the firstColumn calls that follow.
    templates->Close();

    // Templates with visible=false were not part of the request. They are added by name without
    // asking, unless the address contains 村 (village).
    if (!Edit9->Text().contains(QStringLiteral("村"))) {
        // Starts as the whole reply and collects the names added to the common carriers, so the
        // second query leaves out names that already occur in either.
        QString named = reply;
        for (const QString& gname :
             firstColumn(QStringLiteral("select gname from report where visible=false and index>-1 group by gname"))) {
            common += gname + QLatin1Char(' ');
            named += gname + QLatin1Char(',');
        }
        for (const QString& gname :
             firstColumn(QStringLiteral("select gname from report where visible=false and index=-1 and ") +
                         jet::quoteLiteral(named) + QStringLiteral(" not like '%'+gname+'%'group by gname")))
            others += gname + QLatin1Char(' ');
    }
    Memo1->SetText(common);
    Memo2->SetText(others);
}

// ---- Title strip

void TForm7::Image10MouseDown(TObject*, TMouseButton Button, TShiftState, int, int)
{
    // Other buttons do not move the window.
    if (Button == mbLeft) startDrag(this);
}

// The system move ends with the button's release by itself: nothing is held here.
void TForm7::Image10MouseUp(TObject*, TMouseButton, TShiftState, int, int) {}

// Hiding keeps the window with its contents and shownId, so Form7 stays valid and can be shown
// again.
void TForm7::SpeedButton3Click(TObject*) { Hide(); }
