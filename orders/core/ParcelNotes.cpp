/*
 * Folds the notes an order brought into the text shown on its parcel's head row. joinIntoParcel
 * finds that head from any row of the parcel, has joinNotes add the new text to what is shown, and
 * writes only when the result differs.
 */
#include "ParcelNotes.h"
#include "ArchiveCopy.h"
#include "SqlStatement.h"
#include "SysUtils.h"
#include <algorithm>
#include <iterator>

namespace {
// Held as a whole text between blanks, never as a piece of a longer one (碎 in 易碎).
bool holds(const QString& joined, const QString& text)
{
    return (QLatin1Char(' ') + joined + QLatin1Char(' ')).contains(QLatin1Char(' ') + text + QLatin1Char(' '));
}
}

QString joinNotes(const QStringList& texts)
{
    QString joined;
    for (const QString& text : texts) {
        const QString t = Trim(text);
        // What is already joined is searched, not the list: after "易碎", a following "碎" is still
        // added, while a second "易碎" is dropped.
        if (t.isEmpty() || holds(joined, t)) continue;
        if (!joined.isEmpty()) joined += QLatin1Char(' ');
        joined += t;
    }
    return joined;
}

void joinIntoParcel(TADOConnection& db, qint64 row, const BroughtNotes& brought)
{
    for (const auto& [name, value] : brought) {
        // Before C++20 a lambda cannot capture a structured binding, hence the plain copy.
        const char* const note = name;
        if (std::none_of(std::begin(joinedNotes), std::end(joinedNotes), [note](const char* j) { return qstrcmp(j, note) == 0; }))
            continue;
        // A column name cannot be bound, so it is spliced in; the check above lets only names from
        // joinedNotes get here.
        const QByteArray column = '"' + QByteArray(note) + '"';
        SqlStatement head(db, sqliteDialect,
                          "SELECT h.id, h." + column + " FROM shou r JOIN shou h ON h.tid=r.tid COLLATE BINARY AND h.orderno=1 "
                          "AND h.ordercount>1 WHERE r.id=? AND r.ordercount>1");
        head.bind(1, row);
        // No head row means the row is in no merged parcel, which holds for the remaining notes
        // too, so the loop ends altogether.
        if (!head.step()) return;
        const qint64 id = head.integer(0);
        const QString shown = head.text(1), joined = joinNotes({shown, value.text});
        if (joined == shown) continue;
        SqlStatement join(db, sqliteDialect, "UPDATE shou SET " + column + "=?1," + archiveAgainWhenChanged(std::vector<const char*>{note}) + " WHERE id=?2");
        join.bind(1, joined);
        join.bind(2, id);
        join.step();
    }
}
