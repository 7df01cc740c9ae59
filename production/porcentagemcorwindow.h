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

// "Receber produtos por cor": the pieces of the production operation come
// back colour by colour with "RECEBER PRODUTO"; the colour lines are those
// drawn from the pool, never rebuilt here.
class TfrmPorcentagemCorFaccao : public QDialog
{
    Q_OBJECT

public:
    TfrmPorcentagemCorFaccao(int operationId, QWidget *parent = nullptr);

    void ReceberProdutoClick();
    // "Quantidade de peças por cor" of the selected reference.
    void ImprimirClick();

private:
    void loadReferences();
    void loadColours();
    int currentReferenceLine() const;

    int m_operation = 0;
    QTableWidget *m_refs = nullptr;
    QTableWidget *m_colours = nullptr;
};
