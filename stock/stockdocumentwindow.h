#pragma once
// The entry and exit windows: pending lines of their type in the movement
// log, saved and totalled by "ATUALIZAR", launched into stock in one
// transaction, listed and filtered by date, printed. The exit window checks
// the stock; everything else is one implementation.

#include "stock/stocklineswindow.h"

class QButtonGroup;
class QGroupBox;
class QAction;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

// The texts that tell the two windows apart.
struct StockDocumentTexts
{
    QString objectName;
    QString caption;
    QString dateCaption;
    QString typeCaption;
    QStringList types;
    QString launchCaption;
    QString weightTitle;
    QString colourIdTitle;
    bool colourIdEditable = false;
    QString listCaption;
    QString reportTitle;
};

class StockDocumentWindow : public StockLinesWindow
{
    Q_OBJECT

public:
    ~StockDocumentWindow() override;
    // "ATUALIZAR": gives whether the lines were saved.
    bool btAtualizaClick();
    void Button1Click(); // launch
    void Button2Click(); // "APAGAR ITEM"
    void ListarClick();
    void FiltrarClick();
    void ImprimirClick();
    bool listMode() const { return m_listMode; }

protected:
    StockDocumentWindow(StockDocumentKind kind, const StockDocumentTexts &texts, QWidget *parent);
    bool inListMode() const override { return m_listMode; }
    void afterColourChoice() override;
    void lineStarted() override;

private:
    void setupUi();
    void setupMenu();
    void FormCreate();
    void showPending();
    void showTotal();
    void setListMode(bool on);
    // The shared log's own select again, after the launched lines' list.
    void restoreLogSelect();
    void lineShown();

    StockDocumentTexts m_texts;
    bool m_listMode = false;
    QString m_logSelect; // the shared log's select as the window found it
    QDate m_filterStart;
    QDate m_filterEnd;

    QLineEdit *m_date;     // Edit1
    QLineEdit *m_total;    // Edit3
    QComboBox *m_cash;     // ComboBox1
    QCheckBox *m_postCash; // CheckBox1
    QGroupBox *m_typeBox;  // RadioGroup1
    QButtonGroup *m_type;
    QPushButton *m_launch; // Button1
    QPushButton *m_delete; // Button2
    QPushButton *m_update; // btAtualiza
    QLabel *m_listMarker;  // LbMudaDT
    QLabel *m_start;       // LbDataINI
    QLabel *m_end;         // LbDataFIM
    QAction *m_searchAction;
    QAction *m_printAction;
    QAction *m_readerAction;
    QAction *m_listAction;
    QAction *m_filterAction;
};

class TfrmEntrada : public StockDocumentWindow
{
    Q_OBJECT
public:
    explicit TfrmEntrada(QWidget *parent = nullptr);
};

class TfrmSaida : public StockDocumentWindow
{
    Q_OBJECT
public:
    explicit TfrmSaida(QWidget *parent = nullptr);
};
