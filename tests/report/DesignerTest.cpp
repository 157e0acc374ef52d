// The designer driven as a seller drives it: insert a memo, drag a field onto the
// page, move with the mouse and the keys, undo, save, and load the same template.
#include "BandForm.h"
#include "DesignerForm.h"
#include "DialogScript.h"
#include "IniFiles.h"
#include "PageSetupForm.h"
#include "PreviewForm.h"
#include "ReportFixture.h"
#include "TemplateFile.h"
#include "TestFiles.h"
#include <QApplication>
#include <QMimeData>
#include <QTableWidget>
#include <QTest>
#include <QTreeWidget>
#include <gtest/gtest.h>

namespace {
// Searches only below the top-level entry called group, since a field name such as 姓名 can stand in
// more than one group. Gives null when the group or the field is missing, so callers check the
// result before they use it.
QTreeWidgetItem* fieldItem(QTreeWidget* tree, const QString& group, const QString& name)
{
    for (int i = 0; i < tree->topLevelItemCount(); ++i) {
        QTreeWidgetItem* top = tree->topLevelItem(i);
        if (top->text(0) != group) continue;
        for (int j = 0; j < top->childCount(); ++j)
            if (top->child(j)->text(0) == name) return top->child(j);
    }
    return nullptr;
}

// A drag from the fields panel let go over the canvas at `at`.
void dragField(DesignerForm& form, QTreeWidgetItem* item, QPoint at)
{
    // The panel's own model builds the data, so the canvas gets what a real drag of this item
    // would carry.
    QMimeData* data = form.Fields->model()->mimeData({form.Fields->indexFromItem(item)});
    // A drop is only offered to a widget that accepted the drag on entering, so the enter event is
    // sent and checked first.
    QDragEnterEvent enter(at, Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(form.Canvas, &enter);
    ASSERT_TRUE(enter.isAccepted());
    QDropEvent drop(QPointF(at), Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(form.Canvas, &drop);
    // sendEvent has delivered both events by now, and neither of them owns the data, so it is
    // freed here.
    delete data;
}

}

TEST(ReportDesigner, InsertBindMoveUndoSaveAndReload)
{
    ScratchDb db(QStringLiteral("create table shou (姓名 text, 快递单号 text); insert into shou values ('张三','YT1');"));
    auto orders = db.query(QStringLiteral("select * from shou"));
    const QString path = db.dir() + QStringLiteral("ztd0.rmf");
    // The template goes through a file so that the designer's save button has a path to write back
    // to, which is then read again below.
    saveTemplate(path, onePage({}));
    Report report;
    report.LoadFromFile(path);
    report.AddDataSet(QStringLiteral("收方"), orders.get());
    // A variable with an empty value is enough to be offered in the fields panel under 变量.
    report.SetVariable(QStringLiteral("寄方.姓名"), QString());

    DesignerForm form(nullptr, report);
    int hooked = 0;
    form.OnBeforeSave = [&](TObject*) { ++hooked; };
    form.Show();
    EXPECT_EQ(form.Width(), Screen->Width());
    EXPECT_EQ(form.TitleBar->Height(), DesignerForm::TitleBarHeight);

    form.InsertMemoButton->Click();
    ASSERT_NE(form.FindView(QStringLiteral("memo1")), nullptr);
    EXPECT_TRUE(form.Modified());

    QTreeWidgetItem* name = fieldItem(form.Fields, QStringLiteral("收方"), QStringLiteral("姓名"));
    ASSERT_NE(name, nullptr);
    EXPECT_NE(fieldItem(form.Fields, QStringLiteral("变量"), QStringLiteral("寄方.姓名")), nullptr);
    // Page positions are in thousandths of a millimetre, and toWidget turns them into canvas
    // pixels. The field is let go at 20.3, 40.2 mm, off the grid, and must come to lie at 20, 40
    // mm.
    dragField(form, name, form.Canvas->toWidget(QPoint(20300, 40200)));
    ReportView* memo = form.FindView(QStringLiteral("memo2"));
    // memo1 is taken by the memo inserted before, so the dropped field becomes memo2.
    ASSERT_NE(memo, nullptr);
    EXPECT_EQ(memo->text, QStringLiteral("[收方.姓名]"));
    EXPECT_EQ(QPoint(memo->left, memo->top), QPoint(20000, 40000));   // on the 1 mm grid
    EXPECT_EQ(form.Document().selection(), QStringList{QStringLiteral("memo2")});

    // Drag it 10 mm right and 5 mm down by the mouse.
    const QPoint grab = form.Canvas->toWidget(QPoint(25000, 42000));
    // The grab at 25, 42 mm lies inside the view, which measures 30 by 6 mm from 20, 40. The move
    // counts from the grab and not from the view's corner, so it ends at 30, 45 mm.
    QTest::mousePress(form.Canvas, Qt::LeftButton, Qt::NoModifier, grab);
    QTest::mouseMove(form.Canvas, form.Canvas->toWidget(QPoint(35000, 47000)));
    QTest::mouseRelease(form.Canvas, Qt::LeftButton, Qt::NoModifier, form.Canvas->toWidget(QPoint(35000, 47000)));
    memo = form.FindView(QStringLiteral("memo2"));
    EXPECT_EQ(QPoint(memo->left, memo->top), QPoint(30000, 45000));

    // One millimetre down by the key; Shift and an arrow size it; undo takes the size back.
    QTest::keyClick(form.Canvas, Qt::Key_Down);
    QTest::keyClick(form.Canvas, Qt::Key_Right, Qt::ShiftModifier);
    memo = form.FindView(QStringLiteral("memo2"));
    EXPECT_EQ(memo->top, 46000);
    EXPECT_EQ(memo->width, 31000);
    // The two keys are two undo steps: this takes back the width, 31 to 30 mm, and leaves the move
    // down to 46 mm.
    form.UndoButton->Click();
    // Undo replaces the whole template, so the pointer taken before it must not be used any more.
    memo = form.FindView(QStringLiteral("memo2"));
    EXPECT_EQ(memo->width, 30000);
    EXPECT_EQ(memo->top, 46000);
    // Redo followed by undo has to come back to the same state; the saved width of 30 mm checks it
    // below.
    form.RedoButton->Click();
    form.UndoButton->Click();

    form.SaveButton->Click();
    // The caller's hook runs once for one save.
    EXPECT_EQ(hooked, 1);
    EXPECT_FALSE(form.Modified());

    Report reloaded;
    reloaded.LoadFromFile(path);
    const ReportView* back = reloaded.FindView(QStringLiteral("memo2"));
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->text, QStringLiteral("[收方.姓名]"));
    EXPECT_EQ(QRect(back->left, back->top, back->width, back->height), QRect(30000, 46000, 30000, 6000));
    const QString again = db.dir() + QStringLiteral("again.rmf");
    // Saving a template just loaded must give the same bytes, so a trip through the file loses and
    // reorders nothing.
    reloaded.SaveToFile(again);
    EXPECT_EQ(fileBytes(again), fileBytes(path));
    // And it prints the order's name.
    reloaded.AddDataSet(QStringLiteral("收方"), orders.get());
    EXPECT_EQ(placedTexts(reloaded.Prepare(), QStringLiteral("memo2")), QStringList{QStringLiteral("张三")});
}

TEST(ReportDesigner, InsertCopyPasteDeleteInspectorAndClosingAChangedTemplate)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("a.rmf"));
    saveTemplate(path, onePage({memoView(QStringLiteral("memo3"), 5000, 5000, 20000, 5000, QStringLiteral("代收货款"))}));
    Report report;
    report.LoadFromFile(path);
    DesignerForm form(nullptr, report);
    form.Show();

    // The click at 6, 6 mm hits memo3, which starts at 5, 5 mm, and so selects it for the copy.
    QTest::mouseClick(form.Canvas, Qt::LeftButton, Qt::NoModifier, form.Canvas->toWidget(QPoint(6000, 6000)));
    form.CopyButton->Click();
    form.PasteButton->Click();
    // The copy gets the first free memo name, memo1, and lies 2 mm right of and below the original
    // at 5, 5 mm, so it does not cover it exactly.
    const ReportView* copy = form.FindView(QStringLiteral("memo1"));
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(QPoint(copy->left, copy->top), QPoint(7000, 7000));
    EXPECT_EQ(copy->text, QStringLiteral("代收货款"));

    // The inspector edits the selected view; a name taken by another view is refused.
    form.Inspector->item(3, 1)->setText(QStringLiteral("12.965"));
    // The cell is in millimetres and the view in thousandths: 12.965 becomes 12965. A typed size
    // is not rounded to the 1 mm grid.
    EXPECT_EQ(form.FindView(QStringLiteral("memo1"))->width, 12965);
    {
        // A script of its own for this one message; it ends with the block, before the next one is
        // made.
        DialogScript script;
        script.Answer(IDOK);
        form.Inspector->item(0, 1)->setText(QStringLiteral("memo3"));
        // The queued answer was used up, so the refusal did show its message.
        EXPECT_EQ(script.Pending(), 0);
    }
    EXPECT_NE(form.FindView(QStringLiteral("memo1")), nullptr);
    form.DeleteButton->Click();
    EXPECT_EQ(form.FindView(QStringLiteral("memo1")), nullptr);
    // Every kind of view can be put on the page.
    form.InsertBarCodeButton->Click();
    form.InsertLineButton->Click();
    form.InsertPictureButton->Click();
    form.InsertRectangleButton->Click();
    EXPECT_EQ(form.FindView(QStringLiteral("bar1"))->kind, ViewKind::BarCode);
    EXPECT_EQ(form.FindView(QStringLiteral("line1"))->kind, ViewKind::Line);
    EXPECT_EQ(form.FindView(QStringLiteral("Picture1"))->kind, ViewKind::Picture);
    // Each kind counts its names on its own, and the view inserted last becomes the whole
    // selection.
    EXPECT_EQ(form.Document().selection(), QStringList{QStringLiteral("rect1")});

    // Closing a changed template asks; "否" closes without saving.
    DialogScript script;
    script.Answer(IDNO);
    form.CloseButton->Click();
    EXPECT_EQ(script.Texts(), QStringList{QStringLiteral("模板已修改，是否保存？")});
    EXPECT_FALSE(form.Widget()->isVisible());
    // Read from the file and not from the open report, which still holds the inserted views.
    Report reloaded;
    reloaded.LoadFromFile(path);
    EXPECT_EQ(reloaded.Template().viewNames(), QStringList{QStringLiteral("memo3")});
}

