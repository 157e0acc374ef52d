#pragma once
// A step that works on the database files themselves (backup, restore, compaction)
// closes the main window's connections to them first and opens them again after.
// Closing a connection closes every data set on it, and a data set left closed fails
// the seller's next action on it: everything the close took is given back.
#include <initializer_list>
#include <vector>

class TADOConnection;
class TCustomADODataSet;

class ClosedDatabases {
public:
    // Notes the open data sets of every window on these connections and closes the
    // connections; the print library closes its own connection to the order database
    // first when that is among them.
    void close(std::initializer_list<TADOConnection*> connections);
    // Opens the connections that were open again with every data set close() took, and has the print
    // library open its own again.
    void reopen();

private:
    std::vector<TADOConnection*> connections_;
    std::vector<TADOConnection*> wereOpen_;
    std::vector<TCustomADODataSet*> dataSets_;
};
