/*
 * Sets up a register window: an include/delete button row over an editable grid bound to one
 * dataset and table. The window calls build and then open. setRequiredFields installs a beforePost
 * hook that refuses rows with empty required values and gives a new ID. A row appended in the grid
 * is stored once the user moves to another column with every required value filled:
 * storeAppendedRow gives the ID and apply sends pending updates, showing the first error. The
 * include button's caption doubles as an include/save toggle, read by includeShown.
 */
#include "ui/gridregister.h"

#include "data/clientdataset.h"
#include "data/dmconexao.h"
#include "data/sharedops.h"
#include "ui/dbgrid.h"
#include "ui/dialogs.h"
#include "ui/windowsetup.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QMenuBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// includeShown compares the button caption with this text.
const QString Include = QStringLiteral("INCLUIR");
const QString Save = QStringLiteral("GRAVAR");
const QString Id = QStringLiteral("ID");

} // namespace

// Parented to the window, so it is destroyed with it; the connection and dataset are held by
// reference and must outlive it.
GridRegister::GridRegister(QDialog *window, Connection &connection, ClientDataSet &dataset,
                           const QString &table)
    : QObject(window), m_window(window), m_conexao(connection), m_dataset(dataset), m_table(table)
{
}

void GridRegister::build(const QList<DBGridColumn> &columns,
                         const QList<QPushButton *> &extraButtons)
{
    // Two entries kept from an older layout; they do nothing and never show.
    m_menu = new QMenuBar(m_window);
    m_menu->setObjectName(QStringLiteral("MainMenu1"));
    m_menu->addAction(QStringLiteral("Relatórios"))->setVisible(false);
    m_menu->addAction(QStringLiteral("Comissão"))->setVisible(false);
    m_menu->setVisible(false);

    m_grid = new DBGrid(m_window);
    m_grid->setObjectName(QStringLiteral("DBGrid1"));
    m_grid->setDataSet(&m_dataset);
    DBGridColumn id = DBGridColumn::text(Id, QString(), 50);
    id.readOnly = true; // the key is given by the window, never typed
    // The read-only ID column always comes first, ahead of the caller's columns.
    m_grid->setColumns(QList<DBGridColumn>{id} + columns);
    m_grid->setAllowInsert(true);

    m_include = new QPushButton(Include, m_window);
    m_include->setObjectName(QStringLiteral("Button1"));
    m_include->setAutoDefault(false);
    m_delete = new QPushButton(QStringLiteral("APAGAR"), m_window);
    m_delete->setObjectName(QStringLiteral("Button2"));
    m_delete->setAutoDefault(false);

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(m_include);
    buttons->addWidget(m_delete);
    for (QPushButton *button : extraButtons) {
        buttons->addWidget(button);
    }
    buttons->addStretch();
    auto *layout = new QVBoxLayout(m_window);
    layout->setMenuBar(m_menu);
    layout->addLayout(buttons);
    layout->addWidget(m_grid);

    connect(m_grid->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex &current, const QModelIndex &previous) {
                // Only the user's move to another column, not the grid
                // placing itself on a row it was given.
                if (!m_storing && previous.isValid() && current.isValid() &&
                    current.column() != previous.column()) {
                    // Tries to store the row whenever the user moves to another column;
                    // storeAppendedRow itself decides whether the row is ready.
                    storeAppendedRow();
                }
            });
}

void GridRegister::setRequiredFields(const QStringList &fields)
{
    m_required = fields;
    // Replaces any earlier hook. The hook throws DbError with the message when a required value is
    // empty; otherwise it gives an ID before posting.
    m_dataset.beforePost = [this](ClientDataSet &) {
        const QString missing = missingFields();
        if (!missing.isEmpty()) {
            throw DbError(missing);
        }
        giveIdIfMissing();
    };
}

QString GridRegister::missingFields() const
{
    // Only rows being edited or inserted are checked; browsing gives no message.
    if (!isEditing()) {
        return QString();
    }
    QStringList missing;
    for (const QString &field : m_required) {
        const QVariant value = m_dataset.value(field);
        // A value made only of spaces counts as missing.
        if (value.isNull() || value.toString().trimmed().isEmpty()) {
            missing << field;
        }
    }
    if (missing.isEmpty()) {
        return QString();
    }
    // With NOME, CIDADE and UF missing, this gives "Informe NOME, CIDADE e UF."; with only NOME
    // missing, "Informe NOME.".
    const QString last = missing.takeLast();
    return QStringLiteral("Informe %1.")
        .arg(missing.isEmpty() ? last : missing.join(QStringLiteral(", ")) + " e " + last);
}

// True only in Insert state with every field null or empty text; a field holding spaces counts as
// touched.
bool GridRegister::isUntouchedInsert() const
{
    if (m_dataset.state() != ClientDataSet::State::Insert) {
        return false;
    }
    for (const FieldInfo &field : m_dataset.fields()) {
        const QVariant value = m_dataset.value(field.name);
        if (!value.isNull() && !value.toString().isEmpty()) {
            return false;
        }
    }
    return true;
}

void GridRegister::open()
{
    // The window colour is applied even when opening fails.
    ApplyWindowColour(m_window);
    try {
        // Opens only an inactive dataset, so rows already loaded are kept.
        if (!m_dataset.isActive()) {
            m_dataset.open();
        }
    } catch (const DbError &error) {
        Dialogs().error(error.message());
    }
}

bool GridRegister::includeShown() const
{
    return m_include->text() == Include;
}

void GridRegister::showInclude()
{
    m_include->setText(Include);
}

void GridRegister::showSave()
{
    m_include->setText(Save);
}

bool GridRegister::isEditing() const
{
    return m_dataset.state() == ClientDataSet::State::Edit ||
           m_dataset.state() == ClientDataSet::State::Insert;
}

void GridRegister::giveIdIfMissing()
{
    // Only a null ID gets a new one from NextId, so an ID already set is kept.
    if (m_dataset.value(Id).isNull()) {
        m_dataset.setValue(Id, NextId(m_conexao, m_table));
    }
}

bool GridRegister::apply()
{
    const ApplyResult result = m_dataset.applyUpdates(ClientDataSet::ErrorsTolerated);
    if (!result.ok()) {
        // Only the first error is shown, whatever the number of failed rows.
        Dialogs().error(result.firstError);
    }
    return result.ok();
}

void GridRegister::focusColumn(const QString &field)
{
    const int column = m_grid->columnOf(field);
    const int row = m_dataset.recNo();
    // Nothing happens when the field is not a grid column or there is no current row.
    if (column >= 0 && row >= 0) {
        m_grid->setCurrentIndex(m_grid->model()->index(row, column));
        m_grid->setFocus();
    }
}

void GridRegister::deleteCurrent()
{
    // Nothing happens on an inactive or empty dataset.
    if (!m_dataset.isActive() || m_dataset.isEmpty()) {
        return;
    }
    try {
        m_dataset.deleteRecord();
        // The deletion is sent at once; apply shows its own errors, and a DbError from
        // deleteRecord is shown here.
        apply();
    } catch (const DbError &error) {
        Dialogs().error(error.message());
    }
}

void GridRegister::storeAppendedRow()
{
    // A row still missing a required column waits for it.
    if (m_dataset.state() != ClientDataSet::State::Insert || !missingFields().isEmpty()) {
        return;
    }
    try {
        // The ID is given here as well as in beforePost, so the row gets one even when
        // setRequiredFields was never called and no hook is installed.
        giveIdIfMissing();
        apply();
    } catch (const DbError &error) {
        Dialogs().error(error.message());
    }
}
