#pragma once
// The shop row that waybill requests act for: the row whose 密码 is "1" (the shop's
// e-waybill account), the current row when it carries "1" itself, the current row
// when no row does. Holding a WaybillAccountRow keeps the shop table there; the
// seller's own shop row is current again when it goes, on every way out.
#include <QByteArray>
#include <QString>
#include <optional>

class TADOTable;

class WaybillAccountRow {
public:
    explicit WaybillAccountRow(TADOTable* shops);
    ~WaybillAccountRow();
    WaybillAccountRow(const WaybillAccountRow&) = delete;
    WaybillAccountRow& operator=(const WaybillAccountRow&) = delete;

    // Puts the shop table back on the seller's row now (the destructor then does nothing more).
    void restore();
    // Leaves the shop table on the account row for good (a batch run restores it).
    void keep() { restored_ = true; }

private:
    TADOTable* shops_;
    int sellerRecNo_;
    bool restored_ = false;
};

// Carriers whose own-account numbers (a "KT" template) are not drawn against a
// subscription of the template's carrier code.
bool ownAccountWithoutSubscription(const QString& numbo, const QString& shopCarrier);

// Moves the shop table to the e-waybill account row as above, without coming back.
void moveToWaybillAccountRow(TADOTable* shops);

// The shop's stored e-waybill code as the gateway's provider id, in GBK; nothing, and
// the seller told which field, when GBK cannot carry it (storedCodeRefusal).
std::optional<QByteArray> gatewayProviderId(const QString& sesst);

// The LINK gateway's form body (gatewayForm): the content in GBK, and its data_digest
// from the print library's md5Basegw (empty when no library is bound).
QByteArray linkEnvelope(const QByteArray& providerId, const QByteArray& content, const QByteArray& msgType);

// Opens the authorisation window, prepared for the current shop as its button does,
// for the seller to grant access again.
void openAuthorisationWindow();

