/*
 * Pick lists for the cheque registration. Each window runs one select on the current data-module
 * connection and shows its rows read-only in a grid, under a help label and a "Fechar" menu that
 * rejects. A subclass constructor passes the name, caption and select to the base, then calls
 * build with its columns, which opens the rows. Accepting the window leaves the chosen row
 * current, and chosen() reads it. ChoosePerson and ChooseBankAccount run the window modally and
 * give nullopt unless it was accepted.
 */
#include "cheques/chequelookups.h"

#include "data/clientdataset.h"
#include "data/dmconexao.h"
#include "ui/actionguard.h"
#include "ui/dbgrid.h"
#include "ui/windowsetup.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMenuBar>
#include <QVBoxLayout>

// The rows belong to the window and use the connection of DMconexao::current(). With fetch on
// demand, open reads a first batch of 200 rows and reads later ones only when they are asked for.
ChequeLookupWindow::ChequeLookupWindow(QWidget *parent, const QString &name,
                                       const QString &caption, const QString &select)
    : QDialog(parent), m_rows(new ClientDataSet(&DMconexao::current().conexao, this))
{
    setObjectName(name);
    setWindowTitle(caption);
    resize(620, 400);
    m_rows->setCommandText(select);
    m_rows->setFetchOnDemand(true);
}

// The rows are opened here, so a select that fails throws out of the subclass constructor that
// calls build.
void ChequeLookupWindow::build(const QString &help, const QList<DBGridColumn> &columns)
{
    auto *menu = new QMenuBar(this);
    QAction *close = menu->addAction(QStringLiteral("Fechar"));
    close->setObjectName(QStringLiteral("Fechar1"));
    connect(close, &QAction::triggered, this, &QDialog::reject);
    auto *label = new QLabel(help, this);
    label->setObjectName(QStringLiteral("Label1"));
    m_grid = new DBGrid(this);
    m_grid->setObjectName(QStringLiteral("DBGrid1"));
    m_grid->setColumns(columns);
    m_grid->setReadOnly(true);
    m_grid->setRowSelect(true);
    m_grid->horizontalHeader()->setStretchLastSection(true);
    auto *layout = new QVBoxLayout(this);
    layout->setMenuBar(menu);
    layout->addWidget(label);
    layout->addWidget(m_grid);
    m_rows->open();
    m_grid->setDataSet(m_rows);
    connect(m_grid, &QAbstractItemView::doubleClicked, this,
            Guarded(this, &ChequeLookupWindow::DBGrid1DblClick));
    connect(m_grid, &DBGrid::enterPressed, this,
            Guarded(this, &ChequeLookupWindow::DBGrid1DblClick));
    CentreWindow(this);
    ApplyWindowColour(this);
}

void ChequeLookupWindow::DBGrid1DblClick()
{
    // isEmpty reads a batch when nothing has been read yet. An empty result therefore keeps the
    // window open instead of accepting with no row to read.
    if (m_rows->isActive() && !m_rows->isEmpty()) {
        accept();
    }
}

// suppliers picks the table (FORNECEDOR or CLIENTES) and the caption. cnpj picks which document
// column is shown and which one chosen() returns.
TfrmListaPessoa::TfrmListaPessoa(QWidget *parent, bool suppliers, bool cnpj)
    : ChequeLookupWindow(parent, QStringLiteral("frmListaPessoa"),
                         suppliers ? QStringLiteral("Fornecedores") : QStringLiteral("Clientes"),
                         suppliers ? QStringLiteral("select ID, NOME, CPF, CNPJ from FORNECEDOR "
                                                    "where ID>0 order by NOME")
                                   : QStringLiteral("select ID, NOME, CPF, CNPJ from CLIENTES "
                                                    "where ID>0 order by NOME")),
      m_cnpj(cnpj)
{
    build(QStringLiteral("Duplo clique para escolher"),
          {DBGridColumn::text(QStringLiteral("ID"), QString(), 50),
           DBGridColumn::text(QStringLiteral("NOME"), QString(), 300),
           cnpj ? DBGridColumn::text(QStringLiteral("CNPJ"), QStringLiteral("CNPJ"), 160)
                : DBGridColumn::text(QStringLiteral("CPF"), QStringLiteral("CPF"), 160)});
}

ChosenPerson TfrmListaPessoa::chosen()
{
    // Reads the row the grid left current; the document has the spaces around it trimmed.
    return {rows().value(QStringLiteral("ID")).toInt(), rows().text(QStringLiteral("NOME")),
            rows().text(m_cnpj ? QStringLiteral("CNPJ") : QStringLiteral("CPF")).trimmed()};
}

TfrmUsarConta::TfrmUsarConta(QWidget *parent)
    : ChequeLookupWindow(parent, QStringLiteral("frmUsarConta"),
                         QStringLiteral("Pesquisar Produto"),
                         QStringLiteral("select * from agencia_conta"))
{
    build(QStringLiteral("Duplo clique para escolher"),
          {DBGridColumn::text(QStringLiteral("ID"), QString(), 50),
           DBGridColumn::text(QStringLiteral("AG"), QString(), 90),
           DBGridColumn::text(QStringLiteral("OP"), QString(), 60),
           DBGridColumn::text(QStringLiteral("CT"), QString(), 110),
           DBGridColumn::text(QStringLiteral("BC"), QString(), 150),
           DBGridColumn::text(QStringLiteral("TIPO"), QString(), 100)});
}

ChosenAccount TfrmUsarConta::chosen()
{
    // The field order follows ChosenAccount: BC is the bank, AG the agency and CT the account.
    return {rows().text(QStringLiteral("BC")), rows().text(QStringLiteral("AG")),
            rows().text(QStringLiteral("CT"))};
}

std::optional<ChosenPerson> ChoosePerson(QWidget *parent, bool suppliers, bool cnpj)
{
    // The window lives on the stack, so chosen() is read before returning, while its rows still
    // hold the accepted row.
    TfrmListaPessoa list(parent, suppliers, cnpj);
    if (list.exec() != QDialog::Accepted) {
        return std::nullopt;
    }
    return list.chosen();
}

std::optional<ChosenAccount> ChooseBankAccount(QWidget *parent)
{
    TfrmUsarConta list(parent);
    if (list.exec() != QDialog::Accepted) {
        return std::nullopt;
    }
    return list.chosen();
}
