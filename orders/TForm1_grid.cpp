// The order grid on the orders page: its columns and tick marks, the side panel,
// the tool row above the grid, cell drawing with item thumbnails, pictures on and
// off, striped rows, row height and the jumps to the first and last row.
#include "Dpi.h"
#include "MakeControls.h"
#include "TForm1.h"
#include "Thumbnails.h"
#include <QBoxLayout>
#include <QFileInfo>
#include <QFontMetrics>
#include <QPainter>
#include <QTableView>
#include <iterator>

int detailsRecNo = 0;
int gridMouseX = 0;
int gridMouseY = 0;

namespace {
struct GridColumn {
    const char* field;
    const char* title;
    int width;
    // A value the column shows whole, whatever the font: the column widens to it.
    const char* fits = nullptr;
};

// The grid's columns in the window's order; the first three stay when scrolling sideways.
const GridColumn gridColumns[] = {
    {"gid", "", 20},           {"昵称", "买家ID", 61},     {"姓名", "收件人", 52, "欧阳建国"},     {"paytime", "时间", 76, "0000-00-00 00:00:00"},
    {"退款", "退款", 37},       {"地址", "地址", 188},      {"电话", "电话", 95},       {"快递", "快递类别", 63},
    {"快递单号", "快递单号", 112, "SF0000000000000"}, {"到达", "可达", 29},      {"买家留言", "买家留言", 100}, {"品名", "品名", 124},
    {"规格", "规格", 73},       {"数量", "数量", 29},       {"内件信息", "内件信息", 150}, {"总数量", "总数量", 39},
    {"订单号", "订单号", 122},    {"付款总额", "实收总额", 53}, {"代收金额", "代收金额", 55}, {"运费", "运费", 30},
    {"运费险", "运费险", 41},     {"总重", "总重", 29},       {"其它", "其它", 28},       {"卖家备注", "卖家备注", 100}};

constexpr int frozenColumns = 3;
constexpr int waybillNumberColumn = 8;
constexpr TColor gridColour = 16513529;    // also the odd rows
constexpr TColor stripeColour = 12577513;  // even rows while 斑马纹 is ticked
constexpr int toolRowHeight = 30;

// The tick column's marks: an empty box, a ticked box, and the marks of an order's
// further rows (2 only in the grid, 3 as stored).
QPixmap tickMark(int gid)
{
    QPixmap mark(16, 16);
    mark.fill(Qt::transparent);
    QPainter p(&mark);
    p.setRenderHint(QPainter::Antialiasing);
    if (gid < 2) {
        p.setPen(QPen(QColor(0x55, 0x55, 0x55), 1));
        p.setBrush(Qt::white);
        p.drawRect(QRectF(2.5, 2.5, 11, 11));
        if (gid == 1) {
            p.setPen(QPen(QColor(0x1e, 0x5a, 0x9c), 2));
            p.drawPolyline(QPolygonF({QPointF(4.5, 8), QPointF(7, 11), QPointF(12, 5)}));
        }
    } else {
        p.setPen(QPen(gid == 2 ? QColor(0xd0, 0x70, 0x10) : QColor(0x90, 0x90, 0x90), 1.5));
        p.drawPolyline(QPolygonF({QPointF(5, 1), QPointF(5, 9), QPointF(13, 9)}));
    }
    return mark;
}

// Number of decimal digits of n (at least one).
int digits(int n)
{
    int d = 1;
    while (n >= 10) {
        n /= 10;
        ++d;
    }
    return d;
}
}

