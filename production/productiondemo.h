#pragma once
// The demo's production: a cutter, fabrics held in colours with their
// weights, products with their yield, one cutting operation sent to the
// cut-piece pool and one still being planned with two references.

class Connection;

// Runs inside the demo's action, after its suppliers and products.
void FillProductionDemoData(Connection &connection);
