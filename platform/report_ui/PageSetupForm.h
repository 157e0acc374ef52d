#pragma once
// Page set-up of one template page: the paper (the template's own), and the
// margins, paper bin, print offsets and overlay switch of this PC, which go to
// the template's section of rm.dba.
#include "Forms.h"
#include "Report.h"
#include "StdCtrls.h"

class PageSetupForm : public TForm {
public:
    PageSetupForm(TComponent* AOwner, Report& report, int pageIndex);

    TEdit* PaperWidthEdit;
    TEdit* PaperHeightEdit;
    TCheckBox* LandscapeCheck;
    TEdit* LeftMarginEdit;
    TEdit* TopMarginEdit;
    TEdit* RightMarginEdit;
    TEdit* BottomMarginEdit;
    TEdit* PaperBinEdit;
    TEdit* OffsetTopEdit;
    TEdit* OffsetLeftEdit;
    TCheckBox* TaodaCheck;
    TButton* OkButton;
    TButton* CancelButton;

private:
    bool apply();

    Report& report_;
    int pageIndex_;
};
