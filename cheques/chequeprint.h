#pragma once
// "Relação de cheques recebidos" and "Relação de cheques enviados": the
// cheques of the list as it is filtered.

#include "cheques/chequedata.h"
#include "reports/reportlayout.h"

class QWidget;

ReportLayout ChequeListLayout(ChequeKind kind);
// The print preview over the shared dataset of that kind.
void PreviewChequeList(QWidget *parent, ChequeKind kind);
