#pragma once
// The print-outs of the production window: its work order, the pieces of
// one reference per colour and the pieces still out per reference. Rows
// first, layout second, so each can be checked without a preview.

#include "production/printop.h"

// "Ordem de Serviço - <type>": this operation's reference and raw-material
// lines, read directly, so printing twice shows them once.
struct ProductionOrderHeading
{
    WorkOrderHeading order;
    QString type;       // TIPO
    QString totalToPay; // sum of the reference lines' TOTAL
};
ProductionOrderHeading ReadProductionOrderHeading(Connection &connection, int operationId);
// TIPO, ITEM, QTD, V_UNI and V_TOTAL of each line.
ReportRows ProductionOrderRows(Connection &connection, int operationId);
ReportLayout ProductionOrderLayout(const ProductionOrderHeading &heading, ClientDataSet &company);
void ShowProductionOrder(QWidget *parent, Connection &connection, int operationId);

// "Quantidade de peças por cor" of a reference line.
ReportRows PiecesPerColourRows(Connection &connection, int refLineId);
ReportLayout PiecesPerColourLayout(Connection &connection, int refLineId);
void ShowPiecesPerColour(QWidget *parent, Connection &connection, int refLineId);

// "Quantidade de peças a receber" of an operation.
ReportRows PiecesToReceiveRows(Connection &connection, int operationId);
ReportLayout PiecesToReceiveLayout(Connection &connection, int operationId);
void ShowPiecesToReceive(QWidget *parent, Connection &connection, int operationId);
