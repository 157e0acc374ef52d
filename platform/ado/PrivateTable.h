#pragma once
// A table of the connection's own under the name of a shared one.
#include <QString>

class TADOConnection;

// Gives the connection an empty table under the name of `table`, with its columns,
// defaults and key, which the connection's statements then use in its place until the
// connection closes: scratch rows that another program on the same file must neither
// see nor change. Raises when `table` does not exist.
void usePrivateTable(TADOConnection* connection, const QString& table);
