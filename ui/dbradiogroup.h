#pragma once
// A group of radio buttons bound to one field. Choosing an item stores its
// value, or its caption when no values are given; a field value that is none
// of them leaves every button cleared.

#include <QGroupBox>

class ClientDataSet;
class FieldLink;
class QButtonGroup;
class QGridLayout;
class QRadioButton;

class DBRadioGroup : public QGroupBox
{
    Q_OBJECT

public:
    explicit DBRadioGroup(const QString &title = QString(), QWidget *parent = nullptr);

    void setDataField(ClientDataSet *dataset, const QString &field);
    ClientDataSet *dataset() const;
    QString dataField() const;

    void setItems(const QStringList &items);
    QStringList items() const { return m_items; }
    void setValues(const QStringList &values);
    void setColumns(int columns);
    // The chosen item, -1 when none.
    int itemIndex() const;
    QRadioButton *button(int index) const;

signals:
    void changed();

private:
    void rebuild();
    void showField();
    void userChose(int index);
    QString valueOf(int index) const;

    FieldLink *m_link;
    QButtonGroup *m_group;
    QGridLayout *m_layout;
    QStringList m_items;
    QStringList m_values;
    int m_columns = 1;
};
