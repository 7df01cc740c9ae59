#pragma once
// A read-only label showing one field of the current row.

#include <QLabel>

class ClientDataSet;
class FieldLink;

class DBText : public QLabel
{
    Q_OBJECT

public:
    explicit DBText(QWidget *parent = nullptr);

    void setDataField(ClientDataSet *dataset, const QString &field);
    ClientDataSet *dataset() const;
    QString dataField() const;

private:
    void showField();

    FieldLink *m_link;
};