TEST(ReportDesigner, PageSetupChangesThePaperAndWritesThisPcsSettings)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("ztd0.rmf"));
    ReportTemplate t = onePage({});
    // Shown by the dialog as 5.00 and left untouched there, so it must not turn up among the
    // settings of this PC.
    t.pages[0].marginTop = 5000;
    saveTemplate(path, t);
    Report report;
    report.SetSettingsFile(dir.filePath(QStringLiteral("rm.dba")));
    report.LoadFromFile(path);
    DesignerForm form(nullptr, report);

    DialogScript script;
    // The dialog runs modally inside the button's click, so what is to be done in it is queued
    // beforehand.
    script.Modal([](TForm* f) {
        auto* setup = dynamic_cast<PageSetupForm*>(f);
        ASSERT_NE(setup, nullptr);
        EXPECT_EQ(setup->TopMarginEdit->Text(), QStringLiteral("5.00"));
        setup->PaperWidthEdit->SetText(QStringLiteral("241"));
        setup->PaperHeightEdit->SetText(QStringLiteral("140"));
        setup->LeftMarginEdit->SetText(QStringLiteral("3.5"));
        setup->OffsetTopEdit->SetText(QStringLiteral("-2.5"));
        setup->TaodaCheck->SetChecked(true);
        // A bin that is no number keeps the dialog open, with the entries made before it, so the
        // second OK can succeed after one correction.
        setup->PaperBinEdit->SetText(QStringLiteral("x"));
        setup->OkButton->Click();   // refused: the bin is no number
        setup->PaperBinEdit->SetText(QStringLiteral("2"));
        setup->OkButton->Click();
    });
    // Answers the message about the bin, which appears while the dialog's step is still running;
    // it too must be queued before the click.
    script.Answer(IDOK);
    form.PageSetupButton->Click();
    EXPECT_EQ(script.Texts().last(), QStringLiteral("请输入有效的纸盒。"));

    // The paper size is typed in millimetres and becomes part of the template, in thousandths: 241
    // gives 241000.
    EXPECT_EQ(report.Template().pages[0].width, 241000);
    EXPECT_EQ(report.Template().pages[0].height, 140000);
    EXPECT_TRUE(form.Modified());
    // The offset, the left margin and the bin are read back from the settings file, under the
    // template's file name. -2.5 mm is stored as -2500 and 3.5 mm as 3500.
    const ReportSettings saved = ReportSettings::read(dir.filePath(QStringLiteral("rm.dba")), QStringLiteral("ztd0.rmf"), 1);
    EXPECT_EQ(saved.offsetTop, -2500);
    EXPECT_EQ(saved.taoda, std::optional<bool>(true));
    ASSERT_EQ(saved.pages.size(), 1u);
    EXPECT_EQ(saved.pages[0].marginLeft, 3500);
    EXPECT_EQ(saved.pages[0].marginTop, std::nullopt);   // the template's own stays empty
    EXPECT_EQ(saved.pages[0].paperBin, 2);
    form.UndoButton->Click();
    // Undo takes the paper back to the 100 mm width that onePage gave it.
    EXPECT_EQ(report.Template().pages[0].width, 100000);
}

