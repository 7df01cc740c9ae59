#pragma once
// The firm's own identification, printed in the header of documents.

#include "data/clientdataset.h"

#include <QDialog>

class TfrmConfgEMpresa : public QDialog
{
    Q_OBJECT

public:
    explicit TfrmConfgEMpresa(QWidget *parent = nullptr);

    ClientDataSet &company() { return m_company; }
    void Button1Click();

    // The columns shown, in the window's order.
    static const QStringList &Columns();

private:
    void setupUi();
    void FormCreate();

    ClientDataSet m_company;
};
