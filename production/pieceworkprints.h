#pragma once
// The piece-work print-outs: "Lançamento de Produção" (the entries the window
// shows) and "Histórico de lançamento da Produção" (the employee's open
// history). Rows first, layout second.

#include "reports/reportdatasource.h"
#include "reports/reportlayout.h"

class ClientDataSet;
class Connection;
class QWidget;

// REF, COR, FUNCAO, CUSTO, QTD, TOTAL of each row the entry list shows.
ReportRows PieceworkEntryRows(ClientDataSet &entries);
ReportLayout PieceworkEntriesLayout(const QString &employee, const ReportRows &rows);

// REF, TIPO, COR, OP, QTD, DATA of the employee's open history, newest first.
ReportRows PieceworkHistoryRows(Connection &connection, int employeeId);
ReportLayout PieceworkHistoryLayout(const QString &employee, const ReportRows &rows);

// The print preview of a layout over its rows.
void ShowPieceworkPrint(QWidget *parent, const ReportLayout &layout, const ReportRows &rows);
