// The designer's title bar, driven in-process as the seller drives it: the look and
// depth of the destination-code block come from rm.dba, show on the page as chosen,
// and go back to rm.dba with every save.
#include "PrintLibraryFixture.h"
#include "Buttons.h"
#include "ComCtrls.h"
#include "DesignerForm.h"
#include "DialogScript.h"
#include "IniFiles.h"
#include "StdCtrls.h"
#include "TForm1.h"
#include <QFile>
#include <QTest>
#include <QToolButton>

namespace {
class DesignerTitleBarTest : public InProcessLibraryTest {
protected:
    // Opens the design job of a waybill on the order and runs `inside` in the designer.
    void design(int order, const std::function<void(DesignerForm&)>& inside)
    {
        prepare(21, 3, QByteArray::number(order));
        DialogScript script;
        script.Modal([&](TForm* form) { inside(*static_cast<DesignerForm*>(form)); });
        Form1->Button1Click(nullptr);
    }

    QString setting(const char* key) const
    {
        return TIniFile(dir.file(QStringLiteral("rm.dba"))).ReadString(QStringLiteral("w0.rmf"), QString::fromLatin1(key), QString());
    }

    template <class T>
    static T* control(DesignerForm& form, const char* name)
    {
        return static_cast<T*>(form.FindComponent(QString::fromLatin1(name)));
    }

    static void pressArrow(TUpDown* arrows, bool up)
    {
        for (QToolButton* b : arrows->Widget()->findChildren<QToolButton*>())
            if (b->arrowType() == (up ? Qt::RightArrow : Qt::LeftArrow)) QTest::mouseClick(b, Qt::LeftButton);
    }
};
}

