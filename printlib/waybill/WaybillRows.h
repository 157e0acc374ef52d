#pragma once
// Reading the order row and the e-waybill account row of the shop table into what the
// request messages carry, as GBK bytes.
#include "WaybillRequest.h"

class TDataSet;

WaybillOrder readWaybillOrder(TDataSet* order);
WaybillSender readWaybillSender(TDataSet* shop);
