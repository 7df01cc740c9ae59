/*
 * Lists every order with id above 0, newest first, in a read-only, row-select grid. A double click
 * filters the shared CDSpedido dataset to the chosen id and accepts the dialog, so the order
 * window then shows that order. The close action rejects and leaves CDSpedido untouched. The list
 * dataset belongs to the dialog and is opened at the end of construction, after the grid is
 * attached.
 */
#include "stock/pedidowindow.h"

#include "data/clientdataset.h"
#include "data/datasetops.h"
#include "data/dmconexao.h"
#include "ui/actionguard.h"
#include "ui/dbgrid.h"
#include "ui/windowsetup.h"

#include <QLabel>
#include <QMenuBar>
#include <QVBoxLayout>

TfrmPesquisaPedido::TfrmPesquisaPedido(Connection &connection, QWidget *parent)
    : QDialog(parent), m_list(new ClientDataSet(&connection, this))
{
    setObjectName(QStringLiteral("frmPesquisaPedido"));
    setWindowTitle(QStringLiteral("Pesquisar Produto"));
    resize(600, 400);
    auto *menu = new QMenuBar(this);
    menu->setObjectName(QStringLiteral("MainMenu1"));
    QAction *close = menu->addAction(QStringLiteral("Fechar"));
    auto *hint = new QLabel(QStringLiteral("Duplo clique para escolher  produto"), this);
    m_list->setCommandText(QStringLiteral("select * from pedido where id>0 ORDER BY id DESC"));
    m_list->setFetchOnDemand(true);
    m_grid = new DBGrid(this);
    m_grid->setObjectName(QStringLiteral("DBGrid1"));
    m_grid->setDataSet(m_list);
    m_grid->setColumns({DBGridColumn::text(QStringLiteral("ID"), QString(), 50),
                        DBGridColumn::text(QStringLiteral("FORNECEDOR"), QString(), 220),
                        DBGridColumn::text(QStringLiteral("TOTAL"), QString(), 90),
                        DBGridColumn::text(QStringLiteral("DATA"), QString(), 90),
                        DBGridColumn::text(QStringLiteral("DT_ENTREGA"), QString(), 90)});
    m_grid->setReadOnly(true);
    m_grid->setRowSelect(true);
    auto *layout = new QVBoxLayout(this);
    layout->setMenuBar(menu);
    layout->addWidget(hint);
    layout->addWidget(m_grid);
    connect(close, &QAction::triggered, this, &QDialog::reject);
    connect(m_grid, &QAbstractItemView::doubleClicked, this,
            Guarded(this, &TfrmPesquisaPedido::DBGrid1DblClick));
    CentreWindow(this);
    m_list->open();
}

void TfrmPesquisaPedido::DBGrid1DblClick()
{
    // An empty list has no current row, so a double click does nothing.
    if (m_list->recNo() < 0) {
        return;
    }
    // The id filter stays on the shared dataset after the dialog accepts, so the order window sees
    // only that order.
    ApplyFilter(SharedDataSet(QStringLiteral("CDSpedido")),
                QStringLiteral("id=") + FilterLiteral(m_list->value(QStringLiteral("ID"))));
    accept();
}
