/*
 * Keeps the table view and a ClientDataSet on the same current row in both directions:
 * datasetMoved follows the dataset's currentChanged signal into the view, and the currentChanged
 * override moves the dataset when the user picks another row. m_syncing is set while either
 * direction runs, so the move it causes on the other side does not come back as a second move. The
 * key handler and closeEditor turn keys into dataset calls (append, cancel, post) or into signals
 * for the window. A DbError from the dataset is shown in a dialog and not passed on to the caller.
 */
#include "ui/dbgrid.h"

#include "data/clientdataset.h"
#include "ui/csvexport.h"
#include "ui/dbgriddelegate.h"
#include "ui/dialogs.h"

#include <QAction>
#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QProgressDialog>
#include <QRegularExpression>

namespace {

// An appended row nothing was typed into is dropped, not stored, when the
// user leaves it.
bool isUntouchedInsert(const ClientDataSet &dataset)
{
    // Only a row in Insert state can count as untouched; an existing row being edited is never
    // dropped here.
    if (dataset.state() != ClientDataSet::State::Insert) {
        return false;
    }
    // Every field must be null or empty text; a numeric 0 reads as "0" and counts as typed.
    for (const FieldInfo &field : dataset.fields()) {
        const QVariant value = dataset.value(field.name);
        if (!value.isNull() && !value.toString().isEmpty()) {
            return false;
        }
    }
    return true;
}

} // namespace

DBGrid::DBGrid(QWidget *parent) : QTableView(parent), m_model(new DataSetModel(this))
{
    // Any key, the edit key or a double click opens a cell editor; the delegate picks which
    // editor.
    setModel(m_model);
    setItemDelegate(new DBGridDelegate(this));
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::AnyKeyPressed | QAbstractItemView::EditKeyPressed |
                    QAbstractItemView::DoubleClicked);
    verticalHeader()->setVisible(false);
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    setWordWrap(false);
    // Widths set in the columns are applied again after each model reset.
    connect(m_model, &QAbstractItemModel::modelReset, this, &DBGrid::applyWidths);

    m_exportAction = new QAction(QStringLiteral("Exportar para planilha (CSV)..."), this);
    m_exportAction->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_E));
    // The shortcut fires only while the grid itself has focus; keyPressEvent handles the same keys
    // otherwise.
    m_exportAction->setShortcutContext(Qt::WidgetShortcut);
    connect(m_exportAction, &QAction::triggered, this, &DBGrid::exportToSpreadsheet);
    addAction(m_exportAction);
    // Actions added to the widget make up its context menu, so the export entry shows on right
    // click.
    setContextMenuPolicy(Qt::ActionsContextMenu);
}

void DBGrid::exportToSpreadsheet()
{
    // The window's title names the file; characters no file name takes go.
    QString suggested = window() ? window()->windowTitle() : QString();
    suggested.remove(QRegularExpression(QStringLiteral("[\\\\/:*?\"<>|]")));
    suggested = suggested.trimmed();
    if (suggested.isEmpty()) {
        // Fallback for a window with no title, or one made only of removed characters.
        suggested = QStringLiteral("lista");
    }
    QString path = Dialogs().saveFile(QStringLiteral("Exportar para planilha"),
                                      QStringLiteral("Planilha (CSV)|*.csv"),
                                      suggested + QStringLiteral(".csv"));
    // An empty path returns without writing anything.
    if (path.isEmpty()) {
        return;
    }
    // The check ignores case, so "dados.CSV" is kept as typed and "dados" becomes "dados.csv".
    if (!path.endsWith(QStringLiteral(".csv"), Qt::CaseInsensitive)) {
        path += QStringLiteral(".csv");
    }
    // A range of 0 to 0 makes the dialog a busy indicator; with the 500 ms minimum duration a
    // short export never shows it.
    QProgressDialog progress(QStringLiteral("Exportando..."), QStringLiteral("Cancelar"), 0, 0,
                             this);
    progress.setWindowTitle(QStringLiteral("Exportar para planilha"));
    progress.setWindowModality(Qt::WindowModal);
    progress.setMinimumDuration(500);
    // The callback gets the rows written so far; processEvents lets the dialog repaint and take
    // the Cancel click, and the callback returns false once Cancel was pressed.
    const CsvExportResult result = ExportGridToCsv(*this, path, [&progress](qint64 rows) {
        progress.setLabelText(QStringLiteral("Exportando... %L1 linhas").arg(rows));
        QApplication::processEvents();
        return !progress.wasCanceled();
    });
    // Closes the progress dialog before any warning appears over it.
    progress.reset();
    // Any status other than Failed shows nothing.
    if (result.status == CsvExportResult::Status::Failed) {
        Dialogs().warning(QStringLiteral("Exportar para planilha"), result.error);
    }
}

