/*
 * Declares the supplier register window and its category window. Both hold references to a
 * connection and to datasets they do not own, and widget pointers that stay null until setupUi
 * creates the widgets as children of the dialog.
 */
#pragma once
// "Cadastro de Fornecedor": the supplier register, and "Cadastrar Categoria",
// its categories.

#include <QDialog>
#include <QHash>

class ClientDataSet;
class Connection;
class DBComboBox;
class DBEdit;
class DBGrid;
class QAction;
class QCheckBox;
class QLabel;
class QPushButton;

class TfrmFornecedor : public QDialog
{
    Q_OBJECT

public:
    explicit TfrmFornecedor(QWidget *parent = nullptr);
    ~TfrmFornecedor() override;

    // Reruns on every supplier dataset signal and does nothing while the dataset is closed.
    void CDSfornDataChange();
    // The category box, filled again from the category list.
    void FillCategories();

    void Button1Click(); // NOVO
    void Button2Click(); // GRAVAR / ATUALIZAR
    void Button3Click(); // IMPRIMIR
    void Button4Click(); // COMPRAS
    void Button5Click(); // EXTRATO
    void CategoriaClick();
    void ExcluirRegistroClick();
    void PesquisarClick();
    void CheckBox1Click();

private:
    void setupUi();
    void FormCreate();
    void showCuttingCost();

    // These are references taken in the constructor. The datasets come from RegistryDataSet and
    // outlive the window.
    Connection &m_conexao;
    ClientDataSet &m_suppliers;
    ClientDataSet &m_categories;
    // Edits by field name, filled by setupUi from the Boxes table.
    QHash<QString, DBEdit *> m_edits;
    DBComboBox *m_category = nullptr;
    QCheckBox *m_checkBox1 = nullptr;
    QLabel *m_count = nullptr;
    QLabel *m_costLabel = nullptr;
    QPushButton *m_button1 = nullptr;
    QPushButton *m_button2 = nullptr;
    QPushButton *m_button3 = nullptr;
    QPushButton *m_button4 = nullptr;
    QPushButton *m_button5 = nullptr;
};

class TfrmCadCatFornecedor : public QDialog
{
    Q_OBJECT

public:
    explicit TfrmCadCatFornecedor(QWidget *parent = nullptr);
    ~TfrmCadCatFornecedor() override;

    void CDScadCatFornStateChange();
    void NovoClick();
    void Button1Click(); // GRAVAR
    void ExcluirClick();

private:
    void setupUi();

    // Used for NextId when a new category is started.
    Connection &m_conexao;
    ClientDataSet &m_categories;
    DBGrid *m_grid = nullptr;
    DBEdit *m_edit = nullptr;
    QPushButton *m_button1 = nullptr;
    QAction *m_novo = nullptr;
};