TEST(ReportDesigner, PreferencesTurnOffTheGridAndThePanels)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("a.rmf"));
    saveTemplate(path, onePage({memoView(QStringLiteral("memo1"), 5000, 5000, 20000, 5000)}));
    const QString prefs = dir.filePath(QStringLiteral("designer.ini"));
    TIniFile ini(prefs);
    ini.WriteString(QStringLiteral("Designer"), QStringLiteral("GridAlign"), QStringLiteral("0"));
    ini.WriteString(QStringLiteral("InsertFields"), QStringLiteral("isVisible"), QStringLiteral("0"));
    // Writes the values out, since LoadPreferences opens the file by its path and would not see
    // what is still held in memory.
    ini.UpdateFile();
    Report report;
    report.LoadFromFile(path);
    DesignerForm form(nullptr, report);
    form.LoadPreferences(prefs);
    form.Show();
    EXPECT_FALSE(form.FieldsPanel->Visible());
    EXPECT_TRUE(form.InspectorPanel->Visible());

    // Without the grid a key moves a tenth of a millimetre and a drag lands where it is let go.
    QTest::mouseClick(form.Canvas, Qt::LeftButton, Qt::NoModifier, form.Canvas->toWidget(QPoint(6000, 6000)));
    QTest::keyClick(form.Canvas, Qt::Key_Right);
    EXPECT_EQ(form.FindView(QStringLiteral("memo1"))->left, 5100);
    const QPoint from = form.Canvas->toWidget(QPoint(6000, 6000));
    // The distance is given in pixels, so that it comes to no whole number of millimetres on the
    // page.
    const QPoint to = from + QPoint(7, 0);
    QTest::mousePress(form.Canvas, Qt::LeftButton, Qt::NoModifier, from);
    QTest::mouseMove(form.Canvas, to);
    QTest::mouseRelease(form.Canvas, Qt::LeftButton, Qt::NoModifier, to);
    const int moved = form.FindView(QStringLiteral("memo1"))->left - 5100;
    // Both pixels are turned back into page positions, because the move can be no finer than the
    // canvas shows. snap then gives what the document makes of that distance.
    EXPECT_EQ(moved, form.Document().snap(form.Canvas->toPage(to).x() - form.Canvas->toPage(from).x()));
    // With the grid still on, snap would round as well and the check before would hold all the
    // same; only a move off the whole millimetre shows that the grid is off.
    EXPECT_NE(moved % 1000, 0);
}