void TForm1::createOrderGrid()
{
    // The page below the head: the side panel, and beside it the orders area with the
    // tool row above the grid.
    Panel8 = makeControl<TPanel>(this, TabSheet1, "Panel8", 0, 0, scaled(8), 400);
    Panel8->Widget()->setFixedWidth(scaled(8));
    SpeedButton11 = makeControl<TSpeedButton>(this, Panel8, "SpeedButton11", 0, 0, scaled(8), 40);
    SpeedButton11->SetCaption(QStringLiteral(" >"));
    placeFoldButton();
    Panel10 = makeControl<TPanel>(this, TabSheet1, "Panel10", scaled(8), 0, 1000, 400);
    DBGridEh1->SetParent(Panel10);
    auto* area = new QVBoxLayout(Panel10->ClientWidget());
    area->setContentsMargins(0, toolRowHeight, 0, 0);
    area->addWidget(DBGridEh1->Widget());
    auto* row = new QHBoxLayout;
    row->setSpacing(0);
    row->addWidget(Panel8->Widget());
    row->addWidget(Panel10->Widget(), 1);
    if (auto* page = qobject_cast<QBoxLayout*>(TabSheet1->ClientWidget()->layout())) page->addLayout(row);

    Panel24 = makeControl<TPanel>(this, Panel10, "Panel24", 4, 3, 76, 24);
    SpeedButton33 = makeControl<TSpeedButton>(this, Panel24, "SpeedButton33", 0, 0, 76, 24);
    SpeedButton33->SetCaption(QStringLiteral("排序方式"));
    SpeedButton33->SetHint(QStringLiteral("排序方式"));
    Panel33 = makeControl<TPanel>(this, Panel10, "Panel33", 84, 3, 60, 24);
    SpeedButton29 = makeControl<TSpeedButton>(this, Panel33, "SpeedButton29", 0, 0, 60, 24);
    SpeedButton29->SetCaption(QStringLiteral("更多"));
    CheckBox2 = makeControl<TCheckBox>(this, Panel10, "CheckBox2", 156, 5, 70, 20);
    CheckBox2->SetCaption(QStringLiteral("斑马纹"));
    CheckBox4 = makeControl<TCheckBox>(this, Panel10, "CheckBox4", 230, 5, 60, 20);
    CheckBox4->SetCaption(QStringLiteral("图片"));
    SpeedButton61 = makeControl<TSpeedButton>(this, Panel10, "SpeedButton61", 296, 3, 84, 24);
    SpeedButton61->SetCaption(QStringLiteral("自适应行高"));
    SpeedButton65 = makeControl<TSpeedButton>(this, Panel10, "SpeedButton65", 386, 3, 70, 24);
    SpeedButton65->SetCaption(QStringLiteral("发送短信"));
    SpeedButton74 = makeControl<TSpeedButton>(this, Panel10, "SpeedButton74", 462, 3, 28, 24);
    SpeedButton74->SetCaption(QStringLiteral("↑"));
    SpeedButton75 = makeControl<TSpeedButton>(this, Panel10, "SpeedButton75", 462, 3, 28, 24);
    SpeedButton75->SetCaption(QStringLiteral("↓"));

    ImageList1 = makeData<TImageList>(this, "ImageList1");
    for (int gid = 0; gid <= 3; ++gid) ImageList1->Add(tickMark(gid));

    for (const GridColumn& c : gridColumns) {
        TColumnEh* column = DBGridEh1->Columns()->Add();
        column->SetFieldName(QString::fromUtf8(c.field));
        column->Title()->SetCaption(QString::fromUtf8(c.title));
    }
    DBGridEh1->Columns()->Items(0)->SetImageList(ImageList1);
    DBGridEh1->Columns()->Items(3)->Title()->SetSortMarker(smDownEh);
    DBGridEh1->Columns()->Items(waybillNumberColumn)->EditButtons()->Add()->OnClick = [this](TObject* s) {
        DBGridEh1Columns8EditButtons0Click(s);
    };
    const QFontMetrics text = DBGridEh1->Widget()->fontMetrics();
    for (int i = 0; i < int(std::size(gridColumns)); ++i) {
        const GridColumn& c = gridColumns[i];
        TColumnEh* column = DBGridEh1->Columns()->Items(i);
        int whole = 0;
        if (c.fits) {
            // The cell's margins, and the edit button where the column has one.
            whole = text.horizontalAdvance(QString::fromUtf8(c.fits)) + scaled(12)
                    + (column->EditButtons()->Count() > 0 ? TEditButtonsEh::ButtonWidth : 0);
        }
        column->SetWidth(std::max(scaled(c.width), whole));
    }
    DBGridEh1->SetFrozenCols(frozenColumns);
    DBGridEh1->SetColor(gridColour);
    DBGridEh1->SetEvenRowColor(gridColour);
    DBGridEh1->SetOddRowColor(gridColour);

    // The select-all box sits on the tick column's blank title (moved by the cell drawing).
    CheckBox1 = makeControl<TCheckBox>(this, Panel10, "CheckBox1", scaled(25), toolRowHeight + 3, 16, 18);
    CheckBox1->SetCaption(QStringLiteral("选择/取消"));
    CheckBox1->SetHint(QStringLiteral("选择/取消"));
    CheckBox1->BringToFront();

    createGridMenus();
    createBatchPanel();

    CheckBox1->OnClick = [this](TObject* s) { CheckBox1Click(s); };
    CheckBox2->OnClick = [this](TObject* s) { CheckBox2Click(s); };
    CheckBox4->OnClick = [this](TObject* s) { CheckBox4Click(s); };
    SpeedButton33->OnClick = [this](TObject* s) { SpeedButton33Click(s); };
    SpeedButton29->OnClick = [this](TObject* s) { SpeedButton29Click(s); };
    SpeedButton61->OnClick = [this](TObject* s) { SpeedButton61Click(s); };
    SpeedButton65->OnClick = [this](TObject* s) { SpeedButton65Click(s); };
    SpeedButton74->OnClick = [this](TObject* s) { SpeedButton74Click(s); };
    SpeedButton75->OnClick = [this](TObject* s) { SpeedButton75Click(s); };
    SpeedButton11->OnClick = [this](TObject* s) { SpeedButton11Click(s); };
    SpeedButton41->OnClick = [this](TObject* s) { SpeedButton41Click(s); };
    DBGridEh1->OnCellClick = [this](TColumnEh* c) { DBGridEh1CellClick(c); };
    DBGridEh1->OnDblClick = [this](TObject* s) { DBGridEh1DblClick(s); };
    DBGridEh1->OnTitleClick = [this](TColumnEh* c) { DBGridEh1TitleClick(c); };
    DBGridEh1->OnColEnter = [this](TObject* s) { DBGridEh1ColEnter(s); };
    DBGridEh1->OnMouseUp = [this](TObject* s, TMouseButton b, TShiftState sh, int x, int y) {
        DBGridEh1MouseUp(s, b, sh, x, y);
    };
    DBGridEh1->OnMouseMove = [this](TObject* s, TShiftState sh, int x, int y) { DBGridEh1MouseMove(s, sh, x, y); };
}

