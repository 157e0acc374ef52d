#pragma once
// One page of a prepared page set: every view placed from the paper's edge with
// its expressions filled in, ready for the renderer.
#include "ReportTemplate.h"

struct PreparedPage {
    int width = 0;
    int height = 0;
    bool landscape = false;
    int paperBin = 0;
    QImage background;
    std::vector<ReportView> views;
};
