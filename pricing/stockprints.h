#pragma once
// Print-outs started from the stock control window: the barcode label sheet
// of the current product, the price table and the current product's colour
// list with what to buy. Each opens in the report preview.

#include "reports/reportdatasource.h"
#include "reports/reportlayout.h"
#include "reports/reportpreview.h"

class Connection;
class ClientDataSet;

// One A4 sheet of 30 framed labels of one product, 10 rows of 3.
ReportLayout LabelSheetLayout();
ReportRows LabelSheetRows(const QString &ref, const QString &barcode);

// Products of "Vendas" whose stock is not below their minimum.
ReportRows PriceTableRows(Connection &connection);
ReportLayout PriceTableLayout(ClientDataSet &company);

struct ColourListHeading
{
    QString company;
    QString category;
    QString item;
};
// The product's colours; PREV_COMPRA holds the forecast minus PESO.
ReportRows ColourListRows(Connection &connection, int productId);
// Columns adapted to the category ("Tecido", "Elástico" or any other).
ReportLayout ColourListLayout(const ColourListHeading &heading);

class TfrmCodPrint : public ReportPreview
{
    Q_OBJECT

public:
    explicit TfrmCodPrint(QWidget *parent = nullptr);
};

class TPrintTabela : public ReportPreview
{
    Q_OBJECT

public:
    explicit TPrintTabela(QWidget *parent = nullptr);
};

class TfrmPrintCor : public ReportPreview
{
    Q_OBJECT

public:
    explicit TfrmPrintCor(QWidget *parent = nullptr);
};
