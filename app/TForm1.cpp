/*
 * Builds the main window in code and defines the globals it shares with the other subsystems. The
 * constructor makes the data components first, then the top bar and the pages, then the controls
 * on each page, partly through create functions, and binds the window's own events near the end.
 * The order counts, because a connection, data source or page has to exist before it is handed to
 * the component that uses it. The destructor stops the layout and then frees grids by hand before
 * the rest of the window goes.
 */
#include "TForm1.h"
#include "TopRow.h"
#include "MakeControls.h"
#include "ScrollingSurface.h"
#include "ServiceAddress.h"
#include <QPainter>

// Null at start, and the constructor's own statements do not assign it, so they work through this
// and not through Form1.
TForm1* Form1 = nullptr;

TStringStream* httpRequest = nullptr;
TStringStream* httpAnswer = nullptr;
QString answerText;
// SharedIniFile sets this when constructed and resets it to null when it goes, so no copy of the
// pointer may be kept beyond that scope.
TIniFile* iniFile = nullptr;
int filterWordsChanged = 0;
int itemFormatChanged = 0;
int goodsChanged = 0;
int senderChanged = 0;
int windowChanged = 0;
// Starts at 1, unlike the other int globals here: code that tests it before anything has changed
// it finds it set.
int fullDownload = 1;
int listStale = 0;
int downloadModeChanged = 0;
QString searchText = QStringLiteral("");
int numberEntryMode = 0;
TPicture* thumbPicture = nullptr;
TRect tabMarkRect;

namespace {
// The size is fixed at 140 by 20, and callers space their boxes for it: on the orders page 324
// plus 140 gives 464, the left edge of the next box.
TCheckBox* makeCheckBox(TComponent* owner, TWinControl* parent, const char* name, const QString& caption, int left,
                        int top)
{
    auto* box = makeControl<TCheckBox>(owner, parent, name, left, top, 140, 20);
    box->SetCaption(caption);
    return box;
}

// Setting the page control adds the page behind those already there, so the order of the calls
// fixes the page indices.
TTabSheet* makePage(TComponent* owner, TPageControl* pages, const char* name, const QString& caption)
{
    auto* page = makeData<TTabSheet>(owner, name);
    page->SetPageControl(pages);
    page->SetCaption(caption);
    return page;
}

// The picture of a top-bar button: its caption on the bar's colour.
void paintTopBarPicture(TImage* image, const QString& caption)
{
    TBitmap* bitmap = image->Picture()->Bitmap();
    // The bitmap takes its size from the control, so the image needs its bounds before this runs.
    bitmap->SetSize(image->Width(), image->Height());
    bitmap->image().fill(QColor(0x1e, 0x5a, 0x9c));
    QPainter painter(&bitmap->image());
    painter.setPen(Qt::white);
    // The text box is 6 pixels shorter than the picture, which lifts the centred caption by 3: a
    // height of 36 leaves a box of 30, centred at 15 instead of 18.
    painter.drawText(QRect(0, 0, image->Width(), image->Height() - 6), Qt::AlignCenter, caption);
    // Painting has to be finished before the image is used elsewhere, so the painter ends before
    // the change is announced.
    painter.end();
    bitmap->changed();
}
}

