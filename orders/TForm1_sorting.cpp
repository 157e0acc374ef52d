// Sorting the order list: the grid's column titles and the sort menu. Every way
// sets the list's ordering, which always ends in "tid,orderno" so that an order's
// rows stay together, and reopens the list in it.
#include "TForm1.h"

namespace {
const QString byTimeAscending = QStringLiteral(" order by pay_time,tid,orderno");
const QString byTimeDescending = QStringLiteral(" order by pay_time DESC,tid,orderno");
const QString byItemsAscending = QStringLiteral(" order by 内件信息,tid,orderno");
const QString byItemsDescending = QStringLiteral(" order by 内件信息 DESC,tid,orderno");

// The 品名 column: index 11, or 12 while the picture column stands before it.
TColumnEh* itemNameColumn(TDBGridEh* grid)
{
    TDBGridColumnsEh* columns = grid->Columns();
    for (int i = 0; i < columns->Count(); ++i)
        if (columns->Items(i)->FieldName() == QStringLiteral("品名")) return columns->Items(i);
    return nullptr;
}

void setMarker(TColumnEh* column, TSortMarkerEh marker)
{
    if (column) column->Title()->SetSortMarker(marker);
}
}

void TForm1::sortList(const QString& orderBy)
{
    listOrderBy = orderBy;
    reopenList();
}

void TForm1::DBGridEh1TitleClick(TColumnEh* Column)
{
    if (Column->FieldName() == QStringLiteral("paytime")) {
        const bool ascending = Column->Title()->SortMarker() == smDownEh;
        Column->Title()->SetSortMarker(ascending ? smUpEh : smDownEh);
        sortAscending = ascending ? 1 : 0;
        sortList(ascending ? byTimeAscending : byTimeDescending);
    } else if (Column->FieldName() == QStringLiteral("品名")) {
        const bool descending = Column->Title()->SortMarker() == smUpEh;
        Column->Title()->SetSortMarker(descending ? smDownEh : smUpEh);
        sortList(descending ? byItemsDescending : byItemsAscending);
    }
}

void TForm1::SpeedButton33Click(TObject*)
{
    const QPoint at = Panel24->Widget()->mapToGlobal(QPoint(0, Panel24->Height()));
    PopupMenu4->Popup(at.x(), at.y());
}

// 品名规格
void TForm1::MenuItem1Click(TObject*)
{
    setMarker(itemNameColumn(DBGridEh1), smUpEh);
    sortList(byItemsAscending);
}

// 时间正序
void TForm1::MenuItem4Click(TObject*)
{
    setMarker(DBGridEh1->Columns()->Items(3), smUpEh);
    setMarker(itemNameColumn(DBGridEh1), smNoneEh);
    sortAscending = 1;
    sortList(byTimeAscending);
}

// 时间倒序
void TForm1::MenuItem2Click(TObject*)
{
    setMarker(DBGridEh1->Columns()->Items(3), smDownEh);
    sortAscending = 0;
    sortList(byTimeDescending);
}
