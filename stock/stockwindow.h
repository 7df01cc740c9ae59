#pragma once
// The stock control window: the product register, one product of CDSestoque
// at a time with its colours (CDScor), and the menu to every stock window.

#include <QDialog>
#include <QPointer>

class ClientDataSet;
class Connection;
class DBComboBox;
class DBEdit;
class DBGrid;
class DBImage;
class DBMemo;
class DBRadioGroup;
class DBNavigator;
class QAction;
class QLabel;
class QLineEdit;
class QMenu;
class QMenuBar;
class QPushButton;

class TfrmEstoquePrincipal : public QDialog
{
    Q_OBJECT

public:
    // ref: the product to show first; empty for the first product.
    explicit TfrmEstoquePrincipal(const QString &ref = QString(), QWidget *parent = nullptr);
    ~TfrmEstoquePrincipal() override;

    // Opens the window modally on the product with that reference, as the
    // point of sale does for a product short of stock.
    static void ShowOnRef(const QString &ref);
    // The window while it is open; windows that must close it with theirs
    // (the general price update) reach it here.
    static TfrmEstoquePrincipal *Instance();

    void Button4Click(); // NOVO
    void Button5Click(); // GRAVAR / ATUALIZAR
    void Button6Click(); // APAGAR
    void Button1Click(); // the cost window
    void Button2Click(); // the colour registration
    void Button3Click(); // Gerar
    void DBEdit2Exit();
    void DBEdit11Exit();
    void DBEdit13Exit();
    void Image1DblClick();
    void CompleteText(DBEdit *box, const QString &column);
    // The category list, filled again after the category register closes.
    void FillCategories();

public slots:
    void reject() override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void setupUi();
    QWidget *setupProductBox();
    QWidget *setupColourBox();
    QWidget *setupPictureBox();
    void setupMenu();
    QAction *addWindowEntry(QMenu *menu, const QString &caption, const QString &window,
                            const QKeySequence &shortcut = QKeySequence());
    void setupConnections();
    void FormCreate(const QString &ref);

    void CDSestoqueDataChange(bool productChanged);
    // The low-stock warning, once per product shown and again only when its
    // MINIMO or QTD changes; the queued form lets a reload settle first.
    void queueLowStockCheck();
    void checkLowStock();
    void enableProductForm();
    void showCategoryVariant(const QString &category);
    void updateSaveButton();
    bool applyProduct();
    void FiltrarSetor(const QString &sector);
    void VerTodos();
    void PesquisarPor(const QString &column, const QString &question);
    void ReajusteClick();

    Connection &m_conexao;
    ClientDataSet &m_products;
    ClientDataSet &m_colours;
    int m_level = 0;
    // Set while the completion writes its own text into a box.
    bool m_completing = false;
    QVariant m_shownProduct;
    // What the last low-stock check saw: ID, MINIMO, QTD.
    QVariantList m_checkedStock;
    QString m_shownFilter;
    bool m_checkAgain = true;
    bool m_lowStockQueued = false;
    // Typed into the stock or minimum box and not left yet.
    bool m_stockTyped = false;
    // Price and margin are recomputed from each other only when typed.
    bool m_marginTyped = false;
    bool m_priceTyped = false;
    QHash<QObject *, int> m_typedLength;

    QMenuBar *m_menu;
    QWidget *m_productBox;
    QWidget *m_pictureBox;
    DBEdit *m_dbEdit1;
    DBEdit *m_dbEdit2;
    DBEdit *m_dbEdit3;
    DBEdit *m_dbEdit4;
    DBEdit *m_dbEdit5;
    DBComboBox *m_dbComboBox2;
    DBRadioGroup *m_dbRadioGroup1;
    DBComboBox *m_dbComboBox1;
    DBEdit *m_dbEdit7;
    DBEdit *m_dbKg;
    DBEdit *m_dbEdit8;
    DBEdit *m_dbEdit10;
    DBEdit *m_dbEdit11;
    DBEdit *m_dbEdit13;
    DBEdit *m_dbEdit6;
    QLineEdit *m_edit1;
    DBEdit *m_dbEdit9;
    DBMemo *m_dbMemo1;
    DBImage *m_image1;
    DBGrid *m_dbGrid1;
    DBNavigator *m_navigator;
    QLabel *m_label18;
    QLabel *m_kgCaption;
    QLabel *m_qtdCaption;
    QLabel *m_yieldCaption;
    QList<QWidget *> m_costControls;
    QPushButton *m_button1;
    QPushButton *m_button2;
    QPushButton *m_button3;
    QPushButton *m_button4;
    QPushButton *m_button5;
    QPushButton *m_button6;

    static QPointer<TfrmEstoquePrincipal> s_instance;
};
