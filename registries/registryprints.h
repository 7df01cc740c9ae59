#pragma once
// The registers' print-outs: the one-page card of a customer or supplier,
// the day's birthday list and a supplier's order list. Rows first, then the
// layout; the preview shows it.

#include "reports/reportdatasource.h"
#include "reports/reportlayout.h"

#include <QByteArray>
#include <QList>
#include <QPair>

class ClientDataSet;
class Connection;
class QWidget;

struct PersonCard
{
    QString title; // "Cadastro do Cliente"
    QString name;
    QList<QPair<QString, QString>> values; // label, value
    QString notesLabel;                    // "Obsr.:" or empty
    QString notes;
    QByteArray photo;
};

// The current customer (its photo read from the database).
PersonCard ReadCustomerCard(Connection &connection, ClientDataSet &customers);
// The current supplier.
PersonCard ReadSupplierCard(ClientDataSet &suppliers);
ReportLayout PersonCardLayout(const PersonCard &card);
// The preview, named after the print-out's class (TfrmPrintCadastro,
// TfrmPrintCadFornecedor).
void PreviewPersonCard(QWidget *parent, const QString &printName, const PersonCard &card);
inline void PreviewCustomerCard(QWidget *parent, const PersonCard &card)
{
    PreviewPersonCard(parent, QStringLiteral("TfrmPrintCadastro"), card);
}

// "Clientes Aniversariantes do Dia ": ID, NOME, EMAIL, TELEFONE, CELULAR of
// the rows given.
ReportLayout BirthdayListLayout();
void PreviewBirthdayList(QWidget *parent, ClientDataSet &customers);

// The orders listed for a supplier, with their total.
ReportLayout OrderListLayout(const QString &supplierName, qint64 totalCents);
void PreviewOrderList(QWidget *parent, ClientDataSet &orders, const QString &supplierName,
                      qint64 totalCents);
