#pragma once
// Reading the order row and the e-waybill account row of the shop table into what the
// request messages carry, as GBK bytes; a character GBK lacks is kept in its GB18030
// form, never turned into "?", so no request carries another text unnoticed.
#include "WaybillRequest.h"

class TDataSet;

WaybillOrder readWaybillOrder(TDataSet* order);
WaybillSender readWaybillSender(TDataSet* shop);
