// The statistics page: turnover, sales ranking, buyers by region and PC against mobile
// orders over a span of payment dates, from the archive together with the orders
// not yet printed.
#include "ArchiveCopy.h"
#include "ArchiveTransfer.h"
#include "DatabaseTrouble.h"
#include "JetSql.h"
#include "MakeControls.h"
#include "TForm1.h"
#include "TForm3.h"
#include <QDateTime>
#include <QLayout>
#include <cmath>

namespace {
// Whole days only: the floor removes the time of day, so subtracting a number of days gives
// another whole day.
TDateTime today() { return TDateTime(std::floor(TDateTime::FromQDateTime(QDateTime::currentDateTime()).Val())); }

// The rows the figures are taken over: the archive's, and the order database's
// orders not yet printed that are not closed. They are read in place, never copied
// into the archive, so a run that fails or is cut off leaves nothing behind. A waiting
// line the archive already holds (an order printed, purged, then brought again by a
// download) counts once, by its copy.
QString countedRows()
{
    // One list serves both halves of the union, because a union pairs columns by position and not
    // by name.
    static const QString columns = QStringLiteral("gid,付款总额,运费,数量,品名,省,城市,电话,trade_from,pay_time");
    const QStringList held = archivedWaitingLines(Form1->ADOConnection1, Form1->ADOConnection2);
    const QString notHeld = held.isEmpty() ? QString() : QStringLiteral(" and id not in (") + held.join(QLatin1Char(',')) + QLatin1Char(')');
    // The second half names the order database's file in its from clause, so one query reads both
    // databases. "union all" keeps equal rows, so two identical order lines are both counted. The
    // outer brackets make the text a source to which callers append their own where and group by.
    return QStringLiteral("(select ") + columns + QStringLiteral(" from shou union all select ") + columns
        + QStringLiteral(" from shou in ") + jet::quoteLiteral(Form1->ADOConnection2->DatabaseFile())
        + QStringLiteral(" where outb=0 and statu<>'已关闭'") + notHeld + QLatin1Char(')');
}

// The bounds are text in year-month-day order, in which alphabetical order is also time order. The
// end needs the time 23:59:59: the bare date sorts before any time on that day, and the last day's
// payments would drop out.
QString spanCondition()
{
    const QString first = FormatDateTime(QStringLiteral("yyyy-MM-dd"), Form1->DateTimePicker5->Date());
    const QString last = FormatDateTime(QStringLiteral("yyyy-MM-dd"), Form1->DateTimePicker6->Date());
    return QStringLiteral("pay_time>=") + jet::quoteLiteral(first) + QStringLiteral(" and pay_time<=")
        + jet::quoteLiteral(last + QStringLiteral(" 23:59:59"));
}

// All figures go through the one shared ADOQuery5, so a result is valid until the next call and
// must be read before it. The same query feeds MemTableEh4, which is why the two grid views call
// this and then open the memory table.
TADOQuery* openFigures(const QString& sql)
{
    TADOQuery* q = Form1->ADOQuery5;
    q->Close();
    q->SQL()->Clear();
    q->SQL()->Add(sql);
    q->Open();
    return q;
}

QString value(TADOQuery* q, const char* field) { return q->FieldByName(QString::fromUtf8(field))->AsString(); }

// A sum of money to the cent: the amounts are binary fractions, and their sum carries
// noise below the cent ("120459.799999998").
QString money(TADOQuery* q, const char* field)
{
    TField* sum = q->FieldByName(QString::fromUtf8(field));
    // A sum over no rows is null and gives an empty caption, not "0.00". A sum such as
    // 120459.799999998 is shown as 120459.80.
    return sum->IsNull() ? QString() : QString::number(sum->AsFloat(), 'f', 2);
}

// The buyers (distinct phones), their rows and their money of the PC or the mobile orders.
void showSource(const QString& sourceCond, TLabel* buyers, TLabel* rows, TLabel* sales)
{
    // The inner query makes one row per phone, and the outer one counts and adds those rows. Three
    // rows of one phone paying 10, 20 and 30 and one row of another paying 5 give 2 buyers, 4 rows
    // and 65.00.
    TADOQuery* q = openFigures(
        QStringLiteral("select count(nick) as nicker,sum(nick) as num,sum(pay) as pay from (select count(电话) as nick,sum(付款总额) as pay from ")
        + countedRows() + QStringLiteral(" where ") + spanCondition() + sourceCond + QStringLiteral(" group by 电话)"));
    buyers->SetCaption(value(q, "nicker"));
    rows->SetCaption(value(q, "num"));
    sales->SetCaption(money(q, "pay"));
}

TTabSheet* subPage(TComponent* owner, TPageControl* pages, const char* name, const QString& caption)
{
    auto* page = makeData<TTabSheet>(owner, name);
    page->SetPageControl(pages);
    page->SetCaption(caption);
    // The tabs stay hidden because the buttons at the left turn the pages.
    page->SetTabVisible(false);
    return page;
}

// Both result grids are given the same data source, so they show one table. A grid's columns are
// filled when the last query returned fields with their names.
TDBGridEh* resultGrid(TComponent* owner, TTabSheet* page, const char* name, TDataSource* source,
                      std::initializer_list<std::pair<const char*, const char*>> columns)
{
    auto* grid = makeControl<TDBGridEh>(owner, page, name, 0, 0, 600, 400);
    fillBelow(page, grid, 0);
    grid->SetDataSource(source);
    grid->SetReadOnly(true);
    grid->SetOptionEh(dghAutoFitRowHeight, true);
    for (const auto& [field, title] : columns) {
        TColumnEh* column = grid->Columns()->Add();
        column->SetFieldName(QString::fromUtf8(field));
        column->Title()->SetCaption(QString::fromUtf8(title));
        // The string_view makes this a comparison of the text. Two plain character pointers would
        // be compared by address.
        column->SetWidth(field == std::string_view("品名") ? 320 : 110);
    }
    return grid;
}

TSpeedButton* button(TComponent* owner, TWinControl* parent, const char* name, const char* caption, int left, int top,
                     int width)
{
    auto* b = makeControl<TSpeedButton>(owner, parent, name, left, top, width, 28);
    b->SetCaption(QString::fromUtf8(caption));
    return b;
}

// Sorts the shared result table by a clicked title and marks that title; titles
// without an order of their own leave it as it is.
void sortResults(TDBGridEh* grid, TColumnEh* clicked)
{
    // The names are the field names and aliases of the two grid queries. Province sorts ascending,
    // while counts and sums sort with the largest first. Product name and city have no entry, so a
    // click on them changes neither the order nor the marker.
    static const std::pair<const char*, const char*> orders[] = {
        {"Expr1001", "Expr1001 desc"}, {"Expr1002", "Expr1002 desc"}, {"省", "省"},
        {"nick", "nick desc"},         {"num", "num desc"},           {"pay", "pay desc"}};
    for (const auto& [field, order] : orders) {
        if (clicked->FieldName() != QString::fromUtf8(field)) continue;
        // All markers are cleared before the new one is set, so the grid marks a single column as
        // its order.
        for (int i = 0; i < grid->Columns()->Count(); ++i) grid->Columns()->Items(i)->Title()->SetSortMarker(smNoneEh);
        const QString sortOrder = QString::fromUtf8(order);
        clicked->Title()->SetSortMarker(sortOrder.endsWith(QStringLiteral(" desc")) ? smDownEh : smUpEh);
        Form1->MemTableEh4->SetSortOrder(sortOrder);
        return;
    }
}
}  // namespace

