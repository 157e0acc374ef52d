#pragma once
// The carrier of a template found by the template's name, as an order's 快递 names
// it. The lookup reads through a query of its own: finding the carrier of an order
// never moves the template the seller has chosen, which the next number request,
// sorting-mark fetch or print works with.
#include <QString>
#include <optional>

class TADOConnection;

struct NamedTemplate {
    QString gname;   // the carrier's name
    QString code;    // the carrier's code
};

// The template whose name is exactly `name` in the templates database `templates`;
// nothing when no template has that name.
std::optional<NamedTemplate> templateNamed(TADOConnection* templates, const QString& name);
