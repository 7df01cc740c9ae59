#include "ui/dbedit.h"

#include "ui/dialogs.h"
#include "ui/fieldlink.h"

DBEdit::DBEdit(QWidget *parent)
    : QLineEdit(parent), m_link(new FieldLink(this, [this] { showField(); }))
{
    connect(this, &QLineEdit::textEdited, this, &DBEdit::userEdited);
    connect(this, &QLineEdit::editingFinished, this, &DBEdit::finishEditing);
    updateReadOnly();
}

DBEdit::DBEdit(ClientDataSet *dataset, const QString &field, QWidget *parent) : DBEdit(parent)
{
    setDataField(dataset, field);
}

void DBEdit::setDataField(ClientDataSet *dataset, const QString &field)
{
    m_link->bind(dataset, field);
}

ClientDataSet *DBEdit::dataset() const
{
    return m_link->dataset();
}

QString DBEdit::dataField() const
{
    return m_link->field();
}

void DBEdit::setEditMask(const QString &mask)
{
    m_editMask = mask;
    m_mask = mask.isEmpty() ? EditMask() : ConvertEditMask(mask);
    setInputMask(m_mask.inputMask);
    showField();
}

void DBEdit::setNumberFormat(const NumberFormat &format)
{
    m_numberGiven = true;
    applyNumberFormat(format);
}

void DBEdit::applyNumberFormat(const std::optional<NumberFormat> &format)
{
    if (format == m_number) {
        return;
    }
    m_number = format;
    const QValidator *previous = validator();
    if (format) {
        SetNumberFormat(this, *format);
    } else {
        setValidator(nullptr);
    }
    delete previous;
}

QString DBEdit::fieldTitle() const
{
    return m_fieldTitle.isEmpty() ? dataField() : m_fieldTitle;
}

bool DBEdit::numberTyped() const
{
    return !m_number || ReadNumber(*m_number, text()).status != NumberReading::Status::Unreadable;
}

void DBEdit::setReadOnly(bool readOnly)
{
    m_readOnly = readOnly;
    updateReadOnly();
}

void DBEdit::updateReadOnly()
{
    QLineEdit::setReadOnly(m_readOnly || !m_link->canModify());
}

void DBEdit::showField()
{
    m_pending = false;
    m_typing = false;
    updateReadOnly();
    const FieldInfo info = m_link->fieldInfo();
    const bool ownValidator = !validator() || qobject_cast<const NumberValidator *>(validator());
    if (!m_numberGiven && ownValidator && m_mask.inputMask.isEmpty()) {
        // A number column takes only what it can hold.
        applyNumberFormat(NumberFormatForType(info.type));
    }
    // Text longer than the column could not be stored: the box stops there.
    if (m_mask.inputMask.isEmpty()) {
        setMaxLength(info.type == QMetaType::QString && info.size > 0 ? info.size : 32767);
    }
    setText(FieldDisplayText(m_link->value()));
    setCursorPosition(0);
}

QString DBEdit::valueToStore() const
{
    if (m_mask.inputMask.isEmpty()) {
        return text();
    }
    const QString typed = MaskedInput(m_mask.inputMask, displayText());
    if (typed.isEmpty()) {
        return QString(); // an untouched mask is no value
    }
    return m_mask.saveLiterals ? text() : typed;
}

void DBEdit::userEdited()
{
    // Each key is written at once, so a post from anywhere sees it; a value
    // the field cannot take yet (half a date) waits for the box to be left.
    // Half a number ("1.2", "-") is not written either.
    if (!m_typing) {
        m_typing = true;
        m_before = m_link->value();
    }
    QString error;
    m_pending = !numberTyped() || !m_link->write(valueToStore(), &error);
}

void DBEdit::finishEditing()
{
    if (m_pending && m_link->canModify()) {
        m_pending = false;
        if (!numberTyped()) {
            // Never stored as something else: the field gets back what it had
            // before the keys, the user is told and types again.
            const QString typed = text();
            m_link->write(m_before);
            showField();
            Dialogs().information(NumberRefusal(fieldTitle(), typed, *m_number));
            setFocus();
            selectAll();
            return;
        }
        if (!m_link->write(valueToStore())) {
            setFocus();
        }
    }
}

void DBEdit::focusOutEvent(QFocusEvent *event)
{
    QLineEdit::focusOutEvent(event);
    // Also for a half-filled mask, which never reports finished editing.
    finishEditing();
}
