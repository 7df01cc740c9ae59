#pragma once
// "Materia Prima": issues raw material, or one of its colours, to the
// operation. Nothing leaves the stock here; the write-off does that.

#include <QDialog>

class ClientDataSet;
class DBGrid;
class QGroupBox;
class QLineEdit;

class TfrmMateriaPrima : public QDialog
{
    Q_OBJECT

public:
    explicit TfrmMateriaPrima(int operationId, QWidget *parent = nullptr);

    void BuscarClick();
    // Issues the raw material, or shows its colours when it has some.
    void DBGrid1DblClick();
    void DBGrid2DblClick();
    void FecharCoresClick();

    void done(int result) override;

private:
    void afterIssue();

    int m_operation;
    ClientDataSet *m_rawMaterials;
    ClientDataSet *m_colours;
    QLineEdit *m_search;
    DBGrid *m_grid;
    DBGrid *m_colourGrid;
    QGroupBox *m_colourPanel;
};
