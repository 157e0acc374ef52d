#pragma once
// Statements a connection has prepared, kept for the next statement of the same
// text: preparing a statement over a wide table costs more than running it, and a
// batch runs the same few texts once per order. A kept statement is at rest (reset,
// no values bound) and is handed to one statement at a time.
//
// A statement's columns as seen before its first step are those of the schema it
// was prepared with: every kept statement goes when this connection changes a
// schema, or when one of them had to be prepared again because another connection did.
#include <QByteArray>

struct sqlite3;
struct sqlite3_stmt;

// From opening the handle to closing it (which finalizes what is kept).
void keepStatementsOf(sqlite3* db);
void forgetStatementsOf(sqlite3* db);

// A kept statement of exactly that text, no longer kept; nullptr when there is none.
sqlite3_stmt* takeKeptStatement(sqlite3* db, const QByteArray& sql);
// A statement done with: kept for its text, or finalized (a handle that keeps none,
// a text naming an attached database).
void putBackStatement(sqlite3* db, sqlite3_stmt* statement);
