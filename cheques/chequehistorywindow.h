#pragma once
// A cheque's history: the events recorded and those the user types. The
// received and the issued cheques each have their own window.

#include "cheques/chequedata.h"

#include <QDialog>

class ClientDataSet;
class Connection;
class DBGrid;
class QAction;

class ChequeHistoryWindow : public QDialog
{
    Q_OBJECT

public:
    // "Atualizar" ("Gravar" while a new entry is typed): stores the entries
    // and makes the current one the cheque's situation.
    void Atualizar1Click();
    // "Apagar Registro": the entry shown.
    void ApagarRegistro1Click();
    // "Novo": a new entry of today for the user to type.
    void Novo1Click();

protected:
    ChequeHistoryWindow(QWidget *parent, ChequeKind kind, int chequeId);
    void keyPressEvent(QKeyEvent *event) override;
    bool hasPendingChanges() const;

private:
    void setupUi();
    void giveMissingKeys();

    ChequeKind m_kind;
    int m_cheque;
    Connection &m_conexao;
    ClientDataSet &m_history;
    DBGrid *m_grid = nullptr;
    QAction *m_save = nullptr;
};

class TfrmHistorico : public ChequeHistoryWindow
{
    Q_OBJECT

public:
    TfrmHistorico(QWidget *parent, int chequeId);
};

class TfrmHistoricoENVIADO : public ChequeHistoryWindow
{
    Q_OBJECT

public:
    TfrmHistoricoENVIADO(QWidget *parent, int chequeId);
    // The issued cheque's history is stored when the window closes.
    void done(int result) override;
};