// Builds the page from the outside in: panel, date span and buttons, the four sub-pages, then the
// table shared by both grids. Choosing a span or a sub-page does not run a query; SpeedButton48
// does that for the sub-page in front.
void TForm1::createStatisticsControls()
{
    Panel43 = makeControl<TPanel>(this, TabSheet6, "Panel43", 0, 0, 1200, 660);
    fillBelow(TabSheet6, Panel43, 0);
    makeLabel(this, Panel43, QStringLiteral("时间："), 130, 14);
    DateTimePicker5 = makeControl<TDateTimePicker>(this, Panel43, "DateTimePicker5", 170, 10, 110, 24);
    makeLabel(this, Panel43, QStringLiteral("至"), 286, 14);
    DateTimePicker6 = makeControl<TDateTimePicker>(this, Panel43, "DateTimePicker6", 304, 10, 110, 24);
    SpeedButton47 = button(this, Panel43, "SpeedButton47", "今日", 426, 8, 60);
    SpeedButton50 = button(this, Panel43, "SpeedButton50", "最近7天", 490, 8, 70);
    SpeedButton51 = button(this, Panel43, "SpeedButton51", "最近15天", 564, 8, 70);
    SpeedButton52 = button(this, Panel43, "SpeedButton52", "最近30天", 638, 8, 70);
    SpeedButton48 = button(this, Panel43, "SpeedButton48", "查询", 722, 8, 70);

    SpeedButton46 = button(this, Panel43, "SpeedButton46", "交易分析", 8, 50, 110);
    SpeedButton49 = button(this, Panel43, "SpeedButton49", "销售排名", 8, 84, 110);
    SpeedButton53 = button(this, Panel43, "SpeedButton53", "买家分布", 8, 118, 110);
    SpeedButton54 = button(this, Panel43, "SpeedButton54", "订单来源", 8, 152, 110);

    PageControl2 = makeControl<TPageControl>(this, Panel43, "PageControl2", 130, 46, 1060, 600);
    auto* pagesLayout = new QVBoxLayout(Panel43->ClientWidget());
    // The left and top margins repeat the position given to PageControl2, so the layout keeps it
    // clear of the buttons and stretches it to the right and down.
    pagesLayout->setContentsMargins(130, 46, 8, 8);
    pagesLayout->addWidget(PageControl2->Widget());
    // The order of these four calls sets the page indexes 0 to 3. The buttons below and the switch
    // in SpeedButton48Click rely on them.
    TTabSheet* trade = subPage(this, PageControl2, "TabSheet7", QStringLiteral("交易分析"));
    TTabSheet* ranking = subPage(this, PageControl2, "TabSheet8", QStringLiteral("销售排名"));
    TTabSheet* buyers = subPage(this, PageControl2, "TabSheet9", QStringLiteral("买家分布"));
    TTabSheet* source = subPage(this, PageControl2, "TabSheet10", QStringLiteral("订单来源"));

    // The array holds the addresses of the form's members, so the loop stores each new label in
    // its own member. The label names count up from 46 in the same order.
    TLabel** tradeValues[] = {&Label46, &Label47, &Label48, &Label49};
    const char* tradeCaptions[] = {"订单数量：", "交易额：", "运费：", "宝贝件数："};
    for (int i = 0; i < 4; ++i) {
        makeLabel(this, trade, QString::fromUtf8(tradeCaptions[i]), 40, 30 + i * 36);
        *tradeValues[i] = makeLabel(this, trade, QStringLiteral("Label%1").arg(46 + i).toLatin1().constData(), QString(), 130, 30 + i * 36);
    }

    const char* sourceColumns[] = {"买家数量", "交易笔数", "销售金额"};
    for (int c = 0; c < 3; ++c) makeLabel(this, source, QString::fromUtf8(sourceColumns[c]), 130 + c * 120, 30);
    makeLabel(this, source, QStringLiteral("PC端"), 40, 66);
    makeLabel(this, source, QStringLiteral("无线端"), 40, 102);
    TLabel** sourceValues[] = {&Label53, &Label54, &Label55, &Label56, &Label57, &Label58};
    // Six labels in three columns and two rows: index 4 gives column 1 and row 1, so left 250 and
    // top 102, level with the mobile caption. The first three belong to the PC orders and the last
    // three to the mobile ones.
    for (int i = 0; i < 6; ++i)
        *sourceValues[i] = makeLabel(this, source, QStringLiteral("Label%1").arg(53 + i).toLatin1().constData(), QString(),
                                     130 + (i % 3) * 120, 66 + (i / 3) * 36);

    DataSetDriverEh4 = makeData<TDataSetDriverEh>(this, "DataSetDriverEh4");
    DataSetDriverEh4->SetProviderDataSet(ADOQuery5);
    MemTableEh4 = makeData<TMemTableEh>(this, "MemTableEh4");
    MemTableEh4->SetDataDriver(DataSetDriverEh4);
    DataSource5 = makeData<TDataSource>(this, "DataSource5");
    DataSource5->SetDataSet(MemTableEh4);
    DBGridEh4 = resultGrid(this, ranking, "DBGridEh4", DataSource5, {{"品名", "品名"}, {"Expr1001", "销量"}, {"Expr1002", "销售金额"}});
    DBGridEh5 = resultGrid(this, buyers, "DBGridEh5", DataSource5,
                           {{"省", "省份"}, {"城市", "城市"}, {"nick", "买家数量"}, {"num", "交易笔数"}, {"pay", "销售额"}});
    PageControl2->SetActivePageIndex(0);

    // Today is part of the span, so the argument is one less than the number of days: 6 goes back
    // six days and covers seven.
    auto span = [this](int days) {
        DateTimePicker5->SetDate(TDateTime(today().Val() - days));
        DateTimePicker6->SetDate(today());
    };
    SpeedButton47->OnClick = [span](TObject*) { span(0); };
    SpeedButton50->OnClick = [span](TObject*) { span(6); };
    SpeedButton51->OnClick = [span](TObject*) { span(14); };
    SpeedButton52->OnClick = [span](TObject*) { span(29); };
    SpeedButton48->OnClick = [this](TObject* s) { SpeedButton48Click(s); };
    const std::pair<TSpeedButton*, int> subPages[] = {{SpeedButton46, 0}, {SpeedButton49, 1}, {SpeedButton53, 2}, {SpeedButton54, 3}};
    // The index is copied into a capture of its own, because a name from a structured binding
    // cannot be captured directly in C++17.
    for (const auto& [b, index] : subPages) b->OnClick = [this, index = index](TObject*) { PageControl2->SetActivePageIndex(index); };
    DBGridEh4->OnTitleClick = [this](TColumnEh* c) { sortResults(DBGridEh4, c); };
    DBGridEh5->OnTitleClick = [this](TColumnEh* c) { sortResults(DBGridEh5, c); };
    DateTimePicker5->OnChange = [this](TObject* s) { DateTimePicker1Change(s); };
    DateTimePicker6->OnChange = [this](TObject* s) { DateTimePicker2Change(s); };
}

