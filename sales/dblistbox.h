#pragma once
// A list of fixed items bound to one text field: choosing an item stores its
// text; a field value that is none of them leaves no item chosen.

#include <QListWidget>

class ClientDataSet;
class FieldLink;

class DBListBox : public QListWidget
{
    Q_OBJECT

public:
    explicit DBListBox(QWidget *parent = nullptr);

    void setDataField(ClientDataSet *dataset, const QString &field);
    void setItems(const QStringList &items);

private:
    void showField();
    void userChose(QListWidgetItem *item);

    FieldLink *m_link;
    bool m_showing = false;
};
