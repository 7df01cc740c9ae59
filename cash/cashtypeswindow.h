#pragma once
// The cash types window: the named cash boxes the posting windows offer in
// their lists. Name and level are typed straight into the grid.

#include <QDialog>

class ClientDataSet;
class Connection;
class GridRegister;

class TfrmTipoCaixa : public QDialog
{
    Q_OBJECT

public:
    explicit TfrmTipoCaixa(QWidget *parent = nullptr);
    ~TfrmTipoCaixa() override;

    // The window's own rows of TIPOCAIXA, written back by ID.
    ClientDataSet &CDSID() { return *m_cdsId; }

    // "INCLUIR" opens a new row and becomes "GRAVAR", which saves what was
    // typed once the row has its name and level; a row missing one is
    // refused with a message naming it. With nothing typed or pending,
    // "GRAVAR" writes nothing and says nothing.
    void Button1Click();
    // "APAGAR": deletes the current row at once, without asking.
    void Button2Click();
    // A row appended through the grid is stored as soon as it has its name
    // and level and the user moves to another column.
    void DBGrid1ColEnter();

    void done(int result) override;

private:
    void setupUi();

    Connection &m_conexao;
    ClientDataSet *m_cdsId;
    GridRegister *m_register;
};
