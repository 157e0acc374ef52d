#pragma once
// Where the program's files live: the program folder and the LAN server's share.
#include <QString>

// The folder of the running executable, ending in "/"; the databases, the settings
// files and the print library lie there.
QString exeDir();
// Makes exeDir() answer `dir` (tests, or a program folder copied to a writable place);
// an empty text restores the executable's folder.
void setExeDirOverride(const QString& dir);

// The share "\\server\Tessaly\" as a folder: $TESSALY_LAN_ROOT (default /mnt) + "/" +
// server + "/Tessaly/".
QString lanShareDir(const QString& server);