int TForm1::postGridRow()
{
    if (MemTableEh1->Active() && MemTableEh1->RecordCount() > 0) {
        MemTableEh1->Edit();
        MemTableEh1->Post();
    }
    return MemTableEh1->RecNo();
}

void TForm1::reloadListRows(int recNo, const QString& done)
{
    rereadList([&] {
        // The memory table reads its source as it stands: the source is read again first.
        MemTableEh1->Close();
        ADOQuery1->Close();
        MemTableEh1->Open();
        if (MemTableEh1->RecordCount() > 0) MemTableEh1->SetRecNo(std::clamp(recNo, 1, MemTableEh1->RecordCount()));
    }, done);
}

void TForm1::DBGridEh1DrawColumnCell(TObject*, const TRect&, int, TColumnEh* Column, TGridDrawState,
                                     TCellPaintEh& Paint)
{
    const int ppi = Screen->PixelsPerInch();
    // As wide as the row numbers the grid shows now: painting waits for no rows.
    const int rows = MemTableEh1->Active() ? MemTableEh1->loadedRecordCount() : 0;
    CheckBox1->SetLeft(digits(rows) * ppi * 5 / 96 + ppi * 20 / 96);

    if (!CheckBox4->Checked() || Column->FieldName() != QStringLiteral("pic") || Paint.Text.isEmpty()) return;
    if (unfetchablePictures.contains(Paint.Text)) return;
    const QString file = thumbnailFile(exeDir, Paint.Text);
    if (!QFileInfo::exists(file)) {
        // The cell shows its text until the picture arrives; then the grid draws again.
        const QString pic = Paint.Text;
        fetchThumbnailLater(pic, file, DBGridEh1->Widget(), [this, pic](bool ok) {
            if (ok) DBGridEh1->Repaint();
            else unfetchablePictures.insert(pic);
        });
        return;
    }
    try {
        thumbPicture->LoadFromFile(file);
        Paint.Picture = thumbPicture->Bitmap()->image();
    } catch (const std::exception&) {
        // No thumbnail now: the cell shows what the grid drew.
    }
}

