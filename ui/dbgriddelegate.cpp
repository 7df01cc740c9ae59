/*
 * Chooses each cell's editor from the column: a combo box that proposes the pick list but takes
 * any typed text, or the standard editor, which for number columns gets a number format and the
 * column's title. setModelData and the Enter filter both stop a line edit whose text cannot be
 * read as that number, tell the user, and keep the cell's old value. Formats come from the column
 * when given, else from the type of the dataset field the column shows.
 */
#include "ui/dbgriddelegate.h"

#include "ui/datasetmodel.h"
#include "ui/dialogs.h"
#include "ui/numberinput.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>

namespace {

QStringList pickListOf(const QModelIndex &index)
{
    // A model that is not a DataSetModel gets no pick list, so its cells get the standard editor.
    const auto *model = qobject_cast<const DataSetModel *>(index.model());
    return model ? model->column(index.column()).pickList : QStringList();
}

std::optional<NumberFormat> numberFormatOf(const QModelIndex &index)
{
    const auto *model = qobject_cast<const DataSetModel *>(index.model());
    if (!model) {
        return std::nullopt;
    }
    const DBGridColumn &column = model->column(index.column());
    // A format given to the column wins over the one derived from the field's type.
    if (column.number) {
        return column.number;
    }
    // A column with no field name, or naming a field the dataset lacks, has no number format.
    const int field = model->dataset() && !column.field.isEmpty()
                          ? model->dataset()->fieldIndex(column.field)
                          : -1;
    return field < 0 ? std::nullopt
                     : NumberFormatForType(model->dataset()->fields().at(field).type);
}

QString columnTitle(const QModelIndex &index)
{
    return index.model()->headerData(index.column(), Qt::Horizontal, Qt::DisplayRole).toString();
}

// The refusal of a cell left with what its column cannot hold; false when
// the text reads.
bool refuseUnreadable(QLineEdit *line, const QString &title)
{
    // An editor without a number format, or whose text reads, is let through.
    const std::optional<NumberFormat> format = NumberFormatOf(line);
    if (!format || ReadNumber(*format, line->text()).status != NumberReading::Status::Unreadable) {
        return false;
    }
    Dialogs().information(NumberRefusal(title, line->text(), *format));
    return true;
}

} // namespace

QWidget *DBGridDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                                      const QModelIndex &index) const
{
    const QStringList items = pickListOf(index);
    if (items.isEmpty()) {
        QWidget *editor = QStyledItemDelegate::createEditor(parent, option, index);
        if (auto *line = qobject_cast<QLineEdit *>(editor)) {
            line->setFrame(false);
            if (const std::optional<NumberFormat> format = numberFormatOf(index)) {
                SetNumberFormat(line, *format);
                // Kept on the editor because eventFilter sees only the widget, not the index.
                line->setProperty("columnTitle", columnTitle(index));
            }
        }
        return editor;
    }
    auto *combo = new QComboBox(parent);
    combo->setObjectName(QStringLiteral("pickList"));
    // Typing is allowed, as in the old grids: the list only proposes.
    combo->setEditable(true);
    combo->setInsertPolicy(QComboBox::NoInsert);
    combo->addItems(items);
    return combo;
}

void DBGridDelegate::setEditorData(QWidget *editor, const QModelIndex &index) const
{
    if (auto *combo = qobject_cast<QComboBox *>(editor)) {
        const QString text = index.data(Qt::EditRole).toString();
        // Text not in the list gives index -1, and the edit text still shows the stored value.
        combo->setCurrentIndex(combo->findText(text));
        combo->setEditText(text);
        return;
    }
    QStyledItemDelegate::setEditorData(editor, index);
}

void DBGridDelegate::setModelData(QWidget *editor, QAbstractItemModel *model,
                                  const QModelIndex &index) const
{
    if (auto *combo = qobject_cast<QComboBox *>(editor)) {
        // currentText carries typed text too, so a value outside the list is stored as typed.
        model->setData(index, combo->currentText(), Qt::EditRole);
        return;
    }
    if (auto *line = qobject_cast<QLineEdit *>(editor)) {
        // Left with half a number: the cell keeps what it had.
        if (refuseUnreadable(line, columnTitle(index))) {
            return;
        }
    }
    QStyledItemDelegate::setModelData(editor, model, index);
}

bool DBGridDelegate::eventFilter(QObject *editor, QEvent *event)
{
    // Enter on half a number asks again instead of doing nothing.
    auto *line = qobject_cast<QLineEdit *>(editor);
    if (line && NumberFormatOf(line) && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            QString text = line->text();
            // The validator's fixup runs first, so text it can complete is judged completed.
            line->validator()->fixup(text);
            line->setText(text);
            if (refuseUnreadable(line, line->property("columnTitle").toString())) {
                line->selectAll();
                // Eating the key keeps the editor open, with its text selected for retyping.
                return true;
            }
        }
    }
    return QStyledItemDelegate::eventFilter(editor, event);
}
