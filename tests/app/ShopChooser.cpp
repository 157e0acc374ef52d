/*
 * Plays a seller's choice in a shop chooser: opens the list, confirms a row with Return or closes
 * it unpicked, then lets pending events run.
 */
#include "ShopChooser.h"
#include "LookupComboBase.h"
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QTest>

void chooseShop(LookupComboBase* box, int entry)
{
    box->DropDown();
    auto* combo = static_cast<QComboBox*>(box->Widget());
    if (entry >= 0) {
        combo->view()->setCurrentIndex(combo->model()->index(entry, 0));
        QTest::keyClick(combo->view(), Qt::Key_Return);
    } else {
        box->CloseUp();
    }
    QApplication::processEvents();
}