// Opens the page on the trade figures with a span of today alone. The figures themselves wait for
// the query button.
void TForm1::SpeedButton44Click(TObject*)
{
    selectPageButton(SpeedButton44);
    PageControl2->SetActivePageIndex(0);
    DateTimePicker5->SetDate(today());
    DateTimePicker6->SetDate(today());
}

// Fills the sub-page in front. Printed orders are first moved into the archive, then the row
// source is built, and the active page decides how it is grouped and where the result goes.
void TForm1::SpeedButton48Click(TObject*)
{
    if (!archiveReady()) return;
    Form3->showBusy(QStringLiteral("正在查询,请稍等..."));
    // Hides the busy window however the method ends, also when an exception passes through.
    struct HideBusy {
        ~HideBusy() { Form3->Hide(); }
    } hideBusy;
    onProgramDatabases([&] {
        // This return leaves the lambda, and with it the rest of the work, before any figure or
        // table is changed.
        if (!transferPrintedOrdersAndReload()) return;
        MemTableEh4->Close();
        // The other view's order names columns this result may not have.
        MemTableEh4->SetSortOrder(QString());
        // Built after the transfer, because countedRows looks up at this moment which waiting
        // lines the archive already holds. An earlier list could miss lines the transfer has just
        // added.
        const QString rows = countedRows() + QStringLiteral(" where ") + spanCondition();
        switch (PageControl2->ActivePageIndex()) {
        // The totals are a single row read straight into the labels. The memory table stays closed
        // here, as no grid is on this page.
        case 0: {
            TADOQuery* q = openFigures(QStringLiteral("select count(gid) as gid,sum(付款总额) as paym,sum(运费) as post,sum(数量) as cunt from ") + rows);
            Label46->SetCaption(value(q, "gid"));
            Label47->SetCaption(money(q, "paym"));
            Label48->SetCaption(money(q, "post"));
            Label49->SetCaption(value(q, "cunt"));
            break;
        }
        case 1:
            // The aliases Expr1001 and Expr1002 must match the grid's columns and the table in
            // sortResults. The rounding removes the noise below the cent before the grid shows the
            // sum.
            openFigures(QStringLiteral("select 品名,sum(数量) as Expr1001,round(sum(付款总额),2) as Expr1002 from ") + rows + QStringLiteral(" group by 品名"));
            MemTableEh4->Open();
            // Column 1 is the quantity sold, so the ranking opens with the best-selling product on
            // top, as if its title had been clicked.
            sortResults(DBGridEh4, DBGridEh4->Columns()->Items(1));
            break;
        case 2:
            // The inner query groups by phone within a city, so the outer count gives buyers and
            // the sum of nick gives their rows. A phone with orders to two cities counts as a
            // buyer in both.
            openFigures(QStringLiteral("select 省,城市,count(电话) as nick,sum(nick) as num,round(sum(pay),2) as pay from (select 省,城市,电话,count(电话) as nick,sum(付款总额) as pay from ")
                        + rows + QStringLiteral(" group by 省,城市,电话) group by 省,城市"));
            MemTableEh4->Open();
            sortResults(DBGridEh5, DBGridEh5->Columns()->Items(0));
            break;
        case 3:
            // A null trade_from satisfies neither "like" nor "not like", so it is asked for by
            // name and counted with the PC orders. The two conditions then divide the rows of the
            // span with none lost or counted twice.
            showSource(QStringLiteral(" and (trade_from not like '%wap%' or trade_from is null)"), Label53, Label54, Label55);
            showSource(QStringLiteral(" and trade_from like '%wap%'"), Label56, Label57, Label58);
            break;
        }
    });
}
