#pragma once
// "Venda Atual": the current sale's list of goods, with or without prices.
// Rows first (the sale and its lines), then the layout.

#include "reports/reportdatasource.h"
#include "reports/reportlayout.h"

class ClientDataSet;
class Connection;

struct CurrentSaleHeading
{
    int id = 0;
    QString date;     // DT_SAIDA
    QString customer; // CLIENTE
    QString total;    // TOTAL as stored
};

CurrentSaleHeading ReadCurrentSaleHeading(Connection &connection, int saleId);
// REF, ITEM, COR, QUANT, VALOR_UNI and VALOR_TOTAL of each line, in order.
ReportRows CurrentSaleRows(Connection &connection, int saleId);

// The firm's logo, name and tax line come from the company dataset
// (CDSempresa), opened when it is closed.
ReportLayout CurrentSaleLayout(const CurrentSaleHeading &sale, bool withPrices,
                               ClientDataSet &company);
