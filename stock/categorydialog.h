/*
 * Declares the category dialog: its menu actions and GRAVAR button call the public handlers, and
 * its two references tie it to the shared connection and CDScadCatEst dataset.
 */
#pragma once
// The register of product categories ("Cadastrar Categoria").

#include <QDialog>

class ClientDataSet;
class Connection;
class DBEdit;
class DBGrid;
class QAction;
class QPushButton;

class TfrmCadCatEstoque : public QDialog
{
    Q_OBJECT

public:
    explicit TfrmCadCatEstoque(QWidget *parent = nullptr);
    ~TfrmCadCatEstoque() override;

    void NovoClick();
    void Button1Click(); // GRAVAR
    void ExcluirClick();

private:
    void setupUi();
    void FormCreate();
    void updateControls();

    // Bound once in the constructor and never reseated.
    Connection &m_conexao;
    ClientDataSet &m_categories;
    DBGrid *m_dbGrid1;
    DBEdit *m_dbEdit1;
    QPushButton *m_button1;
    QAction *m_novo;
    QAction *m_excluir;
};