void TForm1::CheckBox2Click(TObject*) { DBGridEh1->SetEvenRowColor(CheckBox2->Checked() ? stripeColour : gridColour); }

void TForm1::CheckBox4Click(TObject*)
{
    TDBGridColumnsEh* columns = DBGridEh1->Columns();
    auto firstWithField = [columns](const QString& field) {
        for (int i = 0; i < columns->Count(); ++i)
            if (columns->Items(i)->FieldName() == field) return i;
        return -1;
    };
    if (CheckBox4->Checked()) {
        DBGridEh1->SetTag(DBGridEh1->RowHeight());
        DBGridEh1->SetRowHeight(scaled(80));
        const int itemName = firstWithField(QStringLiteral("品名"));
        TColumnEh* pictures = itemName < 0 ? columns->Add() : columns->Insert(itemName);
        pictures->SetFieldName(QStringLiteral("pic"));
        pictures->SetWidth(scaled(80));
    } else {
        DBGridEh1->SetRowHeight(DBGridEh1->Tag());
        const int pictures = firstWithField(QStringLiteral("pic"));
        if (pictures >= 0) columns->Delete(pictures);
    }
    DBGridEh1->Repaint();
}

void TForm1::DBGridEh1MouseUp(TObject*, TMouseButton Button, TShiftState, int X, int Y)
{
    gridMouseX = X;
    gridMouseY = Y;
    // The order menu opens where the button was released.
    if (Button == mbRight) {
        const QPoint at = DBGridEh1->Widget()->mapToGlobal(QPoint(X, Y));
        PopupMenu2->Popup(at.x(), at.y());
    }
}

void TForm1::DBGridEh1MouseMove(TObject*, TShiftState, int X, int Y)
{
    gridMouseX = X;
    gridMouseY = Y;
}

void TForm1::DBGridEh1Columns8EditButtons0Click(TObject*)
{
    if (!MemTableEh1->Active() || MemTableEh1->RecordCount() == 0) return;
    if (MemTableEh1->FieldByName(QStringLiteral("gid"))->AsInteger() > 1) return;
    const QPoint at = DBGridEh1->Widget()->mapToGlobal(QPoint(gridMouseX + 15, gridMouseY));
    PopupMenu1->Popup(at.x(), at.y());
}

void TForm1::SpeedButton61Click(TObject*)
{
    DBGridEh1->SetOptionEh(dghAutoFitRowHeight, true);
    MemTableEh1->Close();
    MemTableEh1->Open();
    DBGridEh1->SetOptionEh(dghAutoFitRowHeight, false);
}

void TForm1::SpeedButton74Click(TObject*)
{
    MemTableEh1->First();
    SpeedButton75->Show();
}

void TForm1::SpeedButton75Click(TObject*)
{
    MemTableEh1->Last();
    SpeedButton75->Hide();
}

// The fold button keeps to the side panel's right edge.
void TForm1::placeFoldButton()
{
    const int width = std::min(Panel8->Width(), scaled(16));
    SpeedButton11->SetBounds(Panel8->Width() - width, 0, width, scaled(40));
}

void TForm1::SpeedButton11Click(TObject*)
{
    const bool open = Panel8->Width() > scaled(8);
    const int width = open ? scaled(8) : scaled(210);
    Panel8->Widget()->setFixedWidth(width);
    placeFoldButton();
    SpeedButton11->SetCaption(open ? QStringLiteral(" >") : QStringLiteral(" <"));
}

void TForm1::SpeedButton41Click(TObject*) { Panel20->Hide(); }

void TForm1::DBGridEh1ColEnter(TObject*) {}
