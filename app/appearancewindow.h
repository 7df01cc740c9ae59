#pragma once
// Colours and pictures of the program: the window colour of every window,
// the main window's picture and the picture printed on documents.

#include <QDialog>

class QLineEdit;

class TfrmAparencia : public QDialog
{
    Q_OBJECT

public:
    explicit TfrmAparencia(QWidget *parent = nullptr);

    // The six swatches: what each stores in APARENCIA/COR.
    static const QStringList &SwatchColours();

    void SwatchClick(int swatch); // 1 to 6
    void SpeedButton1Click();
    void SpeedButton2Click();
    void Button1Click();

private:
    void setupUi();
    void FormCreate();

    QLineEdit *m_mainPicture;
    QLineEdit *m_reportPicture;
};
