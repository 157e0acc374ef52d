#pragma once
// Asking the relay for the issuer's print data of a waybill number the order
// already holds (its parcels beyond the first, or an order without routing marks).
#include "PrintTask.h"

class TIdHTTP;

// Each call posts waybgetcode.jsp for one number and gives the answer without
// leading white space, or nothing when the request failed on the line.
PrintDataFetch relayPrintDataFetch(TIdHTTP* http, const QString& relayBase, const QString& session,
                                   const QString& carrierCode);

// The same of the LINK gateway (waybget, message TMS_WAYBILL_UPDATE) for the shop's
// provider id.
PrintDataFetch gatewayPrintDataFetch(const QString& providerId, const QString& carrierCode);
