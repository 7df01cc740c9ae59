#pragma once
// The name searches of the customer and supplier registers: typing moves the
// shared list to the first name that starts with the text, Up and Down move
// through it, a double click closes on the chosen row.

#include <QDialog>

class ClientDataSet;
class DBGrid;
class QLineEdit;

class NameSearchWindow : public QDialog
{
    Q_OBJECT

public:
    void Edit1Change(const QString &text);
    void DBGrid1DblClick();

protected:
    NameSearchWindow(ClientDataSet &list, const QString &objectName, const QString &caption,
                     QWidget *parent);
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    ClientDataSet &m_list;
    QLineEdit *m_edit1;
    DBGrid *m_grid;
};

// "Localizar cliente", over the shared customer list.
class TfrmPesquisa : public NameSearchWindow
{
    Q_OBJECT

public:
    explicit TfrmPesquisa(QWidget *parent = nullptr);
};

// "Localizar Fornecedor", over the shared supplier list.
class TfrmPesquisaForn : public NameSearchWindow
{
    Q_OBJECT

public:
    explicit TfrmPesquisaForn(QWidget *parent = nullptr);
};

// Moves the list to the first row whose NOME starts with text, ignoring case;
// false when there is none (the list stays where it was).
bool LocateNameStart(ClientDataSet &list, const QString &text);
