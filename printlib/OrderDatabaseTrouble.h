#pragma once
// Trouble met on the order database by a step of the library, told in the words the
// program uses, with what of the step already happened outside the database: pages
// that went to the printer, a number the carrier gave.
#include "DatabaseNotice.h"
#include "SysUtils.h"
#include <QString>

class TADOConnection;

// A step stopped by a damaged or held order database; its message is for the seller.
class OrderDatabaseStop : public Exception {
public:
    using Exception::Exception;
};

// The notice for `trouble` met on `database`; `outcome`, when given, on a line of its own
// before it.
QString orderDatabaseNotice(const DatabaseTrouble& trouble, const TADOConnection* database,
                            const QString& outcome = QString());

// The notice for `trouble` met on `database`, told under a note of what the step left
// done that the caller puts before it (leftDoneFirst).
QString leftDoneNotice(const DatabaseTrouble& trouble, const TADOConnection* database);

// The carrier gave `number` for the order, and it was not written into it; the next
// print takes it only when the journal `noted` it.
QString unwrittenNumberText(const QString& number, const QString& orderName, bool noted);
