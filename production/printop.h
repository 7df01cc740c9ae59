#pragma once
// "Ordem de Serviço  - CORTE": the cutting work order, listing this
// operation's own reference and raw-material lines. Rows first, layout second.

#include "reports/reportdatasource.h"
#include "reports/reportlayout.h"

class ClientDataSet;
class Connection;
class QWidget;

struct WorkOrderHeading
{
    int id = 0;
    QString responsible;
    QString sentDate;
    QString notes;
    int rawPieces = 0;
    int forecast = 0;
    double kilograms = 0;
};
WorkOrderHeading ReadWorkOrderHeading(Connection &connection, int operationId);

// TIPO ("PRODUTO" or "MATERIA PRIMA"), ITEM, QTD, PESO and PREV of each line.
ReportRows WorkOrderRows(Connection &connection, int operationId);

ReportLayout WorkOrderLayout(const WorkOrderHeading &order, ClientDataSet &company);

// The notes, the signature lines and the company footer every work order ends with.
void AddWorkOrderEnd(ReportLayout &layout, const QString &notes, ClientDataSet &company);

// The print preview of the work order (class TfrmPrintOP).
void ShowWorkOrder(QWidget *parent, Connection &connection, int operationId);