TEST(ReportDesigner, BandsAndPagesAreAddedAndPagedThrough)
{
    ScratchDb db(QStringLiteral("create table goods (品名 text); insert into goods values ('苹果'),('香蕉');"));
    auto goods = db.query(QStringLiteral("select * from goods"));
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("note.rmf"));
    saveTemplate(path, onePage({}));
    Report report;
    report.LoadFromFile(path);
    report.AddDataSet(QStringLiteral("发货明细"), goods.get());
    DesignerForm form(nullptr, report);
    form.Show();

    DialogScript script;
    script.Modal([](TForm* f) {
        auto* ask = dynamic_cast<BandForm*>(f);
        ASSERT_NE(ask, nullptr);
        // Only the height is typed. The kind and data set stay as the dialog offers them, which
        // gives a MasterData band on 发货明细.
        ask->HeightEdit->SetText(QStringLiteral("8"));
        ask->OkButton->Click();
    });
    form.InsertBandButton->Click();
    script.Modal([](TForm* f) {
        auto* ask = dynamic_cast<BandForm*>(f);
        // The box lists the kinds in the order of BandKind, so the enum value serves as the entry
        // number.
        ask->KindBox->SetItemIndex(int(BandKind::PageHeader));
        ask->HeightEdit->SetText(QStringLiteral("20"));
        ask->OkButton->Click();
    });
    form.InsertBandButton->Click();
    // Refers into the live template, so it is not used after the undo further down, which replaces
    // the template.
    const auto& bands = report.Template().pages[0].bands;
    ASSERT_EQ(bands.size(), 2u);
    // Bands stand in the order of the page and not in the order of insertion: the header, added
    // second, comes first.
    EXPECT_EQ(bands[0].kind, BandKind::PageHeader);
    EXPECT_EQ(bands[1].kind, BandKind::MasterData);
    EXPECT_EQ(bands[1].dataSet, QStringLiteral("发货明细"));
    EXPECT_EQ(bands[1].height, 8000);

    // A view of the goods band prints once per row.
    form.Document().page().bands[1].views.push_back(memoView(QStringLiteral("item"), 5000, 0, 50000, 8000, QStringLiteral("[品名]")));
    // The view was put straight into the template, past the designer's commands, so the canvas has
    // to be told.
    form.Redraw();
    EXPECT_EQ(placedTexts(report.Prepare(), QStringLiteral("item")), (QStringList{QStringLiteral("苹果"), QStringLiteral("香蕉")}));
    // The band's view is picked where the design shows it: below the 20 mm page header.
    QTest::mouseClick(form.Canvas, Qt::LeftButton, Qt::NoModifier, form.Canvas->toWidget(QPoint(6000, 22000)));
    // The view's top of 0 counts from its band. 22 mm on the canvas is 2 mm into the goods band,
    // inside the view's 8 mm.
    EXPECT_EQ(form.Document().selection(), QStringList{QStringLiteral("item")});

    form.AddPageButton->Click();
    EXPECT_EQ(report.Template().pages.size(), 2u);
    // Page numbers count from 0, and a page just added becomes the current one, with no next page
    // after it.
    EXPECT_EQ(form.Document().pageIndex(), 1);
    EXPECT_FALSE(form.NextPageButton->Enabled());
    form.PriorPageButton->Click();
    EXPECT_EQ(form.Document().pageIndex(), 0);
    // Turning the page is no undo step, so one undo already removes the added page.
    form.UndoButton->Click();
    EXPECT_EQ(report.Template().pages.size(), 1u);
    EXPECT_EQ(form.Document().pageIndex(), 0);
}

