#pragma once
// The end of a write to the orders that did not go through.
class TADOConnection;
class TADOQuery;

// Rolls the transaction on `database` back, and has the row of `orders` the write posted
// show again what the file holds: a number or a mark read from the list later never
// stands for a write the file did not take.
void rollBackOrderWrite(TADOConnection* database, TADOQuery* orders);
