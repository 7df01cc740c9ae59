/*
 * Read-only by choice or while the field cannot be modified; each change of the text is written to
 * the field.
 */
#pragma once
// A multi-line text box bound to one field.

#include <QPlainTextEdit>

class ClientDataSet;
class FieldLink;

class DBMemo : public QPlainTextEdit
{
    Q_OBJECT

public:
    explicit DBMemo(QWidget *parent = nullptr);

    void setDataField(ClientDataSet *dataset, const QString &field);
    ClientDataSet *dataset() const;
    QString dataField() const;

    void setReadOnly(bool readOnly);
    bool isReadOnly() const { return m_readOnly; }

private:
    void showField();
    void userChanged();

    FieldLink *m_link;
    bool m_readOnly = false;
    // Set while showField fills the box, so its textChanged is not written back.
    bool m_showing = false;
};