TEST(ReportDesigner, ABandIsPickedEditedAndDeletedWithItsViews)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("note.rmf"));
    ReportTemplate t = onePage({});
    // On the canvas the header reaches from 0 to 20 mm and the goods band from 20 to 30 mm. The
    // band's view ends 55 mm from the left, so the clicks at 80 mm below meet free ground.
    t.pages[0].bands.push_back({BandKind::PageHeader, 20000, QString(), {}});
    t.pages[0].bands.push_back({BandKind::MasterData, 10000, QStringLiteral("发货明细"),
                                {memoView(QStringLiteral("item"), 5000, 0, 50000, 8000, QStringLiteral("[品名]"))}});
    saveTemplate(path, t);
    Report report;
    report.LoadFromFile(path);
    DesignerForm form(nullptr, report);
    form.Show();
    // Read afresh: undo replaces the whole template.
    const auto bands = [&]() -> const std::vector<ReportBand>& { return report.Template().pages[0].bands; };

    // Free ground of the page header picks the band, not a view.
    EXPECT_FALSE(form.EditBandButton->Enabled());
    QTest::mouseClick(form.Canvas, Qt::LeftButton, Qt::NoModifier, form.Canvas->toWidget(QPoint(80000, 10000)));
    EXPECT_EQ(form.Document().selectedBand(), 0);
    EXPECT_TRUE(form.Document().selection().isEmpty());
    EXPECT_TRUE(form.EditBandButton->Enabled());

    // A double click edits it: made a page footer 12 mm high, it moves last.
    DialogScript script;
    script.Modal([](TForm* f) {
        auto* ask = dynamic_cast<BandForm*>(f);
        ASSERT_NE(ask, nullptr);
        EXPECT_EQ(ask->Caption(), QStringLiteral("编辑栏"));
        EXPECT_EQ(ask->HeightEdit->Text(), QStringLiteral("20"));
        ask->KindBox->SetItemIndex(int(BandKind::PageFooter));
        ask->HeightEdit->SetText(QStringLiteral("12"));
        ask->OkButton->Click();
    });
    QTest::mouseDClick(form.Canvas, Qt::LeftButton, Qt::NoModifier, form.Canvas->toWidget(QPoint(80000, 10000)));
    // The checks inside the dialog run only if it opens; nothing pending proves that it did.
    EXPECT_EQ(script.Pending(), 0);
    ASSERT_EQ(bands().size(), 2u);
    EXPECT_EQ(bands()[0].kind, BandKind::MasterData);
    EXPECT_EQ(bands()[1].kind, BandKind::PageFooter);
    EXPECT_EQ(bands()[1].height, 12000);
    // The selection follows the band from index 0 to its new index 1.
    EXPECT_EQ(form.Document().selectedBand(), 1);
    EXPECT_TRUE(form.Modified());

    // The goods band, now on top, below its view: a new height keeps its data set
    // (though this program opened no such set) and its view.
    script.Modal([](TForm* f) {
        auto* ask = dynamic_cast<BandForm*>(f);
        EXPECT_EQ(ask->DataSetBox->Text(), QStringLiteral("发货明细"));
        ask->HeightEdit->SetText(QStringLiteral("15"));
        ask->OkButton->Click();
    });
    // With the header gone from the top, the goods band reaches from 0 to 10 mm and its view ends
    // at 8 mm, so 9 mm is inside the band but below the view.
    QTest::mouseClick(form.Canvas, Qt::LeftButton, Qt::NoModifier, form.Canvas->toWidget(QPoint(80000, 9000)));
    form.EditBandButton->Click();
    EXPECT_EQ(script.Pending(), 0);
    EXPECT_EQ(bands()[0].height, 15000);
    EXPECT_EQ(bands()[0].dataSet, QStringLiteral("发货明细"));
    EXPECT_EQ(bands()[0].views.size(), 1u);

    // Delete takes the band and its views; a click on a view afterwards picks the view only.
    form.DeleteButton->Click();
    ASSERT_EQ(bands().size(), 1u);
    EXPECT_EQ(bands()[0].kind, BandKind::PageFooter);
    EXPECT_EQ(form.FindView(QStringLiteral("item")), nullptr);
    // -1 means that no band is selected; an index kept from before would point at another band or
    // past the end.
    EXPECT_EQ(form.Document().selectedBand(), -1);
    form.UndoButton->Click();
    ASSERT_EQ(bands().size(), 2u);
    EXPECT_NE(form.FindView(QStringLiteral("item")), nullptr);
    // The undone delete has put the view back at the top of the page, from 5 to 55 mm across, so
    // this click hits it.
    QTest::mouseClick(form.Canvas, Qt::LeftButton, Qt::NoModifier, form.Canvas->toWidget(QPoint(6000, 1000)));
    EXPECT_EQ(form.Document().selection(), QStringList{QStringLiteral("item")});
    EXPECT_EQ(form.Document().selectedBand(), -1);
    // What Delete takes depends on the selection. Here it is a view, so the view goes and both
    // bands stay.
    QTest::keyClick(form.Canvas, Qt::Key_Delete);
    EXPECT_EQ(form.FindView(QStringLiteral("item")), nullptr);
    EXPECT_EQ(bands().size(), 2u);
}

