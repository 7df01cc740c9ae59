#pragma once
// A check box bound to one field: checked stores "True", cleared "False"
// (or the values given). It shows checked only for exactly the checked value.

#include <QCheckBox>

class ClientDataSet;
class FieldLink;

class DBCheckBox : public QCheckBox
{
    Q_OBJECT

public:
    explicit DBCheckBox(const QString &text = QString(), QWidget *parent = nullptr);

    void setDataField(ClientDataSet *dataset, const QString &field);
    ClientDataSet *dataset() const;
    QString dataField() const;

    void setValueChecked(const QString &value);
    void setValueUnchecked(const QString &value);
    QString valueChecked() const { return m_checked; }
    QString valueUnchecked() const { return m_unchecked; }

private:
    void showField();
    void userClicked(bool checked);

    FieldLink *m_link;
    QString m_checked = QStringLiteral("True");
    QString m_unchecked = QStringLiteral("False");
};
