#pragma once
// The row of buttons that moves through a client dataset and changes its
// state: first, prior, next, last, insert, delete, edit, post, cancel,
// refresh. Windows show the ones their layout names.

#include <QWidget>

#include <QPointer>

class ClientDataSet;
class QToolButton;

class DBNavigator : public QWidget
{
    Q_OBJECT

public:
    enum Button { First, Prior, Next, Last, Insert, Delete, Edit, Post, Cancel, Refresh };
    Q_ENUM(Button)

    explicit DBNavigator(QWidget *parent = nullptr);

    void setDataSet(ClientDataSet *dataset);
    ClientDataSet *dataset() const { return m_dataset; }
    void setVisibleButtons(const QList<Button> &buttons);
    QToolButton *button(Button which) const { return m_buttons.value(which); }

signals:
    // Delete asks the window, which confirms and deletes as its layout says.
    void deleteRequested();

private:
    void clicked(Button which);
    void updateButtons();

    QPointer<ClientDataSet> m_dataset;
    QList<QMetaObject::Connection> m_connections;
    QList<QToolButton *> m_buttons;
};
