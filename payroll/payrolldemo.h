#pragma once
// The payroll's part of the demonstration database: a catalogue of standard
// entries with a credit and a debit.

class Connection;

void FillPayrollDemoData(Connection &connection);
