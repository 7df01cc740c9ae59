#include "registries/pesquisawindow.h"

#include "data/clientdataset.h"
#include "registries/registriesnames.h"
#include "registries/registrydatasets.h"
#include "ui/actionguard.h"
#include "ui/dbgrid.h"
#include "ui/windowregistry.h"
#include "ui/windowsetup.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QVBoxLayout>

static const bool registeredSearch =
    WindowRegistry::add(QString(CustomerSearchWindow), QString(CustomerSearchWindow),
                        []() -> QWidget * { return new TfrmPesquisa(); });

bool LocateNameStart(ClientDataSet &list, const QString &text)
{
    if (!list.isActive() || text.isEmpty()) {
        return false;
    }
    return list.locate(QStringLiteral("NOME"), text, true, true);
}

NameSearchWindow::NameSearchWindow(ClientDataSet &list, const QString &objectName,
                                   const QString &caption, QWidget *parent)
    : QDialog(parent), m_list(list), m_edit1(new QLineEdit(this)), m_grid(new DBGrid(this))
{
    setObjectName(objectName);
    setWindowTitle(caption);
    resize(420, 360);
    m_edit1->setObjectName(QStringLiteral("Edit1"));
    m_grid->setObjectName(QStringLiteral("DBGrid1"));
    if (!m_list.isActive()) {
        m_list.open();
    }
    m_grid->setDataSet(&m_list);
    m_grid->setColumns({DBGridColumn::text(QStringLiteral("ID"), QString(), 60),
                        DBGridColumn::text(QStringLiteral("NOME"), QString(), 300)});
    m_grid->setReadOnly(true);
    m_grid->setRowSelect(true);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_edit1);
    layout->addWidget(m_grid);
    m_edit1->installEventFilter(this);
    connect(m_edit1, &QLineEdit::textChanged, this, Guarded(this, &NameSearchWindow::Edit1Change));
    connect(m_grid, &QAbstractItemView::doubleClicked, this,
            Guarded(this, &NameSearchWindow::DBGrid1DblClick));
    CentreWindow(this);
}

void NameSearchWindow::Edit1Change(const QString &text)
{
    LocateNameStart(m_list, text);
}

void NameSearchWindow::DBGrid1DblClick()
{
    accept();
}

bool NameSearchWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_edit1 && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Up || key == Qt::Key_Down) {
            RunGuarded([&] {
                if (key == Qt::Key_Up) {
                    m_list.prior();
                } else {
                    m_list.next();
                }
            });
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

TfrmPesquisa::TfrmPesquisa(QWidget *parent)
    : NameSearchWindow(RegistryDataSet(CustomersDataSet), QStringLiteral("frmPesquisa"),
                       QStringLiteral("Localizar cliente"), parent)
{
}

TfrmPesquisaForn::TfrmPesquisaForn(QWidget *parent)
    : NameSearchWindow(RegistryDataSet(SuppliersDataSet), QStringLiteral("frmPesquisaForn"),
                       QStringLiteral("Localizar Fornecedor"), parent)
{
}
