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
    QString date;        // DT_SAIDA
    QString customer;    // CLIENTE
    QString total;       // TOTAL as stored
    QString discount;    // DESCONTO, in percent as typed
    double linesSum = 0; // the lines' VALOR_TOTAL added up
};

CurrentSaleHeading ReadCurrentSaleHeading(Connection &connection, int saleId);
// REF, ITEM, COR, QUANT, VALOR_UNI and VALOR_TOTAL of each line, in order;
// prices as money ("R$ 29,90") whatever form they were stored in.
ReportRows CurrentSaleRows(Connection &connection, int saleId);

// The firm's logo (at the top) and its name and tax line (at the foot) come
// from the company dataset (CDSempresa), opened when it is closed. With
// prices, the sum of the lines, the discount and the total close the list:
// the total is the lines' sum less the discount, as "Gravar" stores it.
ReportLayout CurrentSaleLayout(const CurrentSaleHeading &sale, bool withPrices,
                               ClientDataSet &company);
