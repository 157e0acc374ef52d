#pragma once
// One fixed order (a two-parcel cash-on-delivery order of two goods rows) in a
// database of the shipped schema, the sender and shop values of the report
// variables, and the shipped templates loaded over them as the print library
// loads them.
#include "ReportFixture.h"

// The shipped templates by kind, as the template table lists them.
enum class TemplateKind { Thermal, MultiPart, DeliveryNote, PickingList };
struct ShippedTemplate {
    QString file;          // in rept/
    TemplateKind kind;
};
const std::vector<ShippedTemplate>& shippedTemplates();
QString shippedTemplatePath(const QString& file);

extern const QString FixedWaybillNo;   // the first of the order's two numbers
extern const QString FixedShopUrl;

class FixedOrder {
public:
    FixedOrder();
    // The template loaded with the order's data sets (and for a waybill the
    // dictionary); the variables and the views the print library sets for this
    // order's first parcel are set too, so the page shows what a seller sees.
    // Without `cashOnDelivery` the views are set as for the same order sent
    // prepaid with 12.5 yuan freight.
    void load(Report& report, const ShippedTemplate& shipped, bool cashOnDelivery = true);

private:
    ScratchDb db_;
    std::unique_ptr<TADOQuery> order_;
    std::unique_ptr<TADOQuery> goods_;
    std::unique_ptr<TADOQuery> picking_;
    QString qrPath_;
};
