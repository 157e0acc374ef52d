// The lookup boxes over the shop table they position.
#include "DBCtrls.h"
#include "DBLookupEh.h"
#include "ExtCtrls.h"
#include "OrderFile.h"
#include "TField.h"
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QTest>
#include <gtest/gtest.h>

namespace {
// Both kinds of box look up 用户名 through one TDataSource over the same tuser table, so a choice in
// either moves the record the tests read. The close-up handlers log what they saw in closeUps, for
// comparison with the table.
class LookupTest : public ::testing::Test {
protected:
    LookupTest()
    {
        table = new TADOTable(&owner);
        table->SetConnection(file.connection());
        table->SetTableName(QStringLiteral("tuser"));
        table->Open();
        source.SetDataSet(table);
        for (LookupComboBase* box : {static_cast<LookupComboBase*>(&eh), static_cast<LookupComboBase*>(&plain)}) {
            box->SetListSource(&source);
            box->SetKeyField(QStringLiteral("用户名"));
            box->Widget()->show();
        }
        eh.SetListField(QStringLiteral("用户名;lb"));
        plain.SetListField(QStringLiteral("用户名"));
        // Record number and key are taken while the handler runs, so a data set that moved only
        // afterwards would show its old row here. The plain box's event has no accept argument, so
        // its entries log true whatever happened.
        eh.OnCloseUp = [this](TObject*, bool& accept) { closeUps.push_back({table->RecNo(), accept, eh.KeyValue().toString()}); };
        plain.OnCloseUp = [this](TObject*) { closeUps.push_back({table->RecNo(), true, plain.KeyValue().toString()}); };
    }

    // Opens the list and picks an entry with the keyboard, or closes it unpicked.
    void choose(LookupComboBase& box, int entry)
    {
        box.DropDown();
        auto* combo = static_cast<QComboBox*>(box.Widget());
        QAbstractItemView* list = combo->view();
        // Entries count from 0 and records from 1, so entry 2 is record 3. A negative entry means
        // closing without a pick.
        if (entry >= 0) {
            list->setCurrentIndex(combo->model()->index(entry, 0));
            QTest::keyClick(list, Qt::Key_Return);
        } else {
            box.CloseUp();
        }
        QApplication::processEvents();
    }

    struct CloseUp {
        int recNo;
        bool accept;
        QString key;
    };

    // Members are destroyed in reverse order: the boxes go before the source they point at, and
    // owner goes before the file.
    OrderFile file;
    TComponent owner;
    TADOTable* table;
    TDataSource source;
    TDBLookupComboboxEh eh{nullptr};
    TDBLookupComboBox plain{nullptr};
    std::vector<CloseUp> closeUps;
};

TEST_F(LookupTest, ChoosingMovesTheDataSetBeforeTheCloseUpRuns)
{
    for (LookupComboBase* box : {static_cast<LookupComboBase*>(&eh), static_cast<LookupComboBase*>(&plain)}) {
        // Back to record 1 for each box, since the first box's choice left the shared table on
        // record 3 and the second would then have nothing to move.
        table->First();
        closeUps.clear();
        choose(*box, 2);
        ASSERT_EQ(closeUps.size(), 1u);
        EXPECT_EQ(closeUps[0].recNo, 3);
        EXPECT_EQ(closeUps[0].key, QStringLiteral("gamma"));
        EXPECT_EQ(box->Text(), QStringLiteral("gamma"));
        EXPECT_EQ(table->FieldByName(QStringLiteral("用户名"))->AsString(), QStringLiteral("gamma"));
    }
}

TEST_F(LookupTest, EveryCloseRunsTheCloseUpAndAChoiceIsTold)
{
    // The table and the box both start on beta, so an unpicked close must leave record 2; picking
    // entry 0 then has to move to record 1.
    table->SetRecNo(2);
    eh.SetKeyValue(QStringLiteral("beta"));
    choose(eh, -1);
    ASSERT_EQ(closeUps.size(), 1u);
    EXPECT_FALSE(closeUps[0].accept);
    EXPECT_EQ(closeUps[0].recNo, 2);
    choose(eh, 0);
    ASSERT_EQ(closeUps.size(), 2u);
    EXPECT_TRUE(closeUps[1].accept);
    EXPECT_EQ(closeUps[1].recNo, 1);
    // The list shows both list fields, the box the key's.
    EXPECT_EQ(static_cast<QComboBox*>(eh.Widget())->model()->columnCount(), 2);
    EXPECT_EQ(eh.Text(), QStringLiteral("alpha"));
}

TEST_F(LookupTest, SettingTheKeyFromCodeOnlyShowsThatRow)
{
    table->SetRecNo(1);
    int scrolls = 0;
    // Hooked up after SetRecNo(1), so that move is not counted and zero means that neither
    // SetKeyValue scrolled the table.
    table->AfterScroll = [&](TDataSet*) { ++scrolls; };
    eh.SetKeyValue(QStringLiteral("beta"));
    plain.SetKeyValue(QStringLiteral("gamma"));
    QApplication::processEvents();
    EXPECT_TRUE(closeUps.empty());
    EXPECT_EQ(scrolls, 0);
    EXPECT_EQ(table->RecNo(), 1);
    EXPECT_EQ(eh.Text(), QStringLiteral("beta"));
    EXPECT_EQ(plain.Text(), QStringLiteral("gamma"));
    // A key with no matching row is kept as the value while the text goes empty.
    eh.SetKeyValue(QStringLiteral("nobody"));
    EXPECT_EQ(eh.Text(), QString());
    EXPECT_EQ(eh.KeyValue().toString(), QStringLiteral("nobody"));
}
}  // namespace

// A box freed while its list is open (its window closing) hides with its parent's
// going and tells no one: neither the freed box nor its handler hear of it.
TEST_F(LookupTest, ABoxFreedWithItsListOpenTellsNoOne)
{
    int closeUps = 0;
    TPanel panel(nullptr);
    panel.Widget()->show();
    auto* box = new TDBLookupComboboxEh(nullptr);
    box->SetParent(&panel);
    box->SetListSource(&source);
    box->SetKeyField(QStringLiteral("用户名"));
    box->SetListField(QStringLiteral("用户名"));
    box->OnCloseUp = [&](TObject*, bool&) { ++closeUps; };
    box->DropDown();
    ASSERT_TRUE(box->DroppedDown());
    delete box;
    // Runs whatever the deletion left queued, so a late close-up would be counted before the
    // check.
    QApplication::processEvents();
    EXPECT_EQ(closeUps, 0);
}
