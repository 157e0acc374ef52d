#pragma once
// One fixed order (a two-parcel cash-on-delivery order of two goods rows) in a
// database of the shipped schema, and the shipped templates loaded over it with
// the data sets the print library gives them.
#include "ReportFixture.h"

// The shipped templates by kind, as the template table lists them.
enum class TemplateKind { Thermal, MultiPart, DeliveryNote, PickingList };
struct ShippedTemplate {
    QString file;          // in rept/
    TemplateKind kind;
};
const std::vector<ShippedTemplate>& shippedTemplates();
QString shippedTemplatePath(const QString& file);

class FixedOrder {
public:
    FixedOrder();
    // The template loaded with the order's data sets.
    void load(Report& report, const ShippedTemplate& shipped);

private:
    ScratchDb db_;
    std::unique_ptr<TADOQuery> order_;
    std::unique_ptr<TADOQuery> goods_;
    std::unique_ptr<TADOQuery> picking_;
};
