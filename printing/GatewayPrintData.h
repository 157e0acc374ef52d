#pragma once
// Asking the LINK gateway for the issuer's print data of a waybill number the order
// already holds, through the main window's gateway call (which tells the seller when
// the call fails).
#include "PrintTask.h"

// Each call posts waybget (message TMS_WAYBILL_UPDATE) for one number under the shop's
// provider id; a number GBK cannot carry is not asked about (no print data).
PrintDataFetch gatewayPrintDataFetch(const QString& providerId, const QString& carrierCode);
