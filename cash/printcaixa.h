#pragma once
// "Relação de Caixa": the cash rows in view with the period, the total and
// the sales texts of the cash control. Rows first, then the layout.

#include "reports/reportlayout.h"

#include <QStringList>

class ClientDataSet;
class QWidget;

struct CashReportHeading
{
    QString start;          // Lbdata1
    QString end;            // Lbdata2
    QString total;          // FormatMoney of the rows' sum
    QStringList salesTexts; // "Vendas Cheque: ..." and the others, as the window shows them
    QString user;           // the logged-in user's name
};

class TPrintCaixa
{
public:
    static ReportLayout Layout(const CashReportHeading &heading);
    // The heading of the rows the dataset shows (its total summed by the
    // database) and the window's texts.
    static CashReportHeading Heading(ClientDataSet &caixa, const QString &start,
                                     const QString &end, const QStringList &salesTexts);
    static void Preview(QWidget *parent, ClientDataSet &caixa, const QString &start,
                        const QString &end, const QStringList &salesTexts);
};
