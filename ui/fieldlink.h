#pragma once
// The link between a data-bound control and one field of a client dataset:
// it tells the control when to show the current row again and writes the
// control's value back, putting the dataset into edit first.

#include "data/clientdataset.h"

#include <QObject>
#include <QPointer>

#include <functional>

class FieldLink : public QObject
{
    Q_OBJECT

public:
    // refresh is called whenever the control must show the field again.
    FieldLink(QObject *control, std::function<void()> refresh);

    void bind(ClientDataSet *dataset, const QString &field);
    ClientDataSet *dataset() const { return m_dataset; }
    QString field() const { return m_field; }
    // The field's definition; a default one while unbound or unknown.
    FieldInfo fieldInfo() const;

    // Active, with the field; the control may be typed into.
    bool canModify() const;
    // The field of the current row; null without one.
    QVariant value() const;
    QString text() const;

    // Edit (or, on an empty dataset, append) and set the value. A value the
    // field refuses is shown as an error, or given back through error and
    // left unwritten.
    bool write(const QVariant &value, QString *error = nullptr);
    // True while write() runs: the control keeps what the user typed.
    bool isWriting() const { return m_writing; }

private:
    void connectDataset();
    void rowChanged(int row);

    std::function<void()> m_refresh;
    QPointer<ClientDataSet> m_dataset;
    QString m_field;
    QList<QMetaObject::Connection> m_connections;
    bool m_writing = false;
};

// How a field's value reads in a control: dates day/month/year, numbers with
// a decimal comma, null as empty text.
QString FieldDisplayText(const QVariant &value);