TEST(ReportDesigner, AFrameDraggedOverThePageSelectsTheViewsItTouches)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("a.rmf"));
    saveTemplate(path, onePage({memoView(QStringLiteral("memo1"), 10000, 10000, 20000, 5000),
                                memoView(QStringLiteral("memo2"), 40000, 30000, 20000, 5000),
                                memoView(QStringLiteral("memo3"), 10000, 100000, 20000, 5000)}));
    Report report;
    report.LoadFromFile(path);
    DesignerForm form(nullptr, report);
    form.Show();

    // Draws a selection frame between two page positions. The keys are passed on pressing and on
    // letting go, since a simulated move carries none.
    const auto frame = [&](QPoint fromUm, QPoint toUm, Qt::KeyboardModifiers keys) {
        QTest::mousePress(form.Canvas, Qt::LeftButton, keys, form.Canvas->toWidget(fromUm));
        QTest::mouseMove(form.Canvas, form.Canvas->toWidget(toUm));
        QTest::mouseRelease(form.Canvas, Qt::LeftButton, keys, form.Canvas->toWidget(toUm));
    };
    // From free ground up left, across the first two; the third lies far below.
    frame(QPoint(5000, 5000), QPoint(45000, 32000), Qt::NoModifier);
    // Touching is enough: the frame ends at 45, 32 mm, inside memo2, which reaches to 60, 35 mm.
    EXPECT_EQ(form.Document().selection(), (QStringList{QStringLiteral("memo1"), QStringLiteral("memo2")}));
    // Shift adds the next frame's views; drawn from bottom right to top left alike.
    frame(QPoint(35000, 110000), QPoint(5000, 90000), Qt::ShiftModifier);
    // memo3 lies from 10, 100 to 30, 105 mm, inside this frame. Without Shift it alone would be
    // selected.
    EXPECT_EQ(form.Document().selection().size(), 3);

    // All of them move together, by the mouse and by a key, in one undo step each.
    QTest::keyClick(form.Canvas, Qt::Key_Right);
    EXPECT_EQ(form.FindView(QStringLiteral("memo1"))->left, 11000);
    EXPECT_EQ(form.FindView(QStringLiteral("memo2"))->left, 41000);
    EXPECT_EQ(form.FindView(QStringLiteral("memo3"))->left, 11000);
    form.UndoButton->Click();
    EXPECT_EQ(form.FindView(QStringLiteral("memo2"))->left, 40000);
    // The one undo brought all three views back, and drawing a frame is no undo step, so nothing
    // is left to take back.
    EXPECT_FALSE(form.UndoButton->Enabled());

    // A frame over nothing empties the selection.
    frame(QPoint(70000, 150000), QPoint(90000, 170000), Qt::NoModifier);
    EXPECT_TRUE(form.Document().selection().isEmpty());
}

