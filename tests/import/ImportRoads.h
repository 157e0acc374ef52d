#pragma once
// The import's roads as the seller takes them: the files of each road made for a number
// of orders, and 导入 pressed on them in the import window of a running program.
#include <QString>
#include <functional>

enum class Road { OrderReport, ItemReport, FixedTemplate, Mapped, Encrypted };

const char* roadName(Road road);
bool reports(Road road);
// The rows one order of the road's files becomes.
int linesPerOrder(Road road);
// The number of the road's n-th order, from 0, and the column of shou that holds it: a
// fixed-layout file names its orders by their recipients and the import numbers them.
QString orderNumberOf(Road road, int n);
const char* numberColumn(Road road);

// Writes the road's files of `orders` orders into `folder` (ending in "/") and presses
// 导入 on them; the mapped road's proposed mapping is taken with 确定. The report road
// brings its item report only on ItemReport; the encrypted road needs the archiver.
// `beforeImport` runs with the windows set, just before the press that starts the import.
void startImport(Road road, int orders, const QString& folder, const std::function<void()>& beforeImport = {});
// An import runs: its worker, the mapped import or the encrypted file's extraction.
bool importRuns();
