#pragma once
// The main actions done the way the written procedures describe them: whole
// tables fetched, one statement per row, every statement committed on its
// own. Benchmarks time them beside ours, on the same database.

#include "data/clientdataset.h"

// "SELECT * FROM table where id>0 order by id DESC", first row, plus one.
// withoutDescendingIndex runs it as a database with only the ascending
// primary key does: a scan and a sort of the whole table.
int NaiveNextId(Connection &connection, const QString &table, bool withoutDescendingIndex);

// One select per product for its cost items, one update per changed product.
int NaiveRecomputeProductCosts(Connection &connection);

// Finishing a quick sale paid in cash, statement by statement: saving the
// sale, the stock check, the cash row, the commission, the stock out, the
// sale's status and one log line per sale line.
void NaiveFinishSale(Connection &connection, int saleId);

// Opens the dataset reading every row of its query, then filters in memory.
// Gives the rows read.
int NaiveOpenFiltered(ClientDataSet &dataset, const QString &filter);

// An open quick sale of `lines` lines, each of another product with colours,
// enough stock and a seller: what finishing a sale starts from. Gives its ID.
int PrepareOpenSale(Connection &connection, int lines);
