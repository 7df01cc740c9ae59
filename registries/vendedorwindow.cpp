/*
 * Runs the sellers register window over the shared sellers dataset. GridRegister supplies the grid
 * and its include, save and delete buttons. The include button switches between adding a row and
 * saving it. The dataset's state and row signals flip it to save whenever a row enters editing.
 * The register's storing flag stays true while the button's work runs and is restored afterwards,
 * even when an exception is thrown.
 */
#include "registries/vendedorwindow.h"

#include "data/clientdataset.h"
#include "data/dmconexao.h"
#include "registries/registrydatasets.h"
#include "ui/actionguard.h"
#include "ui/dialogs.h"
#include "ui/gridregister.h"
#include "ui/windowregistry.h"

#include <QPushButton>
#include <QScopedValueRollback>

SC_REGISTER_WINDOW("Cadastros/Vendedores", TfrmVendedor);

// Members are initialised in declaration order, and m_register is declared after the connection
// and the dataset it is built from.
TfrmVendedor::TfrmVendedor(QWidget *parent)
    : QDialog(parent), m_conexao(DMconexao::current().conexao), m_sellers(SellersDataSet()),
      m_register(new GridRegister(this, m_conexao, m_sellers, QStringLiteral("VENDEDOR")))
{
    // The grid and its buttons are built before the register is opened.
    setupUi();
    m_register->open();
}

TfrmVendedor::~TfrmVendedor() = default;

void TfrmVendedor::setupUi()
{
    setObjectName(QStringLiteral("frmVendedor"));
    setWindowTitle(QStringLiteral("Cadastrar Vendedores"));
    resize(520, 340);

    // Buttons kept from an older layout; they never show.
    m_print = new QPushButton(QStringLiteral("IMPRIMIR"), this);
    m_print->setObjectName(QStringLiteral("Button3"));
    m_print->setVisible(false);
    m_sales = new QPushButton(QStringLiteral("VENDAS"), this);
    m_sales->setObjectName(QStringLiteral("Button4"));
    m_sales->setVisible(false);

    // Only NOME, COMISSAO (titled "COMISSAO%") and TIPO are shown. The two hidden buttons are
    // handed to the register along with the columns.
    m_register->build(
        {DBGridColumn::text(QStringLiteral("NOME"), QString(), 220),
         DBGridColumn::text(QStringLiteral("COMISSAO"), QStringLiteral("COMISSAO%"), 90),
         DBGridColumn::text(QStringLiteral("TIPO"), QString(), 120)},
        {m_print, m_sales});

    connect(m_register->includeButton(), &QPushButton::clicked, this,
            Guarded(this, &TfrmVendedor::Button1Click));
    connect(m_register->deleteButton(), &QPushButton::clicked, this,
            Guarded(this, &TfrmVendedor::Button2Click));
    connect(&m_sellers, &ClientDataSet::stateChanged, this, &TfrmVendedor::CDSvendedorDataChange);
    connect(&m_sellers, &ClientDataSet::rowChanged, this, &TfrmVendedor::CDSvendedorDataChange);
}

void TfrmVendedor::CDSvendedorDataChange()
{
    // Only the edit state changes the button; other states and row moves leave it as it is.
    if (m_sellers.state() == ClientDataSet::State::Edit) {
        m_register->showSave();
    }
}

void TfrmVendedor::Button1Click()
{
    // With the dataset closed, the click does nothing.
    if (!m_sellers.isActive()) {
        return;
    }
    // The rollback restores the storing flag on every exit: the normal end, the early return after
    // a refused save, and an exception.
    const QScopedValueRollback storing(m_register->storing(), true);
    try {
        // What the button is showing decides its role: include inserts a new row, and save posts
        // the row and applies it.
        if (m_register->includeShown()) {
            m_sellers.insert();
            m_register->giveIdIfMissing();
            // The name is typed first; leaving its cell stores the row.
            m_register->focusColumn(QStringLiteral("NOME"));
        } else {
            m_sellers.post();
            // A refused save says why and keeps the row for another try.
            const ApplyResult result = m_sellers.applyUpdates(ClientDataSet::ErrorsTolerated);
            // A refused save shows its message and returns before the switch, so the button still
            // shows save and the row stays for another try.
            if (!result.ok()) {
                Dialogs().error(result.firstError);
                return;
            }
            Dialogs().information(QStringLiteral("Inserido Com Sucesso!"));
        }
        // After either branch, the state picks the follow-up. A row still being inserted gets its
        // ID. A row in edit is applied again, and a refusal is thrown into the catch below.
        // Otherwise the button goes back to include and the list is refreshed.
        switch (m_sellers.state()) {
        case ClientDataSet::State::Insert:
            m_register->giveIdIfMissing();
            break;
        case ClientDataSet::State::Edit:
            m_register->showSave();
            m_sellers.applyUpdates(ClientDataSet::ErrorsTolerated).throwIfRefused();
            break;
        default:
            m_register->showInclude();
            m_sellers.refresh();
            break;
        }
    } catch (const DbError &error) {
        // A DbError from insert, post or throwIfRefused is shown instead of leaving the click
        // handler.
        Dialogs().error(error.message());
    }
}

void TfrmVendedor::Button2Click()
{
    m_register->deleteCurrent();
}

void TfrmVendedor::DBGrid1ColEnter()
{
    m_register->storeAppendedRow();
}
