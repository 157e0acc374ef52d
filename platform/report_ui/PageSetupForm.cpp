/*
 * Shows one template page's paper and this PC's print settings in a dialog, and on OK writes the
 * boxes back. Lengths are held as whole thousandths of a millimetre and shown in millimetres, so
 * mm() on the way in and the factor 1000 in apply() must stay inverse to each other. apply()
 * checks the boxes first, then puts paper size and orientation into the template page and the rest
 * into the report's settings, and finally calls SaveSettings.
 */
#include "PageSetupForm.h"
#include "Dialogs.h"
#include <cmath>

namespace {
// 210000 becomes "210.00"; two decimals mean that 12344 shows as "12.34" and reads back as 12340.
QString mm(int um) { return QString::number(um / 1000.0, 'f', 2); }

// One box with the limits it accepts, both included, in the unit the user types: millimetres, or a
// plain number for the paper bin.
struct Field {
    TEdit* edit;
    QString caption;
    double min, max;
};

TEdit* addEdit(PageSetupForm* form, const QString& caption, int left, int top, const QString& text)
{
    auto* label = new TLabel(form);
    label->SetParent(form);
    label->SetCaption(caption);
    label->SetLeft(left);
    label->SetTop(top + 4);
    auto* edit = new TEdit(form);
    edit->SetParent(form);
    edit->SetBounds(left + 110, top, 80, 24);
    edit->SetText(text);
    return edit;
}
}

PageSetupForm::PageSetupForm(TComponent* AOwner, Report& report, int pageIndex)
    : TForm(AOwner), report_(report), pageIndex_(pageIndex)
{
    SetCaption(QStringLiteral("页面设置"));
    SetBorderStyle(bsDialog);
    SetBounds(0, 0, 440, 330);
    SetPosition(poScreenCenter);
    const ReportPage& page = report.Template().pages.at(size_t(pageIndex));
    const PageSettings* set = report.Settings().page(size_t(pageIndex));
    // A value set on this PC wins over the template's; without settings for the page, or with that
    // field empty, the template's value is shown.
    const auto own = [set](std::optional<int> PageSettings::*field, int fallback) {
        return set && (set->*field) ? *(set->*field) : fallback;
    };
    PaperWidthEdit = addEdit(this, QStringLiteral("纸张宽（毫米）："), 12, 12, mm(page.width));
    PaperHeightEdit = addEdit(this, QStringLiteral("纸张高（毫米）："), 12, 42, mm(page.height));
    LandscapeCheck = new TCheckBox(this);
    LandscapeCheck->SetParent(this);
    LandscapeCheck->SetCaption(QStringLiteral("横向"));
    LandscapeCheck->SetBounds(12, 74, 180, 22);
    LandscapeCheck->SetChecked(page.landscape);
    PaperBinEdit = addEdit(this, QStringLiteral("纸盒："), 12, 102, QString::number(own(&PageSettings::paperBin, page.paperBin)));
    LeftMarginEdit = addEdit(this, QStringLiteral("左边距（毫米）："), 222, 12, mm(own(&PageSettings::marginLeft, page.marginLeft)));
    TopMarginEdit = addEdit(this, QStringLiteral("上边距（毫米）："), 222, 42, mm(own(&PageSettings::marginTop, page.marginTop)));
    RightMarginEdit = addEdit(this, QStringLiteral("右边距（毫米）："), 222, 72, mm(own(&PageSettings::marginRight, page.marginRight)));
    BottomMarginEdit = addEdit(this, QStringLiteral("下边距（毫米）："), 222, 102, mm(own(&PageSettings::marginBottom, page.marginBottom)));
    OffsetTopEdit = addEdit(this, QStringLiteral("上下偏移（毫米）："), 12, 150, mm(report.Settings().offsetTop));
    OffsetLeftEdit = addEdit(this, QStringLiteral("左右偏移（毫米）："), 222, 150, mm(report.Settings().offsetLeft));
    TaodaCheck = new TCheckBox(this);
    TaodaCheck->SetParent(this);
    TaodaCheck->SetCaption(QStringLiteral("套打（不打印底图）"));
    TaodaCheck->SetBounds(12, 190, 300, 22);
    // A switch never set on this PC shows as unticked.
    TaodaCheck->SetChecked(report.Settings().taoda.value_or(false));
    OkButton = new TButton(this);
    OkButton->SetParent(this);
    OkButton->SetCaption(QStringLiteral("确定"));
    OkButton->SetBounds(240, 250, 80, 28);
    CancelButton = new TButton(this);
    CancelButton->SetParent(this);
    CancelButton->SetCaption(QStringLiteral("取消"));
    CancelButton->SetBounds(330, 250, 80, 28);
    // A refused entry or a failed save leaves the dialog open with what was typed.
    OkButton->OnClick = [this](TObject*) {
        if (apply()) SetModalResult(mrOk);
    };
    CancelButton->OnClick = [this](TObject*) { SetModalResult(mrCancel); };
}

