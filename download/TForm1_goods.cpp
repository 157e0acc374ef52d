// The goods catalogue on the settings page: the goods grid over jxc_citem, its buttons,
// and the download of the shop's goods through the relay.
#include "ArchiveTransfer.h"
#include "DatabaseTrouble.h"
#include "GoodsList.h"
#include "LiveWait.h"
#include "RelayForm.h"
#include "ServiceAddress.h"
#include "Dialogs.h"
#include "Gbk.h"
#include "GbkBytes.h"
#include "HeldCloses.h"
#include "MakeControls.h"
#include "Merge.h"
#include "MessageBox.h"
#include "SqlStatement.h"
#include "TForm1.h"
#include "TForm14.h"
#include "TimeBase.h"
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QHash>
#include <QRegularExpression>

int goodsAddState = 0;

namespace {

const QString goodsColumns = QStringLiteral("select id,zid,品名,简称,modi,type,modified from jxc_citem where ");
const QString listedTail = QStringLiteral(" and modi=1 order by type desc");

// The rows of a kind: on sale (0) with the goods added by hand, or off shelf (1).
QString kindCondition(int kind) { return kind == 0 ? QStringLiteral("type<>1") : QStringLiteral("type=1"); }

void setStatement(TADOQuery* query, const QString& sql)
{
    query->Close();
    query->SQL()->Clear();
    query->SQL()->Add(sql);
    query->Open();
}

// The goods of one kind (0 listed, 1 not listed) in the grid. The grid is emptied first:
// the other kind's rows would pass for this kind's when the archive cannot be read.
void listGoods(TForm1* f, int kind)
{
    if (!archiveReady()) return;
    f->RadioButton1->SetTag(kind);
    f->MemTableEh2->Close();
    onProgramDatabases([&] {
        setStatement(f->ADOQuery4, goodsColumns + kindCondition(kind) + listedTail);
        f->MemTableEh2->Open();
    });
}

TSpeedButton* goodsButton(TForm1* f, TWinControl* parent, const char* name, const QString& caption, int left, int top,
                          int width)
{
    auto* button = makeControl<TSpeedButton>(f, parent, name, left, top, width, 24);
    button->SetCaption(caption);
    return button;
}

}

void TForm1::createGoodsBox()
{
    GroupBox8 = makeControl<TGroupBox>(this, TabSheet2, "GroupBox8", 870, 8, 320, 270);
    GroupBox8->SetCaption(QStringLiteral("商品设置"));
    RadioButton1 = makeControl<TRadioButton>(this, GroupBox8, "RadioButton1", 10, 22, 90, 24);
    RadioButton1->SetCaption(QStringLiteral("在售商品"));
    RadioButton1->SetChecked(true);
    RadioButton2 = makeControl<TRadioButton>(this, GroupBox8, "RadioButton2", 100, 22, 90, 24);
    RadioButton2->SetCaption(QStringLiteral("下架商品"));
    SpeedButton16 = goodsButton(this, GroupBox8, "SpeedButton16", QStringLiteral("刷新"), 242, 22, 68);
    SpeedButton16->SetHint(QStringLiteral("同步商品信息"));

    DataSource3 = makeData<TDataSource>(this, "DataSource3");
    DataSource3->SetDataSet(MemTableEh2);
    DBGridEh2 = makeControl<TDBGridEh>(this, GroupBox8, "DBGridEh2", 10, 50, 300, 180);
    DBGridEh2->SetDataSource(DataSource3);
    DBGridEh2->SetOptionEh(dghEnterMovesToNextCell, true);
    for (const auto& [field, title, width] : {std::tuple{"品名", "商品名称", 150}, std::tuple{"简称", "简称", 90}}) {
        TColumnEh* column = DBGridEh2->Columns()->Add();
        column->SetFieldName(QString::fromUtf8(field));
        column->Title()->SetCaption(QString::fromUtf8(title));
        column->SetWidth(width);
    }

    SpeedButton64 = goodsButton(this, GroupBox8, "SpeedButton64", QStringLiteral("添加商品"), 10, 238, 70);
    SpeedButton71 = goodsButton(this, GroupBox8, "SpeedButton71", QStringLiteral("插入"), 84, 238, 52);
    SpeedButton66 = goodsButton(this, GroupBox8, "SpeedButton66", QStringLiteral("删除"), 140, 238, 52);
    SpeedButton69 = goodsButton(this, GroupBox8, "SpeedButton69", QStringLiteral("统一简称"), 196, 238, 70);
    SpeedButton18->SetParent(GroupBox8);
    SpeedButton18->SetBounds(270, 238, 40, 24);

    RadioButton1->OnClick = [this](TObject* s) { RadioButton1Click(s); };
    RadioButton2->OnClick = [this](TObject* s) { RadioButton2Click(s); };
    SpeedButton16->OnClick = [this](TObject* s) { SpeedButton16Click(s); };
    SpeedButton64->OnClick = [this](TObject* s) { SpeedButton64Click(s); };
    SpeedButton71->OnClick = [this](TObject* s) { SpeedButton71Click(s); };
    SpeedButton66->OnClick = [this](TObject* s) { SpeedButton66Click(s); };
    SpeedButton69->OnClick = [this](TObject* s) { SpeedButton69Click(s); };
    SpeedButton18->OnClick = [this](TObject* s) { SpeedButton18Click(s); };
    DBGridEh2->OnKeyDown = [this](TObject* s, WORD& key, TShiftState shift) { DBGridEh2KeyDown(s, key, shift); };
    MemTableEh2->AfterEdit = [this](TDataSet* d) { MemTableEh2AfterEdit(d); };
    DataSource3->OnDataChange = [this](TObject* s, TField* f) { DataSource3DataChange(s, f); };
    createItemTextControls();
}

