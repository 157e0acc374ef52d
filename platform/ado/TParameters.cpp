/*
 * Finds the ":name" placeholders of a statement and keeps one parameter for each distinct name,
 * compared without case. parse replaces the whole list, so pointers handed out before it are no
 * longer valid afterwards.
 */
#include "TParameters.h"
#include <algorithm>

namespace {
bool isNameChar(QChar c) { return c.isLetterOrNumber() || c == QLatin1Char('_'); }
}

TParameter* TParameters::Items(int index) const
{
    if (index < 0 || index >= Count()) throw Exception(QStringLiteral("List index out of bounds (%1)").arg(index));
    return items_[size_t(index)].get();
}

TParameter* TParameters::FindParam(const QString& name) const
{
    for (const auto& p : items_)
        if (p->Name().compare(name, Qt::CaseInsensitive) == 0) return p.get();
    return nullptr;
}

TParameter* TParameters::ParamByName(const QString& name) const
{
    TParameter* p = FindParam(name);
    if (!p) throw Exception(QStringLiteral("Parameter '%1' not found").arg(name));
    return p;
}

void TParameters::parse(const QString& sql)
{
    std::vector<std::unique_ptr<TParameter>> found;
    const qsizetype n = sql.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = sql[i];
        // Quoted text and bracketed names are skipped, so ':a' inside quotes is no parameter. An
        // unclosed one runs to the end of the statement.
        if (c == QLatin1Char('\'') || c == QLatin1Char('"') || c == QLatin1Char('[')) {
            const QChar close = c == QLatin1Char('[') ? QLatin1Char(']') : c;
            while (++i < n && sql[i] != close) {}
            continue;   // a doubled quote is two literals in a row: the same outcome
        }
        // A name character before the colon rules it out too: 12:30 holds no parameter.
        if (c != QLatin1Char(':') || i + 1 >= n || !isNameChar(sql[i + 1]) || (i > 0 && isNameChar(sql[i - 1])))
            continue;
        qsizetype end = i + 1;
        while (end < n && isNameChar(sql[end])) ++end;
        const QString name = sql.mid(i + 1, end - i - 1);
        // The loop's ++i then lands on end: for "a=:star", end is 7, i becomes 6 and scanning
        // resumes at 7.
        i = end - 1;
        // A repeated name shares the first entry and its spelling.
        const bool seen = std::any_of(found.begin(), found.end(), [&](const auto& p) { return p->Name().compare(name, Qt::CaseInsensitive) == 0; });
        if (seen) continue;
        found.push_back(std::make_unique<TParameter>(name));
    }
    items_ = std::move(found);
}
