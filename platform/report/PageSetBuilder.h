#pragma once
// Lays out one page set of a report, firing its events in their order (Report.h).
#include "PreparedPage.h"

class Report;
class TDataSet;
struct ReportBand;

class PageSetBuilder {
public:
    explicit PageSetBuilder(Report& report) : report_(report) {}
    std::vector<PreparedPage> run();

private:
    void layOutPage(size_t index);
    void startPage();
    void finishPage();
    void ensureRoom(int height);
    void placeBand(ReportBand& band, TDataSet* dataSet);
    void placeView(ReportView& view, int bandTop, TDataSet* dataSet);
    void placeMaster(ReportBand& data, ReportBand* header);
    ReportBand* pageBand(int kind);

    Report& report_;
    std::vector<PreparedPage> pages_;
    ReportView* firstPending_ = nullptr;   // fired before the layout; not again at its first placing
    size_t pageIndex_ = 0;
    int cursor_ = 0;
    int bodyTop_ = 0;
    int footerTop_ = 0;
};
