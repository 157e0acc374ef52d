// The template designer with the library's title bar: save, preview, page set-up,
// and the destination-code block's look and depth, kept per template in rm.dba and
// shown live on the designed page.
#include "TForm1.h"
#include "Buttons.h"
#include "ComCtrls.h"
#include "DesignerForm.h"
#include "DestinationCode.h"
#include "ExtCtrls.h"
#include "IniFiles.h"

namespace {
// Whole-number division gives 264 thousandths of a millimetre, the unit of view sizes, instead of
// 264.58.
constexpr int kPixelUm = 25400 / 96;   // one screen pixel at 96 dpi

template <class T>
T* titleControl(DesignerForm& designer, const char* name, int left, int width)
{
    auto* control = new T(&designer);
    control->SetName(QString::fromLatin1(name));
    control->SetParent(designer.TitleBar);
    // The control starts 3 pixels down and is 6 shorter than the bar, which leaves 3 pixels free
    // below it.
    control->SetBounds(left, 3, width, DesignerForm::TitleBarHeight - 6);
    return control;
}

TLabel* titleLabel(DesignerForm& designer, const QString& caption, int left)
{
    auto* label = new TLabel(&designer);
    label->SetParent(designer.TitleBar);
    label->SetCaption(caption);
    label->SetBounds(left, 8, 40, 16);
    return label;
}
}