void TForm1::RadioButton1Click(TObject*) { listGoods(this, 0); }

void TForm1::RadioButton2Click(TObject*) { listGoods(this, 1); }

void TForm1::MemTableEh2AfterEdit(TDataSet*) { itemFormatChanged = 1; }

void TForm1::DataSource3DataChange(TObject*, TField*) { goodsChanged = 1; }

// The grid posts every row to the catalogue as it is left; this commits the row being
// edited, and puts the first row through an edit as the save always has (which marks
// the item format changed, so the save describes the listed orders again).
void TForm1::writeGoodsBack()
{
    if (!MemTableEh2->Active()) return;
    writeGoods([this] {
        MemTableEh2->CheckBrowseMode();
        if (MemTableEh2->IsEmpty()) return;
        MemTableEh2->First();
        MemTableEh2->Edit();
        MemTableEh2->Post();
    });
}

void TForm1::SpeedButton16Click(TObject*)
{
    // The catalogue lives in the archive: nothing is fetched that could not be kept.
    if (!archiveReady()) return;
    if (ADOTable1->FieldByName(QStringLiteral("用户名"))->AsString().isEmpty()) {
        SpeedButton7->Click();
        return;
    }
    onProgramDatabases([&] {
        // A close asked for meanwhile comes once the list is stored and listed again: the
        // window is drawn between the steps, which must not end the program halfway.
        const CloseHold wholeRefresh;
        Form14->SetCaption(QStringLiteral("数据处理中..."));
        Form14->Show();
        struct CloseProgress {
            ~CloseProgress() { Form14->Close(); }
        } closeProgress;
        if (!MemTableEh2->Active()) MemTableEh2->Open();
        writeGoodsBack();

        const int kind = RadioButton1->Tag();
        QByteArray answer;
        const QString url = Label61->Caption() + (kind == 0 ? QStringLiteral("itemon.jsp") : QStringLiteral("itemin.jsp"));
        try {
            answer = IdHTTP1->Post(url, relayForm({{"sess", ADOTable1->FieldByName(QStringLiteral("sess"))->AsString()}}));
        } catch (const std::exception&) {
            Application->MessageBox(requestFailureMessage(url, QStringLiteral("数据获取失败！请检查网络是否已连接？")),
                                    QStringLiteral("提示信息"), MB_OK);
            return;
        }
        answer = gbk::trim(answer);
        if (!answer.contains("num_iid")) {
            if (answer.left(13).contains("error_")) {
                Form14->Close();
                Application->MessageBox(QStringLiteral("店铺授权缺失或已失效，请在基础设置中重新获取授权！"),
                                        QStringLiteral("提示信息"), MB_OK);
                SpeedButton7->Click();
            }
            return;
        }
        // A shop's whole list takes seconds to read: the window shows so, and goes on
        // painting meanwhile.
        Form14->Label1->SetCaption(QStringLiteral("正在读取商品..."));
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        std::optional<std::vector<GoodsItem>> goods;
        waitWithLiveWindows([&] {
            goods = readGoodsList(answer);
            return 0;
        });
        if (!goods) {
            Form14->Close();
            ShowMessage(QStringLiteral("结构错误"));
            return;
        }
        storeGoods(kind, *goods);
    });
}

