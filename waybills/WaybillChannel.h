#pragma once
// The shop row that waybill requests act for: the row whose 密码 is "1" (the shop's
// e-waybill account), the current row when it carries "1" itself, the current row
// when no row does. Holding a WaybillAccountRow keeps the shop table there; the
// seller's own shop row is current again when it goes, on every way out.
class TADOTable;

class WaybillAccountRow {
public:
    explicit WaybillAccountRow(TADOTable* shops);
    ~WaybillAccountRow();
    WaybillAccountRow(const WaybillAccountRow&) = delete;
    WaybillAccountRow& operator=(const WaybillAccountRow&) = delete;

    // Puts the shop table back on the seller's row now (the destructor then does nothing more).
    void restore();
    int sellerRecNo() const { return sellerRecNo_; }

private:
    TADOTable* shops_;
    int sellerRecNo_;
    bool restored_ = false;
};

// Moves the shop table to the e-waybill account row as above, without coming back.
void moveToWaybillAccountRow(TADOTable* shops);
