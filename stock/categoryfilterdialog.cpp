/*
 * Fills a combo box with the categories from the shared CDScadCatEst dataset. On Filtrar, it
 * filters the shared CDSestoque dataset to the chosen category. All setup runs in the constructor.
 * A database error there is shown, and the dialog still opens.
 */
#include "stock/categoryfilterdialog.h"

#include "data/datasetops.h"
#include "data/dmconexao.h"
#include "ui/actionguard.h"
#include "ui/datasetfill.h"
#include "ui/dialogs.h"
#include "ui/windowsetup.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QPushButton>

TfrmFiltraCategoriaEst::TfrmFiltraCategoriaEst(QWidget *parent)
    : QDialog(parent), m_comboBox1(new QComboBox(this)),
      m_button1(new QPushButton(QStringLiteral("Filtrar"), this))
{
    setObjectName(QStringLiteral("frmFiltraCategoriaEst"));
    setWindowTitle(QStringLiteral("Filtrar por Categoria"));
    m_comboBox1->setObjectName(QStringLiteral("ComboBox1"));
    m_comboBox1->setMinimumWidth(220);
    m_button1->setObjectName(QStringLiteral("Button1"));
    auto *layout = new QHBoxLayout(this);
    layout->addWidget(m_comboBox1, 1);
    layout->addWidget(m_button1);
    connect(m_button1, &QPushButton::clicked, this,
            Guarded(this, &TfrmFiltraCategoriaEst::Button1Click));

    CentreWindow(this);
    ApplyWindowColour(this);
    try {
        ClientDataSet &categories = SharedDataSet(QStringLiteral("CDScadCatEst"));
        categories.open();
        // Each item shows CATEGORIA and carries ID, but the filter below uses only the shown text.
        FillComboBox(categories, QStringLiteral("CATEGORIA"), QStringLiteral("ID"), m_comboBox1);
    } catch (const DbError &error) {
        Dialogs().error(error.message());
    }
}

TfrmFiltraCategoriaEst::~TfrmFiltraCategoriaEst() = default;

void TfrmFiltraCategoriaEst::Button1Click()
{
    try {
        // Stock rows are matched on the category name, not its ID. Each click replaces the
        // previous filter on the shared dataset.
        ApplyFilter(SharedDataSet(QStringLiteral("CDSestoque")),
                    QStringLiteral("CATEGORIA=") + FilterLiteral(m_comboBox1->currentText()));
    } catch (const DbError &error) {
        Dialogs().error(error.message());
    }
}