// The whole download lands or none of it: a failure leaves the catalogue as it was.
// Each article goes to the first row of its kind with its id, found by key; the
// progress window counts the articles, and the window keeps being drawn meanwhile.
void TForm1::storeGoods(int kind, const std::vector<GoodsItem>& goods)
{
    const QString downloaded = DateTimeToStoredText(timeBaseNow(serverTimeBase));
    TADOConnection& db = *ADOConnection1;
    db.BeginTrans();
    try {
        ADOQuery5->SQL()->Clear();
        ADOQuery5->SQL()->Add(QStringLiteral("update jxc_citem set modi=0 where type=") + QString::number(kind));
        ADOQuery5->ExecSQL();

        QHash<QString, qint64> rowOf;
        SqlStatement read(db, sqliteDialect,
                          "SELECT id, zid FROM jxc_citem WHERE " + kindCondition(kind).toUtf8() + " ORDER BY id");
        while (read.step()) {
            const QString itemId = read.text(1);
            if (!rowOf.contains(itemId)) rowOf.insert(itemId, read.integer(0));
        }
        SqlStatement update(db, sqliteDialect, "UPDATE jxc_citem SET \"品名\"=?1, type=?2, modified=?3, modi=1,"
                                " \"简称\"=CASE WHEN ifnull(\"简称\",'')='' THEN ?1 ELSE \"简称\" END WHERE id=?4");
        SqlStatement insert(db, sqliteDialect, "INSERT INTO jxc_citem (zid, \"品名\", type, modified, modi, \"简称\")"
                                " VALUES (?1, ?2, ?3, ?4, 1, ?2)");
        const QString saving = QStringLiteral("正在保存商品... ");
        QElapsedTimer shown;
        shown.start();
        for (size_t k = 0; k < goods.size(); ++k) {
            if (k == 0 || shown.hasExpired(100)) {
                shown.restart();
                Form14->Label1->SetCaption(saving + QString::number(mergePercent(int(k), int(goods.size()))) + '%');
                QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
            }
            const GoodsItem& item = goods[k];
            if (const auto row = rowOf.constFind(item.itemId); row != rowOf.cend()) {
                update.bind(1, item.title);
                update.bind(2, kind);
                update.bind(3, downloaded);
                update.bind(4, *row);
                update.step();
            } else {
                insert.bind(1, item.itemId);
                insert.bind(2, item.title);
                insert.bind(3, kind);
                insert.bind(4, downloaded);
                insert.step();
                rowOf.insert(item.itemId, insert.lastInsertId());
            }
        }
        ADOConnection1->CommitTrans();
        // Committing a whole shop, then reading the list again, each take a while.
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    } catch (const std::exception& e) {
        ADOConnection1->RollbackTrans();
        setStatement(ADOQuery4, goodsColumns + kindCondition(kind) + listedTail);
        Form14->Close();
        if (dynamic_cast<const DatabaseTrouble*>(&e)) throw;
        ShowMessage(QString::fromUtf8(e.what()));
        return;
    }
    setStatement(ADOQuery4, goodsColumns + kindCondition(kind) + listedTail);
    MemTableEh2->Close();
    MemTableEh2->Open();
}

// ---------------- Grid actions ----------------

// A new row with its title cell open for typing; the Enter that ends the title moves
// on to the short name (DBGridEh2KeyDown).
void TForm1::SpeedButton64Click(TObject*)
{
    if (!archiveReady()) return;
    if (!MemTableEh2->Active() && !onProgramDatabases([this] { MemTableEh2->Open(); })) return;
    DBGridEh2->SetFocus();
    DBGridEh2->SetSelectedIndex(0);
    MemTableEh2->Append();
    goodsAddState = 2;
    DBGridEh2->SetOptionEh(dghEnterMovesToNextCell, false);
    sendEnter(DBGridEh2);
}

void TForm1::DBGridEh2KeyDown(TObject*, WORD& Key, TShiftState)
{
    constexpr WORD enterKey = 13;
    if (Key == enterKey) {
        if (goodsAddState == 1) {
            DBGridEh2->SetOptionEh(dghEnterMovesToNextCell, true);
            goodsAddState = 0;
            sendEnter(DBGridEh2);
        } else if (goodsAddState == 2) {
            goodsAddState = 1;
        }
    }
    if (DBGridEh2->SelectedIndex() == 1 && !CheckBox84->Checked()) CheckBox84->SetChecked(true);
}

void TForm1::SpeedButton71Click(TObject*)
{
    if (MemTableEh2->Active()) MemTableEh2->Insert();
}

void TForm1::SpeedButton66Click(TObject*)
{
    if (MemTableEh2->Active() && !MemTableEh2->IsEmpty()) writeGoods([this] { MemTableEh2->Delete(); });
}

void TForm1::SpeedButton69Click(TObject*)
{
    if (!MemTableEh2->Active() || MemTableEh2->IsEmpty()) return;
    writeGoods([this] {
        MemTableEh2->Edit();
        MemTableEh2->Post();
    });
    const QString shortName = MemTableEh2->FieldByName(QStringLiteral("简称"))->AsString();
    if (Application->MessageBox(QStringLiteral("确定把所有简称都改为\"") + shortName + QStringLiteral("\"吗？"),
                                QStringLiteral("提示"), MB_YESNO) != IDYES)
        return;
    eachGoodsRow([&] {
        MemTableEh2->Edit();
        MemTableEh2->FieldByName(QStringLiteral("简称"))->SetAsString(shortName);
        MemTableEh2->Post();
    });
}

void TForm1::eachGoodsRow(const std::function<void()>& change)
{
    writeGoods([&] {
        for (MemTableEh2->First(); !MemTableEh2->Eof(); MemTableEh2->Next()) change();
    });
}

// A failure leaves every row as it was and shows the catalogue again.
void TForm1::writeGoods(const std::function<void()>& writes)
{
    MemTableEh2->DisableControls();
    struct Enable {
        TDataSet* d;
        ~Enable() { d->EnableControls(); }
    } enable{MemTableEh2};
    // Closing drops the row being edited with the rest.
    writeOnProgramDatabases(ADOConnection1, writes, [this] {
        MemTableEh2->Close();
        MemTableEh2->Open();
    });
}
