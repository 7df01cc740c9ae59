#pragma once
// The demo's stock documents: a received purchase order and a launched
// entry (written by the launch itself), an open order, and the entry and
// exit being typed, their lines still pending.

class Connection;

// Runs inside the demo's action, after its suppliers, products and cash types.
void FillStockDocumentDemoData(Connection &connection);
