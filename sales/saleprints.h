#pragma once
// The print-outs of the sale lists and of the current sale: the list print
// with its profit figures, the summary by reference (both points of sale),
// the two-copy receipt and the detailed receipt. Rows first, then the layout.

#include "reports/reportdatasource.h"
#include "reports/reportlayout.h"
#include "sales/printvendaatual.h"
#include "sales/salequeries.h"

class ClientDataSet;
class Connection;
class QWidget;

// Shows a print-out in the print preview.
void PreviewSalePrint(QWidget *parent, const QString &name, const ReportLayout &layout,
                      const ReportDataSource &rows);

struct SaleListPrint
{
    QDate first, last; // the last date filter; invalid without one
    SaleListSums sums;
    QList<SaleListRow> sales;
    bool detailed = false;
};
SaleListPrint ReadSaleListPrint(Connection &connection, const SaleListScope &scope, bool detailed,
                                const QDate &first, const QDate &last);
ReportLayout SaleListLayout(const SaleListPrint &print);
ReportRows SaleListPrintRows(const SaleListPrint &print);

class TfrmPrintListaVendRap
{
public:
    static void Preview(QWidget *parent, Connection &connection, const SaleListScope &scope,
                        const QDate &first, const QDate &last);
};

// With the fixed expenses of the period.
class TfrmPrintListaVendDet
{
public:
    static void Preview(QWidget *parent, Connection &connection, const SaleListScope &scope,
                        const QDate &first, const QDate &last);
};

// "Venda Resumida": the rows are kept in CDSprint ("PrintResumo.xml" in the
// data folder), one layout for both points of sale.
ReportRows SaleSummaryPrintRows(const QList<SaleSummaryRow> &rows);
ReportLayout SaleSummaryLayout(int saleId, const QList<SaleSummaryRow> &rows);
void PreviewSaleSummary(QWidget *parent, int saleId);
class TfrmPrintResumoVendRap
{
public:
    static void Preview(QWidget *parent, int saleId) { PreviewSaleSummary(parent, saleId); }
};
class TfrmPrintResumoVendDet
{
public:
    static void Preview(QWidget *parent, int saleId) { PreviewSaleSummary(parent, saleId); }
};

// "Duas vias": the same receipt on both halves of a landscape page. The
// picture is "logovenda.jpg" of the program folder, or the firm's logo when
// that file cannot be loaded.
ReportLayout TwoCopiesLayout(const CurrentSaleHeading &sale, const QByteArray &picture);
QByteArray TwoCopiesPicture(ClientDataSet &company);
class TfrmPrintVenda2viasVendDet
{
public:
    static void Preview(QWidget *parent, Connection &connection, int saleId);
};

// "Venda Detalhada": the firm, the seller and the customer (an active
// registered one, or the sale's name with empty labels).
struct ReceiptCustomer
{
    bool registered = false;
    QString name, address, district, cpf, cnpj, phone, mobile;
};
ReceiptCustomer ReadReceiptCustomer(Connection &connection, int saleId);
ReportLayout DetailedReceiptLayout(const CurrentSaleHeading &sale, const QString &seller,
                                   const ReceiptCustomer &customer, ClientDataSet &company);
class TfrmPrintVendaDetailVendDet
{
public:
    static void Preview(QWidget *parent, Connection &connection, int saleId);
};
