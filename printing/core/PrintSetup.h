#pragma once
// What the print commands and the print dialog share before anything is printed.
#include <QString>

// The print dialog's printer box and offsets from the printer settings file for the
// main window's templateFile; for waybills and delivery notes (`waybillPrinters`) also
// the printer's speed, and the installed printers are written to the file.
void setUpPrinters(bool waybillPrinters = true);

// The subscription query when the shop's carrier is not the template's; false when
// nothing may be printed (the query failed, or the carrier's e-waybill was never
// applied for: the number window then shows the way to apply).
bool subscriptionReady();
