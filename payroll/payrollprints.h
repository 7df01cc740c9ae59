#pragma once
// The payroll's print-outs: the payment list of the summary and the three
// statements of one employee.

#include "payroll/payrolldata.h"
#include "reports/reportdatasource.h"
#include "reports/reportlayout.h"

class QWidget;

// "Lista de Pagamento ": "Funcionario:" and "A Pagar" over rows of NOME and TOTAL.
ReportLayout PaymentListLayout();
ReportRows PaymentListRows(const QList<PayrollLine> &lines);

// "Folha de Pagamento" (full) or "Follha de Pagamento" (credits, debits),
// with the figures and "Total a Pagar: ".
ReportLayout StatementLayout(const PayrollStatement &statement);
ReportRows StatementRows(const PayrollStatement &statement);

void PreviewPaymentList(QWidget *parent, const QList<PayrollLine> &lines);
void PreviewStatement(QWidget *parent, const PayrollStatement &statement);
