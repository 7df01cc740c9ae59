#pragma once
// The demo's piece-work: the factory's employees get a reference and its
// sewing function, and hold open entries launched as batches of pieces.

class Connection;

// Runs inside the demo's action, after its employees and products.
void FillPieceworkDemoData(Connection &connection);
