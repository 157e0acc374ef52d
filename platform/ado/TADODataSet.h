#pragma once
// Data sets on a connection: TADOQuery (a statement in the program's SQL) and
// TADOTable (a whole table in its natural order). Opening reads every row into
// memory (a static client-side cursor): the first rows at once, the rest behind
// (RowReader) on the program's main thread. A row set drawn from one table writes
// its edits, appends and deletes back to the file through the row's rowid,
// which is fetched behind the scenes.
#include "Classes.h"
#include "TDataSet.h"
#include "TParameters.h"
#include <QByteArray>
#include <memory>

class TADOConnection;
class RowReader;
class SqlStatement;

class TCustomADODataSet : public TDataSet {
public:
    explicit TCustomADODataSet(TComponent* AOwner = nullptr);
    ~TCustomADODataSet() override;

    TADOConnection* Connection() const { return connection_; }
    void SetConnection(TADOConnection* value);

protected:
    // The statement to read, prepared and bound; `keyed` when its first
    // column is the table's rowid, which the fields do not show.
    virtual std::unique_ptr<SqlStatement> openStatement(bool& keyed) = 0;
    TADOConnection& connection() const;

    void loadRows(std::vector<FieldDef>& fields, std::vector<Row>& rows, int& hiddenCells) override;
    void fetchRest(std::vector<Row>& rows) override;
    void unloadRows() override;
    void checkCanModify() const override;
    void storeInserted(Row& row, const std::vector<bool>& changed) override;
    void storeEdited(Row& row, const std::vector<bool>& changed) override;
    void storeDeleted(const Row& row) override;
    bool rereadRow(Row& row) const override;

private:
    QByteArray quotedColumn(int field) const;

    TADOConnection* connection_ = nullptr;
    QString statementText_;          // what the write-back errors name
    QString table_;                  // empty: the row set cannot be written back
    std::vector<QString> columns_;   // each field's column in table_
    std::unique_ptr<RowReader> reader_;   // while the rest is read behind
};

class TADOQuery : public TCustomADODataSet {
public:
    explicit TADOQuery(TComponent* AOwner = nullptr);

    TStringList* SQL() { return &sql_; }
    TParameters* Parameters();
    // Runs a statement that returns no rows; gives RowsAffected.
    int ExecSQL();
    int RowsAffected() const { return rowsAffected_; }

protected:
    std::unique_ptr<SqlStatement> openStatement(bool& keyed) override;

private:
    TStringList sql_;
    TParameters parameters_;
    QString parsedText_;
    int rowsAffected_ = 0;
};

class TADOTable : public TCustomADODataSet {
public:
    explicit TADOTable(TComponent* AOwner = nullptr);

    QString TableName() const { return tableName_; }
    void SetTableName(const QString& value) { tableName_ = value; }

protected:
    std::unique_ptr<SqlStatement> openStatement(bool& keyed) override;

private:
    QString tableName_;
};
