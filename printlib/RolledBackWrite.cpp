#include "RolledBackWrite.h"
#include "SysUtils.h"
#include "TADOConnection.h"
#include "TADODataSet.h"

void rollBackOrderWrite(TADOConnection* database, TADOQuery* orders)
{
    database->RollbackTrans();
    try {
        orders->refreshRecord();
    } catch (const Exception&) {
        // The row is read through the pages its write has just gone through; should even
        // that fail, the trouble the write met is what the seller hears.
    }
}
