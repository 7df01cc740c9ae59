#pragma once
// The About box: version and the maker's contact.

#include <QDialog>

class TfrmSobre : public QDialog
{
    Q_OBJECT

public:
    explicit TfrmSobre(QWidget *parent = nullptr);
};
