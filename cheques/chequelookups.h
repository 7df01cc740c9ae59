#pragma once
// The lists the cheque registration picks from: a supplier or customer as
// the responsible person, and a stored bank account.

#include "ui/datasetmodel.h"

#include <QDialog>

#include <optional>

class ClientDataSet;
class DBGrid;

struct ChosenPerson
{
    int id = 0;
    QString name;
    QString document; // CPF or CNPJ as stored
};

struct ChosenAccount
{
    QString bank;
    QString agency;
    QString account;
};

// A list of rows of one select; a double click or Enter chooses the row.
class ChequeLookupWindow : public QDialog
{
    Q_OBJECT

public:
    ClientDataSet &rows() { return *m_rows; }
    DBGrid *grid() const { return m_grid; }
    // Double click: the row is chosen and the list closes.
    void DBGrid1DblClick();

protected:
    ChequeLookupWindow(QWidget *parent, const QString &name, const QString &caption,
                       const QString &select);
    void build(const QString &help, const QList<DBGridColumn> &columns);

private:
    ClientDataSet *m_rows;
    DBGrid *m_grid = nullptr;
};

// The suppliers or the customers; the document column shows the CNPJ when
// the registration asks for one, else the CPF.
class TfrmListaPessoa : public ChequeLookupWindow
{
    Q_OBJECT

public:
    TfrmListaPessoa(QWidget *parent, bool suppliers, bool cnpj);
    ChosenPerson chosen();

private:
    bool m_cnpj;
};

// "Usar Conta": the stored bank accounts.
class TfrmUsarConta : public ChequeLookupWindow
{
    Q_OBJECT

public:
    explicit TfrmUsarConta(QWidget *parent = nullptr);
    ChosenAccount chosen();
};

std::optional<ChosenPerson> ChoosePerson(QWidget *parent, bool suppliers, bool cnpj);
std::optional<ChosenAccount> ChooseBankAccount(QWidget *parent);
