#pragma once
// The region service's answer: the destination sorting mark a carrier prints large on
// its waybills.
#include <QByteArray>
#include <QString>
#include <optional>

// The mark of the answer (JSON, UTF-8): for a ZTO template its printMark when that is
// not empty, else (and for every other carrier) its mark. Nothing when the answer
// gives no mark that is readable and not empty.
std::optional<QString> sortingMark(const QByteArray& answer, bool zto);
