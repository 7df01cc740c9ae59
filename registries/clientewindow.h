#pragma once
// "Cadastrar Cliente": the customer register over the shared customer list.

#include <QDialog>
#include <QHash>

#include <optional>

class ClientDataSet;
class Connection;
class DBEdit;
class DBNavigator;
class QCheckBox;
class QFrame;
class QLabel;
class QPushButton;

class TfrmCadCliente : public QDialog
{
    Q_OBJECT

public:
    explicit TfrmCadCliente(QWidget *parent = nullptr);
    ~TfrmCadCliente() override;

    // The six rules run whenever the current customer or the list's state changes.
    void CDSclienteDataChange();

    void Button1Click(); // NOVO
    void Button2Click(); // GRAVAR
    void Button3Click(); // ATUALIZAR
    void Button4Click(); // IMPRIMIR
    void Button5Click(); // VENDAS
    void Button6Click(); // EXTRATO
    void PesquisarClick();
    void ExcluirRegistroClick();
    void CheckBox1Click();
    void Image1DblClick();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void setupUi();
    void FormCreate();
    void save(const QString &success);
    void showPhoto(const QByteArray &bytes);

    Connection &m_conexao;
    ClientDataSet &m_customers;
    QHash<QString, DBEdit *> m_edits;
    QCheckBox *m_checkBox1 = nullptr;
    QFrame *m_panel = nullptr;
    QLabel *m_image1 = nullptr;
    QLabel *m_count = nullptr;
    DBNavigator *m_navigator = nullptr;
    QPushButton *m_button1 = nullptr;
    QPushButton *m_button2 = nullptr;
    QPushButton *m_button3 = nullptr;
    QPushButton *m_button4 = nullptr;
    QPushButton *m_button5 = nullptr;
    QPushButton *m_button6 = nullptr;
    // A picture chosen and not stored yet; stored with the customer.
    std::optional<QByteArray> m_pendingPhoto;
    QVariant m_photoShownFor;
};
