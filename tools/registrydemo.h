#pragma once
// The demo's customers, suppliers and employees as their windows show them:
// active people, a customer born on 29 February, a cutter with its cost,
// orders, statements and three employees with deductions and functions.

class Connection;

// Runs after the rest of the demo, inside its action.
void FillRegistryDemoData(Connection &connection);