TEST(ReportDesigner, TheInspectorEditsEveryLookOfAViewAndRefusesWhatItCannotTake)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("a.rmf"));
    saveTemplate(path, onePage({barCodeView(QStringLiteral("bar1"), QStringLiteral("code128"), 5000, 5000, 60000, 15000, QStringLiteral("YT1")),
                                memoView(QStringLiteral("memo1"), 5000, 40000, 60000, 15000, QStringLiteral("[目的地]"))}));
    Report report;
    report.LoadFromFile(path);
    DesignerForm form(nullptr, report);
    form.Show();

    // Finds a row by its caption, so the cases do not depend on the order of the rows. A missing
    // caption is reported with ADD_FAILURE, because an ASSERT cannot be used in a function that
    // returns a value.
    const auto row = [&](const QString& caption) {
        for (int r = 0; r < form.Inspector->rowCount(); ++r)
            if (form.Inspector->item(r, 0)->text() == caption) return r;
        ADD_FAILURE() << "no row " << caption.toStdString();
        return 0;
    };
    // One row of the inspector, edited twice. The typed text must reach the view, as holds checks,
    // and the refused one must change neither the view nor the text shown.
    const struct {
        const char* view;
        const char* caption;
        const char* typed;       // taken
        // The cell shows the value as stored and not as typed: " #FF0000 " becomes #ff0000, 下右上左
        // becomes 左上右下 in fixed order, and 0.3 becomes 0.300.
        const char* shown;       // what the inspector shows then
        std::function<bool(const ReportView&)> holds;
        // What is refused depends on the row. An empty text means no fill for 填充色 but is refused
        // for 线色, 左 is no vertical alignment, and a width of -1 or a font size of 0 is out of
        // range.
        const char* refused;     // left as it was
    } cases[] = {
        {"bar1", "字色", " #FF0000 ", "#ff0000", [](const ReportView& v) { return v.fontColor == QColor(Qt::red); }, "红"},
        {"memo1", "填充色", "#c8c8c8", "#c8c8c8", [](const ReportView& v) { return v.fill == QColor(200, 200, 200); }, "#12"},
        {"memo1", "填充色", "", "", [](const ReportView& v) { return !v.fill.isValid(); }, "none"},
        {"memo1", "水平对齐", "中", "中", [](const ReportView& v) { return v.hAlign == HAlign::Center; }, "居中"},
        {"memo1", "垂直对齐", "下", "下", [](const ReportView& v) { return v.vAlign == VAlign::Bottom; }, "左"},
        {"memo1", "边框", "左下", "左下", [](const ReportView& v) { return v.frames == (FrameLeft | FrameBottom); }, "外"},
        {"memo1", "边框", "下右上左", "左上右下", [](const ReportView& v) { return v.frames == FrameAll; }, "1"},
        {"memo1", "线宽（毫米）", "0.3", "0.300", [](const ReportView& v) { return v.penWidth == 300; }, "-1"},
        {"memo1", "线色", "#0000ff", "#0000ff", [](const ReportView& v) { return v.penColor == QColor(Qt::blue); }, ""},
        {"bar1", "条码类型", "qr", "qr", [](const ReportView& v) { return v.symbology == QStringLiteral("qr"); }, "code39x"},
        {"bar1", "条码文字", "否", "否", [](const ReportView& v) { return !v.showText; }, "不"},
        {"memo1", "字宽（磅）", "6", "6", [](const ReportView& v) { return v.fontWidth == 6; }, "6.5"},
        {"memo1", "行距（0.1毫米）", "-5", "-5", [](const ReportView& v) { return v.lineSpacing == -5; }, "x"},
        {"memo1", "粗体", "是", "是", [](const ReportView& v) { return v.bold; }, "true"},
        {"memo1", "自动换行", "否", "否", [](const ReportView& v) { return !v.wordWrap; }, ""},
        {"bar1", "字号", "12.5", "12.5", [](const ReportView& v) { return v.fontSize == 12.5; }, "0"},
    };
    const auto pick = [&](QPoint um) { QTest::mouseClick(form.Canvas, Qt::LeftButton, Qt::NoModifier, form.Canvas->toWidget(um)); };
    // The cases share the two views and their edits add up, so the order counts. 边框 is set twice
    // and keeps the four sides, and the undo after the loop takes back the last case.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.caption + std::string(" ") + c.typed);
        const QString name = QString::fromUtf8(c.view);
        pick(name == QStringLiteral("bar1") ? QPoint(10000, 10000) : QPoint(10000, 45000));
        ASSERT_EQ(form.Document().selection(), QStringList{name});
        // Fetches a fresh copy at each call, because an edit may replace the view that an earlier
        // pointer refers to.
        const auto view = [&] { return *form.FindView(name); };
        const int r = row(QString::fromUtf8(c.caption));
        EXPECT_FALSE(form.Inspector->isRowHidden(r));
        // Setting the text of a cell raises the table's change signal, just as an edit by hand
        // does, so the designer has taken or refused it when the call returns.
        form.Inspector->item(r, 1)->setText(QString::fromUtf8(c.typed));
        EXPECT_TRUE(c.holds(view()));
        EXPECT_EQ(form.Inspector->item(r, 1)->text(), QString::fromUtf8(c.shown));
        form.Inspector->item(r, 1)->setText(QString::fromUtf8(c.refused));
        EXPECT_TRUE(c.holds(view()));
        EXPECT_EQ(form.Inspector->item(r, 1)->text(), QString::fromUtf8(c.shown));
    }
    // Only what the view's kind draws is offered.
    pick(QPoint(10000, 45000));
    // The row numbers stay valid, since rows that do not fit the view are hidden and not removed.
    EXPECT_TRUE(form.Inspector->isRowHidden(row(QStringLiteral("条码类型"))));
    pick(QPoint(10000, 10000));
    EXPECT_TRUE(form.Inspector->isRowHidden(row(QStringLiteral("水平对齐"))));
    EXPECT_FALSE(form.Inspector->isRowHidden(row(QStringLiteral("字号"))));

    // Each edit is one undo step, and the whole look is saved with the template.
    form.UndoButton->Click();
    // The last edit made the size 12.5, and the refused 0 came after it. That one undo leads back
    // to 10 shows that a refused entry leaves no undo step.
    EXPECT_EQ(form.FindView(QStringLiteral("bar1"))->fontSize, 10);
    form.SaveButton->Click();
    Report reloaded;
    reloaded.LoadFromFile(path);
    const ReportView bar = *reloaded.FindView(QStringLiteral("bar1"));
    EXPECT_EQ(bar.fontColor, QColor(Qt::red));
    EXPECT_EQ(bar.symbology, QStringLiteral("qr"));
    const ReportView memo = *reloaded.FindView(QStringLiteral("memo1"));
    EXPECT_EQ(memo.frames, FrameAll);
    EXPECT_EQ(memo.lineSpacing, -5);
    EXPECT_EQ(memo.fontWidth, 6);
    EXPECT_EQ(memo.hAlign, HAlign::Center);
}

