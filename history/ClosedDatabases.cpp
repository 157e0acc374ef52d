#include "ClosedDatabases.h"
#include "TForm1.h"
#include <algorithm>

namespace {
// Every data set of every window on one of these connections.
void readersOf(TComponent* owner, const std::vector<TADOConnection*>& connections,
               std::vector<TCustomADODataSet*>& found)
{
    for (int i = 0; i < owner->ComponentCount(); ++i) {
        TComponent* c = owner->Components(i);
        auto* rows = dynamic_cast<TCustomADODataSet*>(c);
        if (rows && std::find(connections.begin(), connections.end(), rows->Connection()) != connections.end())
            found.push_back(rows);
        readersOf(c, connections, found);
    }
}

std::vector<TCustomADODataSet*> readersOf(const std::vector<TADOConnection*>& connections)
{
    std::vector<TCustomADODataSet*> found;
    readersOf(Application, connections, found);
    return found;
}

bool holdsOrders(const std::vector<TADOConnection*>& connections)
{
    return std::find(connections.begin(), connections.end(), Form1->ADOConnection2) != connections.end();
}
}  // namespace

void ClosedDatabases::close(std::initializer_list<TADOConnection*> connections)
{
    TForm1* f = Form1;
    connections_ = connections;
    // Only the open ones come back: a run that started without its archive does not
    // meet the missing file at the end of a backup or a compaction.
    wereOpen_.clear();
    for (TADOConnection* connection : connections_)
        if (connection->Connected()) wereOpen_.push_back(connection);
    if (holdsOrders(connections_) && f->taskKeysFn) f->taskKeys(0, 0, QStringLiteral("0"), QString(), 0, 0, 0);
    dataSets_.clear();
    for (TCustomADODataSet* rows : readersOf(connections_))
        if (rows->Active()) dataSets_.push_back(rows);
    for (TADOConnection* connection : connections_) connection->Close();
}

void ClosedDatabases::reopen()
{
    TForm1* f = Form1;
    for (TADOConnection* connection : wereOpen_) connection->Open();
    // Only the data sets still there: a window may have gone meanwhile.
    const std::vector<TCustomADODataSet*> still = readersOf(connections_);
    for (TCustomADODataSet* rows : dataSets_)
        if (std::find(still.begin(), still.end(), rows) != still.end() && !rows->Active()) rows->Open();
    dataSets_.clear();
    if (holdsOrders(connections_) && f->taskKeysFn) f->taskKeys(20, 0, QStringLiteral("0"), f->Edit21->Text(), 0, 0, 0);
}