void DBGrid::setDataSet(ClientDataSet *dataset)
{
    // The old dataset's moves no longer steer this grid; with no earlier connection this does
    // nothing.
    disconnect(m_currentConnection);
    m_model->setDataSet(dataset);
    if (dataset) {
        m_currentConnection =
            connect(dataset, &ClientDataSet::currentChanged, this, &DBGrid::datasetMoved);
        // Puts the view's current cell on the new dataset's row at once.
        datasetMoved(dataset->recNo());
    }
}

ClientDataSet *DBGrid::dataset() const
{
    return m_model->dataset();
}

void DBGrid::setColumns(const QList<DBGridColumn> &columns)
{
    m_model->setColumns(columns);
    // New columns can leave the view without a current cell, so it is put back on the dataset's
    // row.
    if (ClientDataSet *rows = dataset()) {
        datasetMoved(rows->recNo());
    }
}

void DBGrid::applyWidths()
{
    for (int i = 0; i < m_model->columns().size(); ++i) {
        const int width = m_model->column(i).width;
        // A width of 0 or less keeps the header's own size for that column.
        if (width > 0) {
            horizontalHeader()->resizeSection(i, width);
        }
    }
}

void DBGrid::setPickList(const QString &field, const QStringList &items)
{
    const int column = columnOf(field);
    if (column < 0) {
        throw DbError(QStringLiteral("Campo %1 inexistente na grade").arg(field));
    }
    m_model->setPickList(column, items);
}

int DBGrid::columnOf(const QString &field) const
{
    return m_model->columnOf(field);
}

void DBGrid::setReadOnly(bool readOnly)
{
    m_model->setReadOnly(readOnly);
}

bool DBGrid::isReadOnly() const
{
    return m_model->isReadOnly();
}

void DBGrid::setRowSelect(bool rowSelect)
{
    setSelectionBehavior(rowSelect ? QAbstractItemView::SelectRows
                                   : QAbstractItemView::SelectItems);
}

void DBGrid::setRowBackground(std::function<QColor(int)> colour)
{
    m_model->setRowBackground(std::move(colour));
    // Repaints so the new colours show without waiting for a data change.
    viewport()->update();
}

void DBGrid::setRowForeground(std::function<QColor(int)> colour)
{
    m_model->setRowForeground(std::move(colour));
    viewport()->update();
}

bool DBGrid::editing() const
{
    const ClientDataSet *rows = dataset();
    // No dataset counts as not editing.
    return rows && (rows->state() == ClientDataSet::State::Edit ||
                    rows->state() == ClientDataSet::State::Insert);
}

void DBGrid::datasetMoved(int row)
{
    // Moving the view below calls currentChanged, which would otherwise try to move the dataset
    // back.
    if (m_syncing) {
        return;
    }
    m_syncing = true;
    // A row outside the model, such as -1 for an empty dataset, leaves the grid with no current
    // cell.
    if (row < 0 || row >= m_model->rowCount()) {
        selectionModel()->clearCurrentIndex();
    } else {
        // A reload resets the view's current cell; the column stays where
        // the user had it.
        const int column = currentIndex().isValid() ? currentIndex().column() : m_lastColumn;
        // qMin keeps the column inside the model: last column 7 with 5 columns shown lands on
        // column 4.
        setCurrentIndex(m_model->index(row, qMin(column, m_model->columnCount() - 1)));
    }
    m_syncing = false;
}

