#pragma once
// An edit box bound to one field of a client dataset.

#include "ui/editmask.h"
#include "ui/numberinput.h"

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

    // What a number or money box holds. An INTEGER field gets whole numbers
    // without being told; a text field that holds money must be told.
    void setNumberFormat(const NumberFormat &format);
    std::optional<NumberFormat> numberFormat() const { return m_number; }
    // How refusals name the box; the field's name unless given.
    void setFieldTitle(const QString &title) { m_fieldTitle = title; }
    QString fieldTitle() const;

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
    void applyNumberFormat(const std::optional<NumberFormat> &format);
    bool numberTyped() const;

    FieldLink *m_link;
    QString m_editMask;
    EditMask m_mask;
    std::optional<NumberFormat> m_number;
    bool m_numberGiven = false;
    QString m_fieldTitle;
    bool m_readOnly = false;
    bool m_pending = false; // typed text the field did not take yet
    bool m_typing = false;  // keys went in since the field was last shown
    QVariant m_before;      // the field's value before those keys
};
