#pragma once
// Finishing a downloaded update once tessdesk has ended.
#include <QString>

// Waits (bounded) for tessdesk and every copy started beside it to end, puts the
// checked files that tessdesk staged in place and starts tessdesk again. False with `error` set when nothing checked was
// waiting or a file could not be replaced; tessdesk is started whatever happened.
bool installDownloadedUpdate(QString* error);