// The component pointers have no initial value in the class, so each is unusable until its line
// here, or the create function that makes it, has run. Code called from this constructor may use
// only what was made before the call.
TForm1::TForm1(TComponent* AOwner) : TForm(AOwner)
{
    SetName(QStringLiteral("Form1"));
    SetCaption(QStringLiteral("Tessaly"));
    // Maximized once the login is past; until then, and where nothing maximizes it, the
    // window stays within a small screen's working area, its pages scrolling instead.
    const QRect area = Screen->WorkArea();
    // Each side takes the smaller value: a working area of 1366 by 700 gives a window of 1200 by
    // 700. Bounding by an empty area would leave no window to see, so the design size stands then.
    const QSize size = area.isEmpty() ? QSize(1200, 760) : QSize(1200, 760).boundedTo(area.size());
    SetBounds(area.left(), area.top(), size.width(), size.height());
    // From here on ClientWidget() hands out the scrolling surface, before this line the base
    // class's widget, so the controls are created after it.
    surface_ = makeScrollingSurface(Widget());

    ADOConnection1 = makeData<TADOConnection>(this, "ADOConnection1");
    ADOConnection2 = makeData<TADOConnection>(this, "ADOConnection2");
    for (TADOConnection* c : {ADOConnection1, ADOConnection2}) {
        // No login dialog appears when a connection opens, and the share mode below denies other
        // processes neither reading nor writing.
        c->SetLoginPrompt(false);
        c->SetMode(TConnectMode::cmShareDenyNone);
    }
    ADOTable1 = makeData<TADOTable>(this, "ADOTable1");
    ADOTable1->SetConnection(ADOConnection2);
    ADOTable1->SetTableName(QStringLiteral("tuser"));
    DataSource6 = makeData<TDataSource>(this, "DataSource6");
    DataSource6->SetDataSet(ADOTable1);
    ADOQuery1 = makeData<TADOQuery>(this, "ADOQuery1");
    // The connection decides which database a statement reaches: queries 1 and 3 share
    // ADOConnection2 with the shop table, while queries 2, 4 and 5 go to ADOConnection1.
    ADOQuery1->SetConnection(ADOConnection2);
    ADOQuery2 = makeData<TADOQuery>(this, "ADOQuery2");
    ADOQuery2->SetConnection(ADOConnection1);
    ADOQuery3 = makeData<TADOQuery>(this, "ADOQuery3");
    ADOQuery3->SetConnection(ADOConnection2);
    ADOQuery4 = makeData<TADOQuery>(this, "ADOQuery4");
    ADOQuery4->SetConnection(ADOConnection1);
    ADOQuery5 = makeData<TADOQuery>(this, "ADOQuery5");
    ADOQuery5->SetConnection(ADOConnection1);
    IdHTTP1 = makeData<TIdHTTP>(this, "IdHTTP1");
    // Announces form bodies in GBK, so the text must be encoded that way before it is posted.
    IdHTTP1->Request()->SetContentType(QStringLiteral("application/x-www-form-urlencoded;charset=gbk"));

    Image1 = makeControl<TImage>(this, this, "Image1", 6, 5, 136, 36);
    paintTopBarPicture(Image1, QStringLiteral("订单管理"));
    Image2 = makeControl<TImage>(this, this, "Image2", 150, 5, 136, 36);
    paintTopBarPicture(Image2, QStringLiteral("基础设置"));
    Image3 = makeControl<TImage>(this, this, "Image3", 296, 5, 136, 36);
    paintTopBarPicture(Image3, QStringLiteral("历史订单"));
    Image4 = makeControl<TImage>(this, this, "Image4", 441, 5, 136, 36);
    paintTopBarPicture(Image4, QStringLiteral("数据统计"));
    Image5 = makeControl<TImage>(this, this, "Image5", 586, 5, 136, 36);
    paintTopBarPicture(Image5, QStringLiteral("功能扩展"));
    Image6 = makeControl<TImage>(this, this, "Image6", 731, 5, 136, 36);
    paintTopBarPicture(Image6, QStringLiteral("帮助"));
    PageControl1 = makeControl<TPageControl>(this, this, "PageControl1", 0, 46, 1200, 714);
    // The last argument repeats the control's top, 46 here, and 80 and 48 for the two grids
    // further down; change both together.
    fillBelow(this, PageControl1, 46);
    // These six calls give the indices 0 to 5 in this order, so TabSheet5 is page 1 and TabSheet2
    // is page 2. Moving a line changes which page an index shows.
    TabSheet1 = makePage(this, PageControl1, "TabSheet1", QStringLiteral("订单管理"));
    TabSheet5 = makePage(this, PageControl1, "TabSheet5", QStringLiteral("历史订单"));
    TabSheet2 = makePage(this, PageControl1, "TabSheet2", QStringLiteral("基础设置"));
    TabSheet6 = makePage(this, PageControl1, "TabSheet6", QStringLiteral("数据统计"));
    TabSheet3 = makePage(this, PageControl1, "TabSheet3", QString());
    TabSheet4 = makePage(this, PageControl1, "TabSheet4", QStringLiteral("帮助"));

    // A hidden label of no size that serves as a store: the update check reads the caption and
    // appends a page name such as noticea.jsp directly to it.
    Label61 = makeControl<TLabel>(this, this, "Label61", 0, 0, 0, 0);
    Label61->SetCaption(ServiceAddress(Service::Relay));
    Label61->Hide();
    Label65 = makeControl<TLabel>(this, this, "Label65", 0, 0, 0, 0);
    Label65->SetCaption(ServiceAddress(Service::Relay2));
    Label65->Hide();

    // Orders page.
    DBLookupComboboxEh1 = makeControl<TDBLookupComboboxEh>(this, TabSheet1, "DBLookupComboboxEh1", 8, 8, 200, 24);
    DBLookupComboboxEh1->SetListSource(DataSource6);
    DBLookupComboboxEh1->SetKeyField(QStringLiteral("用户名"));
    // The semicolon separates two list columns; the key stays 用户名 alone.
    DBLookupComboboxEh1->SetListField(QStringLiteral("用户名;lb"));
    SpeedButton7 = makeControl<TSpeedButton>(this, TabSheet1, "SpeedButton7", 216, 8, 100, 24);
    SpeedButton7->SetCaption(QStringLiteral("电子面单授权"));
    SpeedButton7->OnClick = [this](TObject* s) { SpeedButton7Click(s); };
    CheckBox47 = makeCheckBox(this, TabSheet1, "CheckBox47", QStringLiteral("订单自动合并"), 324, 10);
    CheckBox48 = makeCheckBox(this, TabSheet1, "CheckBox48", QStringLiteral("打印后提示发货"), 464, 10);
    ComboBox10 = makeControl<TComboBox>(this, TabSheet1, "ComboBox10", 604, 8, 120, 24);
    ComboBox22 = makeControl<TComboBox>(this, TabSheet1, "ComboBox22", 732, 8, 120, 24);
    TabControl1 = makeControl<TTabControl>(this, TabSheet1, "TabControl1", 8, 40, 600, 30);
    TabControl5 = makeControl<TTabControl>(this, TabSheet1, "TabControl5", 616, 40, 300, 30);
    DBGridEh1 = makeControl<TDBGridEh>(this, TabSheet1, "DBGridEh1", 0, 80, 1200, 600);
    fillBelow(TabSheet1, DBGridEh1, 80);
    DataSetDriverEh1 = makeData<TDataSetDriverEh>(this, "DataSetDriverEh1");
    DataSetDriverEh1->SetProviderDataSet(ADOQuery1);
    MemTableEh1 = makeData<TMemTableEh>(this, "MemTableEh1");
    MemTableEh1->SetDataDriver(DataSetDriverEh1);
    // Edits stay in the memory table until they are applied, so posting a grid row does not by
    // itself change the database.
    MemTableEh1->SetCachedUpdates(true);
    DataSource1 = makeData<TDataSource>(this, "DataSource1");
    DataSource1->SetDataSet(MemTableEh1);
    DBGridEh1->SetDataSource(DataSource1);
    createListControls();
    createSearchBar();
    createValuePanels();
    createPickingButton();
    createDetailsButton();
    createPrintButtons();
    createOrderGrid();

    // History page.
    TabControl3 = makeControl<TTabControl>(this, TabSheet5, "TabControl3", 8, 8, 600, 30);
    DBGridEh3 = makeControl<TDBGridEh>(this, TabSheet5, "DBGridEh3", 0, 48, 1200, 600);
    fillBelow(TabSheet5, DBGridEh3, 48);

    // Settings page.
    makeLabel(this, TabSheet2, QStringLiteral("店铺切换："), 16, 20);
    DBLookupComboBox1 = makeControl<TDBLookupComboBox>(this, TabSheet2, "DBLookupComboBox1", 100, 16, 180, 24);
    DBLookupComboBox1->SetListSource(DataSource6);
    DBLookupComboBox1->SetKeyField(QStringLiteral("用户名"));
    DBLookupComboBox1->SetListField(QStringLiteral("用户名"));
    makeLabel(this, TabSheet2, QStringLiteral("已打印订单保留天数："), 16, 60);
    Edit20 = makeControl<TEdit>(this, TabSheet2, "Edit20", 160, 56, 50, 24);
    UpDown1 = makeControl<TUpDown>(this, TabSheet2, "UpDown1", 212, 56, 18, 24);
    // The arrows work between 1 and 365 days, so stepping down stops before 0.
    UpDown1->SetMin(1);
    UpDown1->SetMax(365);
    makeLabel(this, TabSheet2, QStringLiteral("局域网服务器："), 16, 100);
    Edit21 = makeControl<TEdit>(this, TabSheet2, "Edit21", 160, 96, 160, 24);
    SpeedButton62 = makeControl<TSpeedButton>(this, TabSheet2, "SpeedButton62", 328, 96, 60, 24);
    SpeedButton62->SetCaption(QStringLiteral("保存"));
    RadioGroup1 = makeControl<TRadioGroup>(this, TabSheet2, "RadioGroup1", 16, 140, 300, 110);
    RadioGroup1->SetCaption(QStringLiteral("订单下载模式"));
    // The item indices follow this order, 0 to 2. The literals are UTF-8 bytes, which fromUtf8 has
    // to decode for the Chinese text to come out right.
    for (const char* mode : {"普通抓取", "普通接口", "极速接口"}) RadioGroup1->Items()->Add(QString::fromUtf8(mode));
    CheckBox40 = makeCheckBox(this, TabSheet2, "CheckBox40", QStringLiteral("品名"), 340, 140);
    CheckBox41 = makeCheckBox(this, TabSheet2, "CheckBox41", QStringLiteral("规格属性"), 340, 164);
    CheckBox42 = makeCheckBox(this, TabSheet2, "CheckBox42", QStringLiteral("商家编码"), 340, 188);
    CheckBox43 = makeCheckBox(this, TabSheet2, "CheckBox43", QStringLiteral("*数量"), 340, 212);
    CheckBox44 = makeCheckBox(this, TabSheet2, "CheckBox44", QStringLiteral("多项时前面加序号"), 490, 140);
    CheckBox45 = makeCheckBox(this, TabSheet2, "CheckBox45", QStringLiteral("多项"), 490, 164);
    CheckBox84 = makeCheckBox(this, TabSheet2, "CheckBox84", QStringLiteral("使用简称"), 490, 188);
    CheckBox49 = makeCheckBox(this, TabSheet2, "CheckBox49", QStringLiteral("合并已打印快递单"), 340, 260);
    ComboBox12 = makeControl<TComboBox>(this, TabSheet2, "ComboBox12", 490, 212, 140, 24);
    // Restricts the box to its list, so no separator other than the three entries added below can
    // be typed in.
    ComboBox12->SetStyle(csDropDownList);
    for (const char* separator : {"换行", "后面加；", "品名加等"}) ComboBox12->Items()->Add(QString::fromUtf8(separator));
    ListBox2 = makeControl<TListBox>(this, TabSheet2, "ListBox2", 660, 140, 200, 110);
    // Designed as a fresh settings file has them, so that only a change marks them.
    for (TCheckBox* box : {CheckBox40, CheckBox41, CheckBox43, CheckBox45}) box->SetChecked(true);
    // Bound only after the ticks above are set: a tick set by code runs the click handler too,
    // which would mark the options changed at every start.
    CheckBox40->OnClick = [this](TObject* s) { CheckBox40Click(s); };
    CheckBox41->OnClick = [this](TObject* s) { CheckBox41Click(s); };
    CheckBox42->OnClick = [this](TObject* s) { CheckBox42Click(s); };
    CheckBox43->OnClick = [this](TObject* s) { CheckBox43Click(s); };
    CheckBox44->OnClick = [this](TObject* s) { CheckBox44Click(s); };
    CheckBox45->OnClick = [this](TObject* s) { CheckBox45Click(s); };
    CheckBox84->OnClick = [this](TObject* s) { CheckBox84Click(s); };
    // OnSelect answers a choice made by the user, so setting the item from code does not count as
    // a change.
    ComboBox12->OnSelect = [this](TObject* s) { ComboBox12Select(s); };
    createFrame();
    createHistoryControls();
    createStatisticsControls();
    createExportCommands();
    createEditorButton();
    createImportButton();
    createSenderControls();
    createNoticeControls();
    createUsersButton();
    createNoteButtons();
    createPrintJobWatch();
    createDownloadButtons();
    createGoodsBox();
    createShipButton();  // waybills/
    createArchiveButtons();
    // Every button of the orders page's top row is made: the row takes its places.
    layOutOrdersTopRow(this);

    // The test keeps the existing picture when another main window is constructed in the same
    // process.
    if (!thumbPicture) thumbPicture = new TPicture;  // lives as long as the process

    // Assigned inside the constructor so that it is in place when the create event fires;
    // FormCreate then finds the components made above.
    OnCreate = [this](TObject* s) { FormCreate(s); };
    // canClose is passed by reference, so the handler can keep the window open by clearing it.
    OnCloseQuery = [this](TObject* s, bool& canClose) { FormCloseQuery(s, canClose); };
    DBGridEh1->OnDrawColumnCell = [this](TObject* s, const TRect& r, int c, TColumnEh* col, TGridDrawState st,
                                         TCellPaintEh& p) { DBGridEh1DrawColumnCell(s, r, c, col, st, p); };
    // allow is a reference too: the handler can turn a step down before the value changes.
    UpDown1->OnChangingEx = [this](TObject* s, bool& allow, short v, TUpDownDirection d) { UpDown1ChangingEx(s, allow, v, d); };
    SpeedButton62->OnClick = [this](TObject* s) { SpeedButton62Click(s); };
}

TForm1::~TForm1()
{
    // The pages are freed after this window's own part, and each resizes what is left.
    releaseFrame();
    // The grids go while their views still exist: freeing the window frees every child
    // widget first, and a grid's destructor still works on its view.
    delete DBGridEh5;
    // Deleting an owned control also removes it from its owner and parent, so the window's own
    // teardown does not free it a second time.
    delete DBGridEh4;
    delete DBGridEh3;
    delete DBGridEh1;
}
