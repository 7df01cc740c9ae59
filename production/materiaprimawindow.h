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

protected:
    // A colour is issued in pieces only, without weights.
    void setPiecesOnly() { m_piecesOnly = true; }

private:
    void afterIssue();
    bool m_piecesOnly = false;

    int m_operation;
    ClientDataSet *m_rawMaterials;
    ClientDataSet *m_colours;
    QLineEdit *m_search;
    DBGrid *m_grid;
    DBGrid *m_colourGrid;
    QGroupBox *m_colourPanel;
};

// The raw material window of the production window: colours are issued in
// pieces, and the colour panel closes with "Fechar Cor".
class TfrmMateriaPrimaFaccao : public TfrmMateriaPrima
{
    Q_OBJECT

public:
    explicit TfrmMateriaPrimaFaccao(int operationId, QWidget *parent = nullptr);
};
