#pragma once
// A combo box bound to one field, storing the text shown. Editable by
// default; not editable it is a drop-down list of its items.

#include <QComboBox>

class ClientDataSet;
class FieldLink;

class DBComboBox : public QComboBox
{
    Q_OBJECT

public:
    explicit DBComboBox(QWidget *parent = nullptr);

    void setDataField(ClientDataSet *dataset, const QString &field);
    ClientDataSet *dataset() const;
    QString dataField() const;

    // Editable: the user types any text; not: a drop-down list of the items.
    void setEditable(bool editable);

private:
    void showField();
    void userTyped(const QString &text);
    void userPicked(int index);

    FieldLink *m_link;
    bool m_showing = false;
};
