/*
 * Holds the dataset in a QPointer, which goes null when the dataset is destroyed, and keeps the
 * connections made to it so setDataSet can break them. The getters give callers the four buttons.
 */
#pragma once
// First, prior, next and last buttons that move a client dataset.

#include <QPointer>
#include <QWidget>

class ClientDataSet;
class QToolButton;

class NavigatorBar : public QWidget
{
    Q_OBJECT

public:
    explicit NavigatorBar(QWidget *parent = nullptr);

    void setDataSet(ClientDataSet *dataset);
    QToolButton *firstButton() const { return m_first; }
    QToolButton *priorButton() const { return m_prior; }
    QToolButton *nextButton() const { return m_next; }
    QToolButton *lastButton() const { return m_last; }

private:
    void move(void (ClientDataSet::*step)());
    void updateButtons();

    QPointer<ClientDataSet> m_dataset;
    QList<QMetaObject::Connection> m_connections;
    QToolButton *m_first;
    QToolButton *m_prior;
    QToolButton *m_next;
    QToolButton *m_last;
};
