#pragma once
// The windows that close an operation: the real yield, the payment list and
// the production query, each with its production twin.

#include "production/paymentlistdata.h"

#include <QAbstractTableModel>
#include <QDialog>
#include <QSet>

class QDateEdit;
class QTableView;
class QTableWidget;

// The references of a cutting operation with their registered and real yield.
class TfrmRend : public QDialog
{
    Q_OBJECT

public:
    TfrmRend(int operationId, QWidget *parent = nullptr);

    // Writes the real yields into the products and closes.
    void AtualizarEstoqueClick();

private:
    int m_operation;
    QTableWidget *m_grid;
};

// The operations of the payment list; "PAGAR" marks them in memory only.
class PendingPaymentModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    explicit PendingPaymentModel(QObject *parent = nullptr);
    void reload(Connection &connection);
    void toggle(int row);
    QList<int> marked() const;
    const PendingPayment &at(int row) const { return m_rows.at(row); }

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    QList<PendingPayment> m_rows;
    QSet<int> m_marked; // operation IDs
};

// "Lista de Produtos a Pagar": a click on a row marks or unmarks it; "Lançar
// Selecionados" makes one bill per marked operation.
class TListaPagar : public QDialog
{
    Q_OBJECT

public:
    explicit TListaPagar(QWidget *parent = nullptr);

    void LancarSelecionadosClick();
    PendingPaymentModel &model() { return *m_model; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    PendingPaymentModel *m_model;
    QTableView *m_grid;
};

// The payment list opened from the production window.
class TListaPagarFaccao : public TListaPagar
{
    Q_OBJECT

public:
    explicit TListaPagarFaccao(QWidget *parent = nullptr);
};

// The pieces production put into stock between two dates.
class TfrmFiltroproducao : public QDialog
{
    Q_OBJECT

public:
    explicit TfrmFiltroproducao(QWidget *parent = nullptr);

    void FiltrarClick();

private:
    QDateEdit *m_start;
    QDateEdit *m_end;
};

class TfrmFiltroproducaoFaccao : public TfrmFiltroproducao
{
    Q_OBJECT

public:
    explicit TfrmFiltroproducaoFaccao(QWidget *parent = nullptr);
};
