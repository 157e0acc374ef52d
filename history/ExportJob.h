#pragma once
// An export's file written on a worker, one export at a time: the windows stay painted
// and answer while the rows are written, and the progress box counts them and offers
// 取消. The file appears whole or not at all: the worker writes a temporary beside it,
// which takes the file's place in one step once the window's thread has seen the
// worker end; 取消, a failure or the program's end removes the temporary and leaves an
// earlier file of that name as it was. The worker is one of the program's workers
// (Workers.h): the program's end stops it at its next row and waits for it.
#include "CellText.h"
#include "ExportSteps.h"
#include <QString>
#include <functional>

// What the worker runs: writes the whole export into `file`, each row a step of
// `steps`, and gives the rows whose values could not be written as they stand; raises
// Exception when the file cannot be written.
using ExportWrite = std::function<CellChanges(const QString& file, ExportSteps& steps)>;
// Runs on the window's thread once the file is in place, and tells the seller: `note`
// is CellChanges::note of what the worker gave.
using ExportWritten = std::function<void(const QString& path, const QString& note)>;

// Starts writing `path` with `write` over `total` rows, ending in `written`. A file
// that cannot be written is reported with its name and the reason (cannotSaveMessage).
// False, with the seller told, while another export runs.
bool startExport(const QString& path, int total, ExportWrite write, ExportWritten written);

// The box a running export counts its rows in and offers 取消: one of its own, since
// the imports and the merge pass show, empty and close the intakes' box (Form14)
// whenever they run.
class TForm14;
TForm14* exportBox();

// True from an export's start until the window's thread has taken its end.
bool exportRunning();