TEST(ReportDesigner, PreviewRunsTheCallersHookFirstAndClosingCanBeCancelled)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("ztd0.rmf"));
    saveTemplate(path, onePage({memoView(QStringLiteral("memo12"), 5000, 5000, 30000, 10000, QStringLiteral("003"))}));
    Report report;
    report.LoadFromFile(path);
    DesignerForm form(nullptr, report);
    form.Show();
    QStringList printed;
    // Collects the text of the views as they are printed, which tells both what was drawn and how
    // often.
    report.OnAfterPrint = [&](ReportView& v) { printed << v.text; };

    // The hook readies the page (the destination code) before the preview prepares it.
    bool allow = true;
    form.OnBeforePreview = [&](TObject*, bool& show) {
        form.FindView(QStringLiteral("memo12"))->text = QStringLiteral("571");
        // The hook decides through show whether the preview opens. allow is captured by reference,
        // so the test can change the decision later.
        show = allow;
    };
    DialogScript script;
    script.Modal([](TForm* f) {
        auto* preview = dynamic_cast<PreviewForm*>(f);
        ASSERT_NE(preview, nullptr);
        EXPECT_EQ(preview->PageLabel->Caption(), QStringLiteral("第 1 / 1 页    100%"));
    });
    form.PreviewButton->Click();
    EXPECT_EQ(script.Pending(), 0);
    // The page went out once, with the code set by the hook and not with the 003 of the file.
    EXPECT_EQ(printed, QStringList{QStringLiteral("571")});
    // Declined by the hook: no preview at all (an unexpected window would fail the test).
    allow = false;
    // Called directly, without the button, the preview still asks the hook first.
    form.Preview();
    // The count from the first preview stands, so the declined one printed nothing.
    EXPECT_EQ(printed.size(), 1);

    // Closing a changed template: "取消" stays in the designer with the changes.
    form.InsertMemoButton->Click();
    script.Answer(IDCANCEL);
    form.CloseButton->Click();
    EXPECT_EQ(script.Texts().last(), QStringLiteral("模板已修改，是否保存？"));
    EXPECT_TRUE(form.Widget()->isVisible());
    EXPECT_TRUE(form.Modified());
    // "是" saves and closes.
    script.Answer(IDYES);
    form.CloseButton->Click();
    EXPECT_FALSE(form.Widget()->isVisible());
    Report reloaded;
    reloaded.LoadFromFile(path);
    // The inserted memo is in the file, so the answer did save before the window closed.
    EXPECT_NE(reloaded.FindView(QStringLiteral("memo1")), nullptr);
    EXPECT_FALSE(script.HadUnexpected());
}
