#pragma once
// The region service's answer: the destination sorting mark a carrier prints large on
// its waybills.
#include <QByteArray>
#include <QString>

// The mark of the answer: for a ZTO template its printMark when that is not empty,
// else (and for every other carrier) its mark. Empty when the answer has neither.
QString sortingMark(const QByteArray& answer, bool zto);