TEST_F(DesignerTitleBarTest, LookAndDepthComeFromTheTemplateSettings)
{
    struct Case {
        const char* what;
        QString rmDba;
        QString depth;
        int look;
        const char* written;
    };
    const Case cases[] = {
        {"nothing stored", QString(), QStringLiteral("3"), 0, ""},
        {"derived from a wide Picture9", QStringLiteral("[w0.rmf]\nclrbz=-1\nclrno=6\n"), QStringLiteral("6"), 1, "1"},
        {"stored reverse look", QStringLiteral("[w0.rmf]\nclrbz=2\nclrno=8\n"), QStringLiteral("8"), 2, "2"},
    };
    const int order = addOrder(QStringLiteral("目的地编码='571 02',目的地='杭州'"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        writeRmDba(c.rmDba);
        design(order, [&](DesignerForm& form) {
            EXPECT_EQ(control<TEdit>(form, "Edit3")->Text(), c.depth);
            EXPECT_EQ(control<TRadioGroup>(form, "RadioGroup1")->ItemIndex(), c.look);
        });
        EXPECT_EQ(setting("clrbz"), QString::fromLatin1(c.written));
    }
}

TEST_F(DesignerTitleBarTest, ChosenLookShowsTheCodeAndEverySaveKeepsLookAndDepth)
{
    // A postal template shows the digits of the hub's last eight characters.
    const int order = addOrder(QStringLiteral("目的地编码='571 02',目的地='杭州',集包地='杭州AB5710'"));
    writeRmDba(QStringLiteral("[w0.rmf]\nclrno=6\n"));
    design(order, [&](DesignerForm& form) {
        auto* look = control<TRadioGroup>(form, "RadioGroup1");
        auto* arrows = control<TUpDown>(form, "UpDown1");
        look->SetItemIndex(1);   // 普通: the code as a picture over the block
        EXPECT_TRUE(form.Modified());
        ReportView* memo12 = form.FindView(QStringLiteral("memo12"));
        ReportView* picture = form.FindView(QStringLiteral("Picture9"));
        ASSERT_TRUE(memo12 && picture);
        EXPECT_EQ(memo12->text, QStringLiteral("5710"));
        const Ink ink = inkOf(picture->picture);   // the whole code, in the face the report uses
        EXPECT_EQ(ink.marks, 4);
        EXPECT_FALSE(ink.touchesEdge);

        pressArrow(arrows, true);
        EXPECT_EQ(control<TEdit>(form, "Edit3")->Text(), QStringLiteral("7"));
        look->SetItemIndex(2);   // 反白: the code on a grey of depth 7
        EXPECT_EQ(memo12->fill, QColor(75, 75, 75));
        control<TSpeedButton>(form, "SpeedButton2")->Click();
        EXPECT_FALSE(form.Modified());
    });
    EXPECT_EQ(setting("clrno"), QStringLiteral("7"));
    EXPECT_EQ(setting("clrbz"), QStringLiteral("2"));
}

// The designer's live view draws the 普通 picture as print does: whole glyphs, wide or
// tall, at the size the screen's DPI class gives when the look is chosen and at 72
// points when the depth arrows redraw it.
TEST_F(DesignerTitleBarTest, LiveWatermarkHoldsTheWholeCodeOnEveryScreen)
{
    struct Case {
        const char* code;
        const char* shown;
        int marks;
    };
    execSql(QStringLiteral("update report set code='ZTO' where id='w0'"));
    writeRmDba(QStringLiteral("[w0.rmf]\nclrno=5\n"));
    // Marks -1: glyphs whose strokes may join or part in the face this machine has.
    for (const Case& c : {Case{"200-A1", "200", 3}, Case{"8", "8", 1}, Case{"Jg 02", "Jg", 2}, Case{"gjpqy", "gjpqy", -1},
                          Case{"ÅÉÇ", "ÅÉÇ", -1}, Case{"广州", "广州", -1}, Case{"　　", "　　", 0}}) {
        const int order = addOrder(QStringLiteral("目的地编码='%1',目的地='广州'").arg(QString::fromUtf8(c.code)));
        for (int dpi : {0, 2, 4}) {
            SCOPED_TRACE(std::string(c.code) + " at DPI class " + std::to_string(dpi));
            prepare(21, 3, QByteArray::number(order), dpi);
            DialogScript script;
            script.Modal([&](TForm* form) {
                DesignerForm& designer = *static_cast<DesignerForm*>(form);
                ReportView* picture = designer.FindView(QStringLiteral("Picture9"));
                ASSERT_TRUE(picture);
                control<TRadioGroup>(designer, "RadioGroup1")->SetItemIndex(1);   // 普通
                EXPECT_EQ(designer.FindView(QStringLiteral("memo12"))->text, QString::fromUtf8(c.shown));
                const Ink chosen = inkOf(picture->picture);
                if (c.marks >= 0) EXPECT_EQ(chosen.marks, c.marks);
                else EXPECT_GT(chosen.marks, 0);
                EXPECT_FALSE(chosen.touchesEdge) << picture->picture.width() << " x " << picture->picture.height();
                pressArrow(control<TUpDown>(designer, "UpDown1"), true);
                const Ink redrawn = inkOf(picture->picture);
                EXPECT_EQ(redrawn.marks, chosen.marks);
                EXPECT_FALSE(redrawn.touchesEdge) << picture->picture.width() << " x " << picture->picture.height();
            });
            script.Answer(IDNO);   // closed unsaved
            Form1->Button1Click(nullptr);
        }
    }
}

// The block shows the designed order's code while the seller designs; the saved
// template keeps the block as it was, so another order's label does not carry that
// code under its own.
TEST_F(DesignerTitleBarTest, SavedTemplateCarriesNoCodeOfTheDesignedOrder)
{
    execSql(QStringLiteral("update report set code='ZTO' where id='w0'"));
    const int designed = addOrder(QStringLiteral("目的地编码='571 02',目的地='杭州'"));
    const int other = addOrder(QStringLiteral("姓名='孙七',快递单号='9870001',目的地='广州',目的地编码='200-A1',快递='中通',重量=1"));
    writeRmDba(QStringLiteral("[w0.rmf]\nclrno=6\n"));
    design(designed, [&](DesignerForm& form) {
        control<TRadioGroup>(form, "RadioGroup1")->SetItemIndex(1);   // 普通
        control<TSpeedButton>(form, "SpeedButton2")->Click();
        EXPECT_EQ(form.FindView(QStringLiteral("memo12"))->text, QStringLiteral("571"));
    });
    EXPECT_EQ(setting("clrbz"), QStringLiteral("1"));

    prepare(23, 3, QByteArray::number(other));
    Form1->Button3Click(nullptr);
    const QStringList pdfs = printedPdfs(1);
    ASSERT_EQ(pdfs.size(), 1);
    const QString text = pdfText(pdfs[0]);
    EXPECT_TRUE(shows(text, QStringLiteral("孙七"))) << text.toStdString();
    EXPECT_FALSE(shows(text, QStringLiteral("571"))) << text.toStdString();
}

TEST_F(DesignerTitleBarTest, DepthArrowAtNineChangesNothing)
{
    const int order = addOrder(QStringLiteral("目的地编码='571 02'"));
    writeRmDba(QStringLiteral("[w0.rmf]\nclrno=9\nclrbz=1\n"));
    design(order, [&](DesignerForm& form) {
        pressArrow(control<TUpDown>(form, "UpDown1"), true);
        EXPECT_EQ(control<TEdit>(form, "Edit3")->Text(), QStringLiteral("9"));
        EXPECT_FALSE(form.Modified());
    });
}

// The preview fills an order's data into the views; a save after it must still store
// the template as designed, not that order's texts.
TEST_F(DesignerTitleBarTest, SaveAfterPreviewStoresTheTemplateAsDesigned)
{
    const int order = addOrder(QStringLiteral("姓名='张三',手机='13812345678',快递单号='ZT123456789',type='cod',"
                                              "代收金额=12.5,目的地编码='571 02',目的地='杭州'"));
    writeRmDba(QStringLiteral("[w0.rmf]\nclrno=6\nclrbz=2\n"));
    prepare(21, 3, QByteArray::number(order));
    const QString file = dir.file(QStringLiteral("rept/w0.rmf"));
    auto saved = [&] {
        QFile f(file);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    };
    QByteArray asDesigned, afterPreview;
    bool previewed = false;
    DialogScript script;
    script.Modal([&](TForm* form) {
        auto& designer = *static_cast<DesignerForm*>(form);
        control<TSpeedButton>(designer, "SpeedButton2")->Click();
        asDesigned = saved();
        script.Modal([&](TForm*) { previewed = true; });
        control<TSpeedButton>(designer, "SpeedButton4")->Click();
        control<TSpeedButton>(designer, "SpeedButton2")->Click();
        afterPreview = saved();
    });
    Form1->Button1Click(nullptr);
    EXPECT_TRUE(previewed);
    ASSERT_FALSE(asDesigned.isEmpty());
    EXPECT_EQ(afterPreview, asDesigned);
}
