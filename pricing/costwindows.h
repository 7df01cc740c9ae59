#pragma once
// The product's cost items ("Inserir Custo"), the cost catalogue ("Localizar
// Custos") and its categories ("Cadastrar Categoria").

#include <QDialog>

class ClientDataSet;
class Connection;
class DBComboBox;
class DBEdit;
class DBGrid;
class QAction;
class QCheckBox;
class QPushButton;

class Tcusto : public QDialog
{
    Q_OBJECT

public:
    explicit Tcusto(QWidget *parent = nullptr);

    // "APAGAR": the attached item goes at once, without a question.
    void Button1Click();
    // "Usar custo": the catalogue.
    void Usarcusto1Click();
    // Closing writes the product's CUSTO from its items.
    void done(int result) override;

private:
    Connection &m_conexao;
    ClientDataSet &m_products;
    ClientDataSet &m_items; // CDScustoProd
    QVariant m_product;
    DBGrid *m_dbGrid1;
};

class TfrmPesquisaCusto : public QDialog
{
    Q_OBJECT

public:
    explicit TfrmPesquisaCusto(QWidget *parent = nullptr);

    void Novo1Click();
    void Editar1Click();
    void DBEdit2Exit();  // the value box
    void Button1Click(); // GRAVAR
    void Button2Click(); // INSERIR
    void CheckBox1Click();
    void Pesquisar1Click();
    void Categoria1Click();
    void FillCategories();

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void updateControls();

    Connection &m_conexao;
    ClientDataSet &m_catalogue; // CDScustoALL
    DBGrid *m_dbGrid1;
    DBEdit *m_dbEdit1;
    DBEdit *m_dbEdit2;
    DBComboBox *m_dbComboBox1;
    QCheckBox *m_checkBox1;
    QPushButton *m_button1;
    QPushButton *m_button2;
    QAction *m_novo;
};

class TfrmCadCatCusto : public QDialog
{
    Q_OBJECT

public:
    explicit TfrmCadCatCusto(QWidget *parent = nullptr);

    void Novo1Click();
    void Button1Click(); // GRAVAR
    void Excluir1Click();

private:
    void updateControls();

    Connection &m_conexao;
    ClientDataSet &m_categories;
    DBEdit *m_dbEdit1;
    QPushButton *m_button1;
};
