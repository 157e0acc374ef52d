/*
 * Searches a template's views through one shared walk: page by page, the page's own views first
 * and then those of its bands. Lookup, name list and duplicate check all follow that order, so
 * they agree on which view comes first.
 */
#include "ReportTemplate.h"
#include <QSet>
#include <algorithm>

namespace {
template <class Template, class Visit>
void forEachView(Template& t, Visit visit)
{
    for (auto& page : t.pages) {
        for (auto& view : page.views) visit(view);
        for (auto& band : page.bands)
            for (auto& view : band.views) visit(view);
    }
}
}

ReportView* ReportTemplate::findView(const QString& name)
{
    // The cast is sound because this overload runs only on a non-const template.
    return const_cast<ReportView*>(std::as_const(*this).findView(name));
}

const ReportView* ReportTemplate::findView(const QString& name) const
{
    const ReportView* found = nullptr;
    forEachView(*this, [&](const ReportView& view) {
        // The walk cannot stop early, so `!found` keeps the first match.
        if (!found && view.name == name) found = &view;
    });
    return found;
}

QStringList ReportTemplate::viewNames() const
{
    QStringList names;
    forEachView(*this, [&](const ReportView& view) { names << view.name; });
    return names;
}

QString ReportTemplate::duplicateName() const
{
    QSet<QString> seen;
    for (const QString& name : viewNames()) {
        if (seen.contains(name)) return name;
        seen.insert(name);
    }
    return {};
}

QString pageSizeProblem(int width, int height)
{
    constexpr int LongSide = 420000;
    constexpr int ShortSide = 297000;
    // Each side has its own limit, so either orientation of A3 passes, while 300 x 300 mm is
    // refused for its short side.
    if (std::max(width, height) <= LongSide && std::min(width, height) <= ShortSide) return QString();
    return QStringLiteral("页面 %1×%2 毫米大于 A3（297×420 毫米）")
        .arg(QString::number(width / 1000.0, 'g', 10), QString::number(height / 1000.0, 'g', 10));
}
