#pragma once
// Asking the relay for the issuer's print data of a waybill number the order
// already holds (its parcels beyond the first, or an order without routing marks);
// the LINK gateway's is GatewayPrintData.h.
#include "PrintTask.h"

class TIdHTTP;

// Each call posts waybgetcode.jsp for one number and gives the answer without
// leading white space, or nothing when the request failed on the line. A number GBK
// cannot carry is not asked about: its answer holds no print data.
PrintDataFetch relayPrintDataFetch(TIdHTTP* http, const QString& relayBase, const QString& session,
                                   const QString& carrierCode);
