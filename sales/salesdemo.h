#pragma once
// The demo's detailed point of sale: a sale on promissory notes with a down
// payment to a registered customer, finished as the window finishes it, an
// exchange of one of its pieces, and a quote still open.

class Connection;

// Runs inside the demo's action, after its customers, sellers and products.
void FillDetailedSaleDemoData(Connection &connection);
