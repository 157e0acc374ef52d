#pragma once
// The download's fixture with the real print library: the seller numbers, prints,
// archives and ships the parcels by the program's own steps.
#include "DownloadFixture.h"
#include "ServiceAddress.h"
#include "WaybillPrintTest.h"

// The parcels' waybills numbered, printed, archived and shipped by the seller's own steps:
// the real print library prints into the suite's private print queue, the relay takes
// the shipment.
template <class Base>
class SellerPrintTest : public WaybillPrintTest<Base> {
protected:
    void SetUp() override
    {
        Base::SetUp();
        setServiceAddressOverride(Service::Relay, this->relay.url(QStringLiteral("/")));
        this->usePrintServer();
        this->wholeProgram = true;   // the print and the shipment go through the windows it makes
    }
    // The parcel whose head row is the order `order`.
    QString parcelOf(const char* order) const
    {
        return this->stored(QStringLiteral("tid"), QStringLiteral("orderno=1 and 订单号='%1'").arg(QLatin1String(order)))
            .value(0)
            .value(0);
    }
    // The number ZT100 typed with 录入单号 on the parcel `tid`.
    void numbered(const QString& tid)
    {
        this->typeNumber([&] { locate(tid); }, QStringLiteral("ZT100"));
    }
    // Numbered, then its waybill printed with 快递单打印.
    void printed(const QString& tid)
    {
        numbered(tid);
        this->printWaybillOf([&] { locate(tid); });
    }

private:
    static void locate(const QString& tid)
    {
        ASSERT_TRUE(Form1->MemTableEh1->Locate(QStringLiteral("tid"), tid, Form1->locateOpts)) << tid.toStdString();
    }
};
