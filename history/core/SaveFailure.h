#pragma once
// Why an export's file could not be written, in words the seller can act on. The
// writers' own errors are for the log: they speak of calls and handles, and a message
// that always blames another program sends the seller to close the wrong one.
#include <QString>

// The message for a file not written to `path`, naming it and the first cause found
// there: a folder that is missing or not writable, a folder or a read-only file in the
// file's place, a full disk; else another program holding it.
QString cannotSaveMessage(const QString& path);
