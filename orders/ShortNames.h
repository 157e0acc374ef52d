#pragma once
// Short names of the goods catalogue rows the main window holds, by the platform's
// item id and by title; the first row of each wins, as a lookup finds it.
#include <QHash>
#include <QString>

class TDataSet;

struct ShortNames {
    QHash<QString, QString> byItemId;
    QHash<QString, QString> byTitle;
};

// Reads the open goods catalogue (the settings page's ADOQuery4) in place, on the
// user-interface thread; empty when it is closed or lacks the columns.
ShortNames readShortNames(TDataSet* goods);
