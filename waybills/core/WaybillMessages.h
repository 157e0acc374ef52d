#pragma once
// The waybill-number request of each channel, as the relay (1), the LINK gateway (2)
// and the KDNiao service (3) read it: one compact JSON text in GBK, members in the
// services' order. Every value is written as it stands, as a JSON string, so a quote,
// a separator of the form it travels in, a line break or a tab reaches the service as
// the seller wrote it. A character GBK lacks stays in its GB18030 form (waybillJsonText):
// the relay and the gateway cannot carry it (the caller checks plainGbk and holds the
// order back), KDNiao gets it whole.
#include "WaybillRequest.h"
#include "WaybillRows.h"
#include <QByteArray>

class TADOQuery;
class TDataSet;

// The order columns a request carries beyond those the print library's requests do.
struct WaybillOrderFields {
    WaybillOrder order;
    QByteArray town;         // town
    QByteArray sendName;     // sendname: this order's own sender name
    QByteArray sendPhone;    // sendphone: this order's own sender phone
};

// The thermal template's part: its ids and the carrier's own account.
struct WaybillTemplate {
    QByteArray id;           // id: a cloud-print template id holds "cn"
    int zjid = 0;            // zjid: above 0 once the issuer sent encrypted print data
    QByteArray did;          // did: the standard template
    CarrierAccount account;  // typtext1..3
};

// Parcel: the request of one parcel of an order sent as several, with the batch's
// sender, the standard template 301 for the relay and no recipient postcode; its
// package id is the order's 付款方式, which the caller sets to the parcel index.
enum class MessageForm { Single, Batch, Parcel };

// The request of one order from the seller's number window or a print (Single), or of
// one of its parcels (Parcel).
QByteArray waybillMessage(int channel, const WaybillOrderFields& order, const WaybillSender& sender,
                          const WaybillTemplate& tmpl, MessageForm form = MessageForm::Single);

// A batch builds the sender and template part once and adds each order's part to it.
QByteArray batchRequestHead(int channel, const WaybillSender& sender, const WaybillTemplate& tmpl);
QByteArray batchOrderMessage(int channel, const QByteArray& head, const WaybillOrderFields& order,
                             const WaybillSender& sender);

// Reading the rows the messages are built from (the account row: readWaybillSender).
WaybillOrderFields readWaybillOrderFields(TDataSet* order);
WaybillTemplate readWaybillTemplate(TDataSet* tmpl);

// Postal carriers over KDNiao: the postcode of the order's district from the region
// table `code` (100000 when its province and city have no row), written into 邮编
// and, unless the address carries it already, after 详细地址 and 地址; the order row
// is posted. Answers how many rows of the city came before the district's, for the
// destination's two digits.
int writePostalPostcode(TDataSet* order, TADOQuery* regions);
