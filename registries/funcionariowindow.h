#pragma once
// "Funcionários": the employee register with the employee's deductions
// ("Desconto do funcionário").

#include <QDialog>
#include <QHash>

class ClientDataSet;
class Connection;
class DBComboBox;
class DBEdit;
class DBGrid;
class DBImage;
class QCheckBox;
class QLabel;
class QPushButton;

class TfrmFuncionario : public QDialog
{
    Q_OBJECT

public:
    explicit TfrmFuncionario(QWidget *parent = nullptr);
    ~TfrmFuncionario() override;

    // The boxes Enter walks through, in order, by object name.
    static QStringList EnterOrder();

    void CDSfuncionarioDataChange();
    void Button1Click(); // NOVO
    void Button2Click(); // GRAVAR
    void Button3Click(); // APAGAR
    void Button4Click(); // Foto
    void LimparClick();
    void LocalizarClick();
    void Button5Click(); // INCLUIR (deductions)
    void Button6Click(); // GRAVAR (deductions)
    void Button7Click(); // APAGAR (deductions)

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void setupUi();
    void FormCreate();
    void loadDeductions();
    void showCommission();

    Connection &m_conexao;
    ClientDataSet &m_employees;
    ClientDataSet &m_deductions;
    QHash<QString, DBEdit *> m_edits;
    QList<QWidget *> m_enterOrder;
    DBComboBox *m_sector = nullptr;
    QCheckBox *m_checkBox1 = nullptr;
    DBImage *m_image1 = nullptr;
    QLabel *m_commissionLabel = nullptr;
    DBGrid *m_grid = nullptr;
    QPushButton *m_button1 = nullptr;
    QVariant m_deductionsFor;
};
