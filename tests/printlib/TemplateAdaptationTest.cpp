// What a waybill template becomes before it is previewed or printed: the
// destination-code block by the template's depth and look, only on templates that
// ask for it; the screen's DPI class changes no font.
#include "PrintLibraryFixture.h"
#include "TForm1.h"
#include <QFile>

// Each case follows the same order: write the settings, store the call, open the template, let
// bfpr adapt it, then read the views.
TEST_F(InProcessLibraryTest, CodeBlockFollowsTheTemplateSettingsAndFontsStayWhateverTheScreen)
{
    struct Case {
        const char* what;
        int tplRow;
        QString rmDba;
        int dpi;
        QColor memo12Fill;
        int watermark;
        double memo3Size;
        int memo3Spacing;
    };
    // A default QColor is invalid and equals no real colour, so it stands for "no fill".
    const QColor none;
    const Case cases[] = {
        {"grey fill at depth 0 has no fill", 3, QStringLiteral("[w0.rmf]\nclrno=0\nclrbz=2\n"), 0, none, 2, 8, 0},
        {"grey fill at depth 4, large screen", 3, QStringLiteral("[w0.rmf]\nclrno=4\nclrbz=2\n"), 2, QColor(150, 150, 150), 2, 8, 0},
        {"watermark picture at depth 4", 3, QStringLiteral("[w0.rmf]\nclrno=4\nclrbz=1\n"), 0, none, 1, 8, 0},
        {"a template without 0 in its id keeps its fonts", 2, QString(), 3, none, 0, 8, 0},
    };
    // Gives row 2, p1, the views of t0, so that memo3 can be looked up there too.
    QFile::copy(dir.file(QStringLiteral("rept/t0.rmf")), dir.file(QStringLiteral("rept/p1.rmf")));
    const int order = addOrder(QStringLiteral("目的地编码='571 02'"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        writeRmDba(c.rmDba);
        prepare(22, c.tplRow, QByteArray::number(order), c.dpi);
        ASSERT_TRUE(Form1->openWaybillTemplate());
        Form1->bfpr();
        EXPECT_EQ(Form1->watermarkMode, c.watermark);
        // memo12 is checked only where the template has it, while memo3 must exist in each case.
        if (const ReportView* memo12 = Form1->RMReport1->FindView(QStringLiteral("memo12"))) {
            EXPECT_EQ(memo12->fill, c.memo12Fill);
        }
        const ReportView* memo3 = Form1->RMReport1->FindView(QStringLiteral("memo3"));
        ASSERT_TRUE(memo3);
        EXPECT_EQ(memo3->fontSize, c.memo3Size);
        EXPECT_EQ(memo3->lineSpacing, c.memo3Spacing);
        // With the watermark the grey goes into the picture's colour, and the fill of memo12 stays
        // unset.
        if (c.watermark == 1) {
            EXPECT_EQ(Form1->codePictureColour, QColor(150, 150, 150));
        }
    }
}
