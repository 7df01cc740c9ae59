#pragma once
// The demo's cash days and cheques: earlier days still open, today's sales by
// cheque, card and promissory note, cheques received and issued in every
// situation with their bills and history, and bank accounts.

class Connection;

// Runs after the rest of the demo, inside its action.
void FillCashChequeDemoData(Connection &connection);
