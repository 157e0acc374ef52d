#pragma once
// Finishing a downloaded update once tessdesk has ended.
#include <QString>

// Waits (bounded) for tessdesk to end, unpacks the program folder's app.zip over the
// folder again, so that the files the running program held are replaced too, settles
// the print library file and starts tessdesk again. False with `error` set when the
// update could not be put in place; the old print library is then put back as libprint.so.
bool installDownloadedUpdate(QString* error);