void DBGrid::currentChanged(const QModelIndex &current, const QModelIndex &previous)
{
    QTableView::currentChanged(current, previous);
    if (current.isValid()) {
        // Kept so that datasetMoved can bring the user back to this column after the view lost its
        // current cell.
        m_lastColumn = current.column();
    }
    // While the dataset changes its rows, it sets its own current row after.
    ClientDataSet *rows = dataset();
    // A move within the same row, or one made by the dataset itself or while the model changes
    // rows, leaves the dataset alone.
    if (m_syncing || m_model->isChanging() || !rows || !rows->isActive() || !current.isValid() ||
        current.row() == rows->recNo()) {
        return;
    }
    m_syncing = true;
    try {
        int target = current.row();
        // Cancelling the empty appended row removes it, so rows after it move up one: appended at
        // 3, clicked 5, the move goes to 4.
        if (isUntouchedInsert(*rows)) {
            const int dropped = rows->recNo();
            rows->cancel();
            if (target > dropped) {
                --target;
            }
        }
        // A DbError from the move is shown, and the grid is then put back on whatever row the
        // dataset stands.
        rows->moveTo(target);
    } catch (const DbError &error) {
        Dialogs().error(error.message());
    }
    m_syncing = false;
    // The grid stands where the dataset stands, also when it could not move.
    if (rows->recNo() != currentIndex().row()) {
        datasetMoved(rows->recNo());
    }
}

void DBGrid::closeEditor(QWidget *editor, QAbstractItemDelegate::EndEditHint hint)
{
    // Enter in an editor commits with SubmitModelCache; focus changes and
    // Esc come with other hints.
    const bool enter = hint == QAbstractItemDelegate::SubmitModelCache;
    // The base class would call the model's submit for SubmitModelCache; passing NoHint leaves
    // moving and posting to enterAction.
    QTableView::closeEditor(editor, enter ? QAbstractItemDelegate::NoHint : hint);
    if (enter) {
        enterAction();
    }
}

void DBGrid::enterAction()
{
    ClientDataSet *rows = dataset();
    const QModelIndex current = currentIndex();
    if (!isReadOnly() && rows && current.isValid()) {
        // Hidden columns are skipped: from column 2 with 3 and 4 hidden and 6 columns, Enter goes
        // to 5; with 3 to 5 hidden it posts.
        int next = current.column() + 1;
        while (next < m_model->columnCount() && isColumnHidden(next)) {
            ++next;
        }
        if (next < m_model->columnCount()) {
            setCurrentIndex(m_model->index(current.row(), next));
        } else {
            try {
                rows->post();
            } catch (const DbError &error) {
                Dialogs().error(error.message());
            }
        }
    }
    // Emitted for every Enter, also on a read-only grid or with no dataset.
    emit enterPressed();
}

void DBGrid::appendRow()
{
    ClientDataSet *rows = dataset();
    // Does nothing without an open dataset, on a read-only grid or when inserting is not allowed.
    if (!rows || !rows->isActive() || isReadOnly() || !m_allowInsert) {
        return;
    }
    try {
        rows->append();
    } catch (const DbError &error) {
        Dialogs().error(error.message());
    }
}

void DBGrid::keyPressEvent(QKeyEvent *event)
{
    ClientDataSet *rows = dataset();
    // The keypad flag is dropped so Enter, Insert and Delete on the numeric keypad compare like
    // the main keys.
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (state() != QAbstractItemView::EditingState) {
            enterAction();
            return;
        }
        break;
    case Qt::Key_Escape:
        // With an editor open, Esc reaches the editor instead; editing() is only true with a
        // dataset, so rows is not null here.
        if (state() != QAbstractItemView::EditingState && editing()) {
            rows->cancel();
            return;
        }
        event->ignore(); // the window closes on Esc
        return;
    case Qt::Key_Insert:
        if (modifiers == Qt::NoModifier && m_allowInsert) {
            appendRow();
            return;
        }
        break;
    case Qt::Key_Delete:
        if (modifiers == Qt::ControlModifier) {
            // A negative recNo means no current row, and the key is then swallowed without asking.
            if (m_allowDelete && rows && rows->recNo() >= 0) {
                emit deleteRequested();
            }
            return;
        }
        break;
    case Qt::Key_E:
        // Reaches here when the shortcut did not, as when keys are sent
        // to the grid without its window being active.
        if (modifiers == (Qt::ControlModifier | Qt::ShiftModifier)) {
            exportToSpreadsheet();
            return;
        }
        break;
    case Qt::Key_Down:
        // Appends only when every row has been fetched, so the end of a partly loaded list is not
        // taken for the last row, and not while a row is already being inserted, so a second Down
        // adds no second row.
        if (modifiers == Qt::NoModifier && m_allowInsert && rows && !rows->canFetchMore() &&
            currentIndex().row() == m_model->rowCount() - 1 &&
            rows->state() != ClientDataSet::State::Insert) {
            appendRow();
            return;
        }
        break;
    default:
        break;
    }
    QTableView::keyPressEvent(event);
}
