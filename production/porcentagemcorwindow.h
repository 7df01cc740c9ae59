#pragma once
// Receiving by colour: the operation's references and, for the selected
// one, its colour lines with the pieces received typed per colour.

#include <QDialog>
#include <QStringList>

class QMenuBar;
class QPushButton;
class QTableWidget;

// What the two colour windows share: the operation's references above, the
// selected one's colour lines below, each from the database.
class ColourDetailWindow : public QDialog
{
    Q_OBJECT

protected:
    struct Kind
    {
        const char *objectName;
        QString title;
        QStringList colourColumns; // headers, after the line's ID
        QString colourSelect;      // ID and those columns of COR_OP, by ID_REF_OP
        int editableColumn = -1;   // of the colour grid; -1 none
    };
    ColourDetailWindow(int operationId, const Kind &kind, QWidget *parent);

    QMenuBar *menu() const { return m_menu; }
    // The button row under the grids.
    void addButton(QPushButton *button);
    int currentReferenceLine() const;
    void loadReferences();
    void loadColours();

    int m_operation = 0;
    QTableWidget *m_refs = nullptr;
    QTableWidget *m_colours = nullptr;

private:
    Kind m_kind;
    QMenuBar *m_menu = nullptr;
};

// "Detalhamento de cores" of a cutting operation: the colour lines are
// rebuilt from the raw material on opening, RECEBIDO is typed per colour.
class TfrmPorcentagemCor : public ColourDetailWindow
{
    Q_OBJECT

public:
    TfrmPorcentagemCor(int operationId, QWidget *parent = nullptr);

    void AtualizarClick();
};

// "Receber produtos por cor": the pieces of the production operation come
// back colour by colour with "RECEBER PRODUTO"; the colour lines are those
// drawn from the pool, never rebuilt here.
class TfrmPorcentagemCorFaccao : public ColourDetailWindow
{
    Q_OBJECT

public:
    TfrmPorcentagemCorFaccao(int operationId, QWidget *parent = nullptr);

    void ReceberProdutoClick();
    // "Quantidade de peças por cor" of the selected reference.
    void ImprimirClick();
};
