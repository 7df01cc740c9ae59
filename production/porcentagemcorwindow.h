#pragma once
// Receiving by colour: the operation's references and, for the selected
// one, its colour lines with the pieces received typed per colour.

#include <QDialog>

class QTableWidget;

class TfrmPorcentagemCor : public QDialog
{
    Q_OBJECT

public:
    TfrmPorcentagemCor(int operationId, QWidget *parent = nullptr);

    void AtualizarClick();

private:
    void loadReferences();
    void loadColours();
    int currentReferenceLine() const;

    int m_operation = 0;
    QTableWidget *m_refs = nullptr;
    QTableWidget *m_colours = nullptr;
};
