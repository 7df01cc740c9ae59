#pragma once
// The print-outs of the bills windows: one list layout for every list of
// bills, one receipt, and the promissory notes of a receivable's series.

#include "reports/reportdatasource.h"
#include "reports/reportlayout.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

class ClientDataSet;
class QWidget;

struct BillListColumn
{
    QString title;
    QString field;
    bool money = false;
};

struct BillListPrint
{
    QString title;
    QList<BillListColumn> columns;
    QStringList headerLines; // under the title: the total, the dates
    QString summaryLine;     // after the rows
    QString footerUser;      // "Usuario: " of the page footer; no footer when empty
    bool footer = false;
};

// "Despesa", "Nome", "Origem", "Vencimento", "Valor".
QList<BillListColumn> OpenBillColumns();
// "DESCRIÇÃO", "VENCIMENTO", "DATA DO PAGAMENTO", "VALOR".
QList<BillListColumn> PaidBillColumns();
// "DESCRIÇÃO", "VENC", "DATA PGTO", "VALOR", "JUROS", "MULTA", "RECEBIDO".
QList<BillListColumn> ReceivedBillColumns();

ReportLayout BillListLayout(const BillListPrint &print);

// The receipt of a settled bill: who received or paid, the amount in figures
// and in words, what for, the date and the signature line.
struct ReceiptData
{
    int billId = 0;
    QString name;
    QString valueText; // VALOR as stored
    QString description;
    QDate date;
    bool received = false; // the firm received the money (receivables)
};
ReportLayout ReceiptLayout(const ReceiptData &receipt);
// One row with the receipt's fields: cod, receptor or pagador, valor,
// assinatura, descricao, data, extenso.
ReportRows ReceiptRows(const ReceiptData &receipt);

// The notes of the series of the dataset's current receivable: the
// dataset is filtered to that series (the filter stays), and each note is
// numbered by its row's place in it.
struct CompanyItems
{
    QString name;
    QString cnpj;
    QString city;
};
ReportLayout PromissoryLayout(const CompanyItems &company, int noteCount);
// The rows of the notes from what the dataset shows, in its order.
ReportRows PromissoryRows(ClientDataSet &series);
// Filters the dataset to the current receivable's series; gives the count.
int SelectPromissorySeries(ClientDataSet &receivables);
CompanyItems ReadCompanyItems();

// The preview of a print-out (tests close it as a user does).
void ShowBillReport(QWidget *parent, const ReportLayout &layout, const ReportDataSource &rows);
void ShowPromissoryNotes(QWidget *parent, ClientDataSet &receivables);
