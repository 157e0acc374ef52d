#include "NamedTemplate.h"
#include "ADODB.h"
#include "JetSql.h"

std::optional<NamedTemplate> templateNamed(TADOConnection* templates, const QString& name)
{
    TADOQuery q;
    q.SetConnection(templates);
    // The templates the template window lists.
    q.SQL()->SetText(QStringLiteral("select name,gname,code from report where (group='多打' or group='热敏') and visible>-2 and name=")
                     + jet::quoteLiteral(name));
    q.Open();
    // The database compares without regard to case; the name must match exactly.
    for (; !q.Eof(); q.Next())
        if (q.FieldByName(QStringLiteral("name"))->AsString() == name)
            return NamedTemplate{q.FieldByName(QStringLiteral("gname"))->AsString(),
                                 q.FieldByName(QStringLiteral("code"))->AsString()};
    return std::nullopt;
}
