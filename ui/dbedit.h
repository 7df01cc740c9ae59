#pragma once
// An edit box bound to one field of a client dataset.

#include "ui/editmask.h"

#include <QLineEdit>

class ClientDataSet;
class FieldLink;

class DBEdit : public QLineEdit
{
    Q_OBJECT

public:
    explicit DBEdit(QWidget *parent = nullptr);
    DBEdit(ClientDataSet *dataset, const QString &field, QWidget *parent = nullptr);

    void setDataField(ClientDataSet *dataset, const QString &field);
    ClientDataSet *dataset() const;
    QString dataField() const;

    // A mask as the windows declare it, "##/##/####" or "(##) ####-####;1;_";
    // an empty text removes it.
    void setEditMask(const QString &mask);
    QString editMask() const { return m_editMask; }

    // Read-only by choice; the box is also read-only while the dataset is closed.
    void setReadOnly(bool readOnly);
    bool isReadOnly() const { return m_readOnly; }

protected:
    void focusOutEvent(QFocusEvent *event) override;

private:
    void showField();
    QString valueToStore() const;
    void userEdited();
    void finishEditing();
    void updateReadOnly();

    FieldLink *m_link;
    QString m_editMask;
    EditMask m_mask;
    bool m_readOnly = false;
    bool m_pending = false; // typed text the field did not take yet
};