void TForm1::design()
{
    // The designer is a local that owns the title bar controls, so the pointers below hold only
    // until this function returns.
    DesignerForm designer(nullptr, *RMReport1);
    designer.LoadPreferences(programDir() + QString::fromLatin1(DesignerForm::PreferencesFileName));
    // Only a waybill design has a template row whose rm.dba section holds the block.
    const bool waybill = jobKind == 21;
    const QString section = waybill ? templateSection : QString();

    auto* save = titleControl<TSpeedButton>(designer, "SpeedButton2", 4, 50);
    save->SetCaption(QStringLiteral("保存"));
    auto* preview = titleControl<TSpeedButton>(designer, "SpeedButton4", 58, 50);
    preview->SetCaption(QStringLiteral("预览"));
    auto* setup = titleControl<TSpeedButton>(designer, "SpeedButton5", 112, 70);
    setup->SetCaption(QStringLiteral("页面设置"));
    titleLabel(designer, QStringLiteral("水印："), 200);
    auto* look = titleControl<TRadioGroup>(designer, "RadioGroup1", 240, 180);
    look->SetColumns(3);
    for (const QString& item : {QStringLiteral("无"), QStringLiteral("普通"), QStringLiteral("反白")}) look->Items()->Add(item);
    titleLabel(designer, QStringLiteral("深度："), 430);
    auto* depth = titleControl<TEdit>(designer, "Edit3", 470, 30);
    depth->SetReadOnly(true);
    auto* arrows = titleControl<TUpDown>(designer, "UpDown1", 500, 30);
    arrows->SetOrientation(udHorizontal);
    arrows->SetMin(1);
    arrows->SetMax(9);
    arrows->SetAssociate(depth);
    auto* close = titleControl<TSpeedButton>(designer, "SpeedButton1", designer.Width() - 34, 30);
    close->SetCaption(QStringLiteral("×"));

    int lookShown = 0;
    depth->SetText(QStringLiteral("3"));
    if (waybill) {
        TIniFile settings(settingsPath());
        const int storedDepth = settings.ReadInteger(section, QStringLiteral("clrno"), 3);
        lookShown = settings.ReadInteger(section, QStringLiteral("clrbz"), 0);
        // A stored -1 means the look is still undecided. It is settled from the width of Picture9
        // and written back, so the next reading finds 0 or 1.
        if (lookShown == -1) {
            const ReportView* picture = RMReport1->FindView(QStringLiteral("Picture9"));
            lookShown = picture && picture->width >= 1 ? 1 : 0;
            settings.WriteInteger(section, QStringLiteral("clrbz"), lookShown);
        }
        depth->SetText(QString::number(storedDepth));
        // A stored depth of 0 lies outside the arrows' range of 1 to 9, so the position is clamped
        // to 1.
        arrows->SetPosition(qBound(1, storedDepth, 9));
        // The look is set before its click handler is attached below, so showing the stored choice
        // neither redraws the block nor marks the design as modified.
        look->SetItemIndex(lookShown);
    }

    // The block as the chosen look and depth will print it, on the designed page. The
    // designed order's code is shown, never saved: a label would print it under its own.
    struct Block {
        QString text;
        QImage picture;
    };
    // stored keeps the block as the template had it, and drawn what was last put on the page. They
    // start equal, so saving before any redraw changes nothing.
    Block stored, drawn;
    if (const ReportView* memo12 = designer.FindView(QStringLiteral("memo12"))) stored.text = memo12->text;
    if (const ReportView* picture = designer.FindView(QStringLiteral("Picture9"))) stored.picture = picture->picture;
    drawn = stored;
    // Redraws the block for a look (0 none, 1 picture, 2 grey memo) and a depth. byLook is true
    // for a click on the look and false for an arrow, and it affects the font and the picture
    // width.
    auto redraw = [&](int lookIndex, int depthValue, bool byLook) {
        ReportView* memo12 = designer.FindView(QStringLiteral("memo12"));
        ReportView* picture = designer.FindView(QStringLiteral("Picture9"));
        // The block needs both views; a template lacking either is left untouched.
        if (!memo12 || !picture) return;
        // Looks 0 and 2 hide the picture by zero width and a white image. Look 2 then also enters
        // the next branch, which gives the memo its grey fill.
        if (lookIndex == 0 || lookIndex == 2) {
            memo12->fill = QColor();
            picture->width = 0;
            picture->picture = QImage(50, 90, QImage::Format_RGB16);
            picture->picture.fill(Qt::white);
        }
        if (lookIndex == 1 || lookIndex == 2) {
            QFont font = codeFont(byLook ? dpiClass : 0);
            QColor colour = Qt::black;
            // A depth outside 1 to 9 keeps the code black and, for look 2, the memo without fill.
            if (depthValue >= 1 && depthValue <= 9) {
                const int grey = codeGrey(depthValue);
                if (lookIndex == 2) memo12->fill = QColor(grey, grey, grey);
                else colour = QColor(grey, grey, grey);
            }
            // The order set may be closed, as in a picking-list design, which does not open it;
            // the code is then empty and the sample text below is used.
            const QString code = ADOQuery1->Active() ? ADOQuery1->FieldByName(QStringLiteral("目的地编码"))->AsString() : QString();
            const QString carrier = ADOQuery2->Active() ? ADOQuery2->FieldByName(QStringLiteral("code"))->AsString() : QString();
            if (code.isEmpty()) {
                memo12->text = QStringLiteral("003");
            } else {
                if (!byLook)
                    RMReport1->SetVariable(QStringLiteral("目的地"),
                                           destinationText(ADOQuery1->FieldByName(QStringLiteral("目的地"))->AsString(), code, carrier));
                // A code of fewer than two characters is shown as it is, without going through
                // shortCode.
                memo12->text = code.size() < 2 ? code
                                               : shortCode(code, carrier, ADOQuery1->FieldByName(QStringLiteral("集包地"))->AsString());
            }
            if (lookIndex == 1) {
                memo12->fill = QColor();
                // The picture is normally 20 pixels, 5280 units or 5.28 mm, narrower than the
                // memo. It takes the full width only after a click on the look, when its top is at
                // least 2904 units down.
                picture->width = byLook && picture->top >= 11 * kPixelUm ? memo12->width : memo12->width - 20 * kPixelUm;
                picture->picture = codeBitmap(memo12->text.trimmed(), font, colour);
            }
        }
        // Recorded after each redraw, since OnSaving compares against it to tell the drawn sample
        // from the seller's own edits.
        drawn = {memo12->text, picture->picture};
        designer.Redraw();
    };
    designer.OnSaving = [&](ReportTemplate& saved) {
        // What the seller changed in the block since it was drawn is kept.
        ReportView* memo12 = saved.findView(QStringLiteral("memo12"));
        // With stored text "A" and drawn text "003", a saved "003" goes back to "A", while a "B"
        // the seller typed stays.
        if (memo12 && memo12->text == drawn.text) memo12->text = stored.text;
        ReportView* picture = saved.findView(QStringLiteral("Picture9"));
        if (picture && picture->picture == drawn.picture) picture->picture = stored.picture;
    };

    // The look and depth reach the settings file only with a save; until then they live in the
    // title bar controls. Other designs have an empty section, so they must return before writing.
    designer.OnBeforeSave = [&](TObject*) {
        if (!waybill) return;
        TIniFile settings(settingsPath());
        settings.WriteString(section, QStringLiteral("clrno"), depth->Text());
        settings.WriteInteger(section, QStringLiteral("clrbz"), look->ItemIndex());
    };
    save->OnClick = [&](TObject*) { designer.Save(); };
    designer.OnBeforePreview = [&](TObject*, bool& show) {
        // Kinds below 24 are waybills, whose template must be adapted by bfpr before it is shown.
        // Kind 24 is previewed only when the order's ordercount is 1; the other kinds always are.
        if (jobKind < 24) bfpr();
        show = jobKind != 24 || ADOQuery1->FieldByName(QStringLiteral("ordercount"))->AsInteger() == 1;
    };
    preview->OnClick = [&](TObject*) { designer.Preview(); };
    setup->OnClick = [&](TObject*) { designer.PageSetupButton->Click(); };
    close->OnClick = [&](TObject*) { designer.Close(); };
    designer.TitleBar->OnMouseDown = [&](TObject*, TMouseButton, TShiftState, int, int) { startDrag(&designer); };
    // This event comes before the change: value is the new depth while Position and the edit still
    // hold the old one, so value is what redraw gets.
    arrows->OnChangingEx = [&](TObject*, bool&, short value, TUpDownDirection) {
        // An arrow at its end offers the value already shown: no change.
        if (value >= 1 && value <= 9 && value != arrows->Position()) designer.SetModified(true);
        redraw(look->ItemIndex(), qBound(1, int(value), 9), false);
    };
    look->OnClick = [&](TObject*) {
        // lookShown still holds the previous choice here, so clicking the same look again redraws
        // the block without marking the design as modified.
        if (look->ItemIndex() != lookShown) designer.SetModified(true);
        lookShown = look->ItemIndex();
        redraw(lookShown, depth->Text().toInt(), true);
    };
    // The handlers capture this function's locals by reference; that holds because the modal call
    // returns only after the designer has closed.
    designer.ShowModal();
}
