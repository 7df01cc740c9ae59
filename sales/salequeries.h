#pragma once
// Sums and groupings of the sales that the database computes: the total of
// a sale list over its filter, the list print's profit figures, the summary
// of a sale by reference, the best sellers and the month sums. Money texts
// are read as ParseMoney reads them ("R$ 1.234,50" and "1234,5" alike).

#include "data/database.h"

#include <QDate>
#include <QList>
#include <QString>

#include <functional>

// The SQL value of a money text column (a plain or qualified column name):
// NUMERIC(18,4), 0 when the text is no number.
QString MoneySql(const QString &column);

// A sale list: the sales (or quotes) of one TIPO under a filter text of the
// client datasets' language (STATUS = 1, CLIENTE='Maria', DT_FILTRO >= ...).
struct SaleListScope
{
    QString type;   // "Venda" or "Orçamento"
    QString filter; // empty: every sale of the type
};

// The sum of TOTAL over the listed sales.
double SaleListTotal(Connection &connection, const SaleListScope &scope);

// The list print's figures. Costs are each line's QUANT times the CUSTO of
// the first product (lowest ID) with the line's REF; a REF without product
// costs nothing.
struct SaleListSums
{
    double total = 0;
    double cost = 0;
    double commissions = 0;
    double fixedExpenses = 0; // detailed list only
    double grossProfit() const { return total - cost; }
    double netProfit() const { return grossProfit() - commissions - fixedExpenses; }
};
// Fixed expenses are the "Fixa" bills to pay due from..to (both included);
// without a period (invalid dates), every fixed expense.
SaleListSums ComputeSaleListSums(Connection &connection, const SaleListScope &scope,
                                 bool withFixedExpenses, const QDate &from, const QDate &to);

// ID, DT_SAIDA, CLIENTE, TOTAL, TIPO_PAG, DESCONTO of the listed sales, as
// the list shows them (newest first).
struct SaleListRow
{
    int id = 0;
    QString date, customer, total, paymentKind, discount;
};
QList<SaleListRow> ReadSaleList(Connection &connection, const SaleListScope &scope);

// The names of the customers and of the sellers on any sale, each once.
QStringList SaleCustomers(Connection &connection);
QStringList SaleSellers(Connection &connection);

// One row per reference of the sale: the first line's ITEM and VALOR_UNI
// (as stored), the pieces and pieces x unit price.
struct SaleSummaryRow
{
    QString ref, item, unitPrice;
    double quantity = 0;
    double total = 0;
};
QList<SaleSummaryRow> SaleSummary(Connection &connection, int saleId);

// Every product of the sales sector with the pieces and value of all lines
// of its reference (sales and quotes, open or finished), most pieces first;
// products never sold with 0 and 0.
struct BestSeller
{
    QString ref, item;
    double quantity = 0;
    double total = 0;
};
QList<BestSeller> BestSellers(Connection &connection);

// The period of the annual chart: today - 365 days to today - 30 days.
struct SalePeriod
{
    QDate first, last;
};
SalePeriod AnnualChartPeriod(const QDate &today);
// TOTAL of the finished sales of the period, summed by calendar month
// (index 0 = January) of their date.
QList<double> MonthSums(Connection &connection, const SalePeriod &period);

// The price levels of "Atualizar" > "Preço", in the window's order.
enum class PriceLevel { Price1, Price2, Price3, SalePrice };
// Gives each line of an open sale whose product has a PRECOS_PROD row the
// chosen level's price (or the product's PRECO_VENDA), then the line totals
// and the sale's TOTAL, in one transaction. A finished sale is refused
// (SaleRefused, "Esta venda já está finalizada"). Gives how many lines changed.
int RepriceSale(Connection &connection, int saleId, PriceLevel level);

// Today as the analysis windows see it; tests set another day.
std::function<QDate()> &SalesClock();