bool PageSetupForm::apply()
{
    // The order here fixes the indexes used below: 0 and 1 paper, 2 to 5 margins, 6 and 7 offsets,
    // 8 bin. A new box belongs at the end, or those indexes must move with it.
    const std::vector<Field> fields = {
        {PaperWidthEdit, QStringLiteral("纸张宽"), 1, 10000},      {PaperHeightEdit, QStringLiteral("纸张高"), 1, 10000},
        {LeftMarginEdit, QStringLiteral("左边距"), 0, 10000},      {TopMarginEdit, QStringLiteral("上边距"), 0, 10000},
        {RightMarginEdit, QStringLiteral("右边距"), 0, 10000},     {BottomMarginEdit, QStringLiteral("下边距"), 0, 10000},
        {OffsetTopEdit, QStringLiteral("上下偏移"), -1000, 1000},  {OffsetLeftEdit, QStringLiteral("左右偏移"), -1000, 1000},
        {PaperBinEdit, QStringLiteral("纸盒"), 0, 1000},
    };
    std::vector<int> values;
    for (const Field& f : fields) {
        bool ok = false;
        const double value = f.edit->Text().trimmed().toDouble(&ok);
        // Text that is no number yields 0, which the margins would accept, so ok has to be tested
        // as well as the range.
        if (!ok || value < f.min || value > f.max) {
            Application->MessageBox(QStringLiteral("请输入有效的%1。").arg(f.caption), QStringLiteral("页面设置"), MB_OK | MB_ICONWARNING);
            f.edit->SetFocus();
            return false;
        }
        // The bin drops its fraction. Lengths are rounded, because a product such as 1.005 * 1000
        // can land just under 1005 and a plain cast would store 1004.
        values.push_back(f.edit == PaperBinEdit ? int(value) : int(std::lround(value * 1000)));
    }
    // Width and height are judged as a pair once each has passed its own range, and still before
    // the page is touched.
    if (const QString problem = pageSizeProblem(values[0], values[1]); !problem.isEmpty()) {
        Application->MessageBox(problem + QStringLiteral("，请输入有效的纸张大小。"), QStringLiteral("页面设置"), MB_OK | MB_ICONWARNING);
        PaperWidthEdit->SetFocus();
        return false;
    }
    ReportPage& page = report_.Template().pages.at(size_t(pageIndex_));
    page.width = values[0];
    page.height = values[1];
    page.landscape = LandscapeCheck->Checked();
    ReportSettings& s = report_.Settings();
    // Makes the index below valid; the list only grows, and entries for other pages already there
    // are kept.
    if (s.pages.size() < report_.Template().pages.size()) s.pages.resize(report_.Template().pages.size());
    // What equals the template's own stays empty, so later changes of the template show.
    const auto own = [](int value, int templates) { return value == templates ? std::nullopt : std::optional<int>(value); };
    // The whole entry is replaced, so typing the template's value again removes an earlier setting
    // of this PC. With a template margin of 10000, "10.00" stores nothing and "12.00" stores
    // 12000.
    s.pages[size_t(pageIndex_)] = PageSettings{own(values[2], page.marginLeft), own(values[3], page.marginTop),
                                               own(values[4], page.marginRight), own(values[5], page.marginBottom),
                                               own(values[8], page.paperBin)};
    s.autoLoad = true;
    // Offsets and the overlay switch belong to the whole report, not to this page, and are stored
    // even when zero or off.
    s.offsetTop = values[6];
    s.offsetLeft = values[7];
    s.taoda = TaodaCheck->Checked();
    try {
        report_.SaveSettings();
    } catch (const Exception& e) {
        Application->MessageBox(e.Message(), QStringLiteral("页面设置"), MB_OK | MB_ICONERROR);
        return false;
    }
    return true;
}
