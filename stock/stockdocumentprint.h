#pragma once
// The print-outs of the stock documents: the entry and exit lists, with or
// without prices, and the purchase order with the firm's data.

#include "reports/reportlayout.h"

#include <QByteArray>
#include <QString>

class Connection;

// "Data 12/03/2026", or "Data inicial: 01/03/2026 Data Final: 31/03/2026"
// after a date filter.
QString StockDocumentDateLine(const QString &date, const QString &start, const QString &end);

struct TPrintEntrada
{
    // "Entrada no Estoque", "Entrada no Estoque Detalhada" with prices.
    static ReportLayout layout(bool withPrices, const QString &dateLine);
};

struct TPrintSaida
{
    // "Saida do Estoque", "Saida do Estoque Detalhada" with prices.
    static ReportLayout layout(bool withPrices, const QString &dateLine);
};

// The firm as the order print-out shows it.
struct CompanyLines
{
    QString name;  // EMPRESA
    QString cnpj;  // CNPJ
    QString phone; // FONE
    QByteArray logo;
};
CompanyLines ReadCompanyLines(Connection &connection);

struct TfrmPRintPEdido
{
    // "Pedido de Compras" with "Nº.:  " and the order number, its lines,
    // the signature lines and the firm at the foot.
    static ReportLayout layout(int orderId, const CompanyLines &company);
};
