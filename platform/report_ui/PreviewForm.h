#pragma once
// The modal preview of a prepared page set: the pages drawn by the report's
// renderer at the chosen zoom, paged through, and printed from here.
#include "ExtCtrls.h"
#include "Forms.h"
#include "PreparedPage.h"
#include "StdCtrls.h"
#include <functional>

class PreviewForm : public TForm {
public:
    // `print` sends the pages to the printer and returns an error text ("" = done).
    PreviewForm(TComponent* AOwner, std::vector<PreparedPage> pages, std::function<QString()> print);

    TPanel* ToolBar;
    TButton* PrintButton;
    TButton* ZoomInButton;
    TButton* ZoomOutButton;
    TButton* PriorButton;
    TButton* NextButton;
    TButton* CloseButton;
    TLabel* PageLabel;
    TLabel* NoticeLabel;       // what will not print as the template means it
    TScrollBox* PageArea;
    TImage* PageImage;

    int PageIndex() const { return pageIndex_; }
    int Zoom() const { return zoom_; }   // per cent of the paper's real size

private:
    void showPage();
    void placePage();
    void zoomBy(int step);

    std::vector<PreparedPage> pages_;
    std::function<QString()> print_;
    int pageIndex_ = 0;
    int zoom_ = 100;
};
