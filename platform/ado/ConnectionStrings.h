#pragma once
// The connection strings of the two databases: in the program folder, or, when a
// LAN server is named, in its share "Tessaly".
#include <QString>

QString orderDbConnectionString(const QString& exeDir, const QString& server);
QString archiveDbConnectionString(const QString& exeDir, const QString& server);
