/*
 * Maintains the colour rows of the product that is current in the shared CDSestoque dataset,
 * working in the shared CDScor dataset filtered to that product's ID. INSERIR, or Enter outside
 * the grid, checks the boxes, appends a row and applies it at once. ATUALIZAR applies grid edits,
 * and APAGAR deletes and applies the current row. After an insert or an update, setProductTotal
 * writes the SOMA_QTD aggregate into the product's QTD and leaves CDSestoque in Edit. For elastic
 * products, the captions and column titles are renamed, and leaving TAM fills the weight box from
 * the other two.
 */
#include "stock/colourdialog.h"

#include "data/datasetops.h"
#include "data/dmconexao.h"
#include "data/money.h"
#include "data/sharedops.h"
#include "stock/colourcopydialog.h"
#include "stock/stockdata.h"
#include "ui/actionguard.h"
#include "ui/dbgrid.h"
#include "ui/dbnavigator.h"
#include "ui/dialogs.h"
#include "ui/numberinput.h"
#include "ui/windowsetup.h"

#include <QFocusEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// An empty box is none; text that cannot be read is refused, never taken as 0.
std::optional<double> TypedNumber(QLineEdit *box, const QLabel *caption)
{
    if (box->text().trimmed().isEmpty()) {
        return 0.0;
    }
    // A nullopt makes Button1Click stop before NextId, so no row is appended; a blank box reads as
    // 0, so a blank QUANTIDADE gives QTD 0.
    return ReadNumberBox(box, caption->text());
}

} // namespace

// All three members are references into the single DMconexao instance, shared with the stock
// control window.
Tcor::Tcor(QWidget *parent)
    : QDialog(parent), m_conexao(DMconexao::current().conexao),
      m_products(DMconexao::current().dataset(QStringLiteral("CDSestoque"))),
      m_colours(DMconexao::current().dataset(QStringLiteral("CDScor")))
{
    setupUi();
    FormCreate();
}

Tcor::~Tcor() = default;

void Tcor::setupUi()
{
    setObjectName(QStringLiteral("cor"));
    setWindowTitle(QStringLiteral("Cores disponiveis"));
    auto *menu = new QMenuBar(this);
    menu->setObjectName(QStringLiteral("MainMenu1"));
    QAction *useColour =
        menu->addMenu(QStringLiteral("COR"))->addAction(QStringLiteral("Usar Cor"));
    useColour->setObjectName(QStringLiteral("UsarCor1"));
    useColour->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_U));
    // Adding the action to the dialog keeps its Ctrl+U shortcut working wherever the focus is in
    // the dialog, not only through the menu.
    addAction(useColour);
    connect(useColour, &QAction::triggered, this, Guarded(this, &Tcor::UsarCorClick));

    auto edit = [this](const QString &name) {
        auto *box = new QLineEdit(this);
        box->setObjectName(name);
        return box;
    };
    m_edit1 = edit(QStringLiteral("Edit1"));
    m_edit2 = edit(QStringLiteral("Edit2"));
    m_edit3 = edit(QStringLiteral("Edit3"));
    m_edit4 = edit(QStringLiteral("Edit4"));
    m_edit5 = edit(QStringLiteral("Edit5"));
    // Lets eventFilter see TAM losing focus, which is when Edit3Exit runs.
    m_edit3->installEventFilter(this);
    SetNumberFormat(m_edit4, NumberFormat::decimal(3));
    SetNumberFormat(m_edit5, NumberFormat::quantity());
    auto caption = [this](const QString &text, QLineEdit *buddy) {
        auto *label = new QLabel(text, this);
        label->setBuddy(buddy);
        return label;
    };
    m_caption1 = caption(QStringLiteral("COD. COR"), m_edit1);
    auto *caption2 = caption(QStringLiteral("COR"), m_edit2);
    m_caption3 = caption(QStringLiteral("TAM"), m_edit3);
    m_caption4 = caption(QStringLiteral("PESO"), m_edit4);
    m_caption5 = caption(QStringLiteral("QUANTIDADE"), m_edit5);
    auto *boxes = new QGridLayout;
    const QList<QPair<QLabel *, QLineEdit *>> pairs = {{m_caption1, m_edit1},
                                                       {caption2, m_edit2},
                                                       {m_caption3, m_edit3},
                                                       {m_caption4, m_edit4},
                                                       {m_caption5, m_edit5}};
    for (int i = 0; i < pairs.size(); ++i) {
        boxes->addWidget(pairs.at(i).first, 0, i);
        boxes->addWidget(pairs.at(i).second, 1, i);
    }
    // The colour name is what the user reads; the other boxes hold short
    // codes and numbers.
    for (int column = 0; column < pairs.size(); ++column) {
        // Column 1 is COR. With stretch 4 against 1 for each of the other four columns, it takes 4
        // of 8 parts, or half of the spare width.
        boxes->setColumnStretch(column, column == 1 ? 4 : 1);
    }
    // A minimum width of 24 'n' characters in the box's own font keeps room for a colour name when
    // the dialog is narrowed.
    m_edit2->setMinimumWidth(
        m_edit2->fontMetrics().horizontalAdvance(QString(24, QLatin1Char('n'))));

    m_button1 = new QPushButton(QStringLiteral("INSERIR"), this);
    m_button1->setObjectName(QStringLiteral("Button1"));
    m_button2 = new QPushButton(QStringLiteral("ATUALIZAR"), this);
    m_button2->setObjectName(QStringLiteral("Button2"));
    m_button3 = new QPushButton(QStringLiteral("APAGAR"), this);
    m_button3->setObjectName(QStringLiteral("Button3"));
    auto *buttons = new QHBoxLayout;
    for (QPushButton *button : {m_button1, m_button2, m_button3}) {
        button->setAutoDefault(false);
        buttons->addWidget(button);
    }

    m_dbGrid1 = new DBGrid(this);
    m_dbGrid1->setObjectName(QStringLiteral("DBGrid1"));
    m_dbGrid1->setDataSet(&m_colours);
    m_navigator = new DBNavigator(this);
    // Only the moving buttons are shown; adding, saving and deleting go through the three buttons
    // above.
    m_navigator->setVisibleButtons(
        {DBNavigator::First, DBNavigator::Prior, DBNavigator::Next, DBNavigator::Last});
    m_navigator->setObjectName(QStringLiteral("DBNavigator1"));
    m_navigator->setDataSet(&m_colours);

    auto *layout = new QVBoxLayout(this);
    layout->setMenuBar(menu);
    layout->addLayout(boxes);
    layout->addLayout(buttons);
    layout->addWidget(m_dbGrid1, 1);
    layout->addWidget(m_navigator, 0, Qt::AlignLeft);
    resize(640, 400);

    connect(m_button1, &QPushButton::clicked, this, Guarded(this, &Tcor::Button1Click));
    connect(m_button2, &QPushButton::clicked, this, Guarded(this, &Tcor::Button2Click));
    connect(m_button3, &QPushButton::clicked, this, Guarded(this, &Tcor::Button3Click));
    // Both signals feed updateInsertButton, which can only enable INSERIR. In this dialog, only
    // ATUALIZAR disables it again.
    connect(&m_colours, &ClientDataSet::stateChanged, this, &Tcor::updateInsertButton);
    connect(&m_colours, &ClientDataSet::currentChanged, this, &Tcor::updateInsertButton);
}

bool Tcor::isElastic() const
{
    // Reads the stock dataset's current row at each call, so the result follows that row rather
    // than the product fixed in FormCreate.
    return m_products.isActive() &&
           m_products.text(QStringLiteral("CATEGORIA")) == StockCategory::Elastic;
}

void Tcor::FormCreate()
{
    CentreWindow(this);
    ApplyWindowColour(this);
    // The product is fixed at opening. For product 42, the filter becomes "ID_PROD=" followed by
    // FilterLiteral of "42".
    m_product = m_products.isActive() ? m_products.value(QStringLiteral("ID")) : QVariant();
    ApplyFilter(m_colours, QStringLiteral("ID_PROD=") + FilterLiteral(m_product.toString()));
    // This is only a warning: a product that already has stock still opens the dialog with every
    // button working.
    if (m_products.isActive() && m_products.value(QStringLiteral("QTD")).toInt() > 0) {
        Dialogs().information(
            QStringLiteral("Esta não é a forma correta de atualizar seu estoque"));
    }
    const bool elastic = isElastic();
    // The weight title is QTD plus the product's unit, so UN MT gives "QTD MT". It stays "QTD KG"
    // when the unit is blank or the stock dataset is closed.
    QString weightTitle = QStringLiteral("QTD KG");
    const QString unit = m_products.isActive() ? m_products.text(QStringLiteral("UN")) : QString();
    if (!unit.isEmpty()) {
        weightTitle = QStringLiteral("QTD ") + unit;
    }
    QList<DBGridColumn> columns = {
        DBGridColumn::text(QStringLiteral("COD"), QStringLiteral("COD"), 70),
        DBGridColumn::text(QStringLiteral("COR"), QStringLiteral("COR"), 160),
        DBGridColumn::text(QStringLiteral("TAM"), QStringLiteral("TAM"), 30),
        DBGridColumn::text(QStringLiteral("QTD"), QStringLiteral("QTD"), 70),
        DBGridColumn::text(QStringLiteral("PESO"), weightTitle, 80),
    };
    // Elastic products reuse the same fields: COD holds the cone count, TAM the metres per cone
    // and PESO the total metres, as the titles and Edit3Exit show.
    if (elastic) {
        columns[0].title = QStringLiteral("CONES");
        columns[2].title = QStringLiteral("MT/CONE");
        columns[4].title = QStringLiteral("QTD. MT");
        columns[2].width = 60;
        columns[1].width = 100;
    }
    m_dbGrid1->setColumns(columns);
    m_caption1->setText(elastic ? QStringLiteral("CONES") : QStringLiteral("COD"));
    m_caption3->setText(elastic ? QStringLiteral("MT/CONE") : QStringLiteral("TAM"));
    m_caption5->setText(elastic ? QStringLiteral("QUANT CAIXA") : QStringLiteral("QUANTIDADE"));
    m_caption4->setText(elastic ? QStringLiteral("TOTAL METRO") : QStringLiteral("PESO"));
    m_edit1->setFocus();
}

void Tcor::setProductTotal()
{
    try {
        // Reloading first lets SOMA_QTD count the row that was just applied.
        m_colours.refresh();
        const QVariant total = m_colours.aggregate(QStringLiteral("SOMA_QTD"));
        // A product without colours keeps the stock it carries itself.
        if (total.isNull() || m_product.isNull() || !m_products.isActive()) {
            return;
        }
        // If the stock window has moved to another product, locate moves its cursor back to this
        // one. If this product cannot be found, the total is dropped.
        if (m_products.value(QStringLiteral("ID")) != m_product &&
            !m_products.locate(QStringLiteral("ID"), m_product)) {
            return;
        }
        // The product is put in Edit with the new value but is neither posted nor applied here.
        m_products.edit();
        // qRound gives the nearest whole number, so a sum of 12.5 becomes 13.
        m_products.setValue(QStringLiteral("QTD"), qRound(total.toDouble()));
    } catch (const DbError &error) {
        Dialogs().error(error.message());
    }
}

void Tcor::Button1Click()
{
    // Without a colour name, no row is added, but the product total is still recalculated below.
    if (m_edit2->text().isEmpty()) {
        Dialogs().information(QStringLiteral("Informe a COR"));
    } else {
        // The weight is read before the quantity, and the first box that cannot be read stops the
        // insert.
        const std::optional<double> weight = TypedNumber(m_edit4, m_caption4);
        if (!weight) {
            return;
        }
        const std::optional<double> pieces = TypedNumber(m_edit5, m_caption5);
        if (!pieces) {
            return;
        }
        try {
            // The ID is taken before append, so a failing NextId leaves no row. Once the row is
            // appended, a refused apply or a DbError cancels the updates, so the new row does not
            // stay pending.
            const int id = NextId(m_conexao, QStringLiteral("COR"));
            m_colours.append();
            m_colours.setValue(QStringLiteral("ID"), id);
            m_colours.setValue(QStringLiteral("ID_PROD"), m_product);
            m_colours.setValue(QStringLiteral("TAM"), m_edit3->text());
            m_colours.setValue(QStringLiteral("COD"), m_edit1->text());
            m_colours.setValue(QStringLiteral("COR"), m_edit2->text());
            // PESO is stored as formatted text and QTD as the nearest whole number, so 3.6 pieces
            // becomes 4.
            m_colours.setValue(QStringLiteral("PESO"), NumberText(*weight));
            m_colours.setValue(QStringLiteral("QTD"), qRound(*pieces));
            m_colours.setValue(QStringLiteral("SITUACAO"), QStringLiteral("estoque"));
            const ApplyResult result = m_colours.applyUpdates(ClientDataSet::NoErrorAllowed);
            if (!result.ok()) {
                m_colours.cancelUpdates();
                Dialogs().error(result.firstError);
                return;
            }
        } catch (const DbError &error) {
            m_colours.cancelUpdates();
            Dialogs().error(error.message());
            return;
        }
        // Only COR is cleared, so the code, size, weight and quantity carry over to the next
        // colour typed.
        m_edit2->clear();
        m_edit2->setFocus();
    }
    setProductTotal();
}

void Tcor::Button2Click()
{
    // With no rows there is nothing to apply, but INSERIR is still disabled and the total is still
    // recalculated.
    if (!m_colours.isEmpty()) {
        const ApplyResult result = m_colours.applyUpdates(ClientDataSet::NoErrorAllowed);
        if (!result.ok()) {
            Dialogs().error(result.firstError);
            return;
        }
    }
    // INSERIR stays off until updateInsertButton sees a row in Edit or Insert, or an inserted row
    // that has not been applied.
    m_button1->setEnabled(false);
    setProductTotal();
    Dialogs().information(QStringLiteral("Atualizado com sucesso!"));
}

void Tcor::Button3Click()
{
    if (m_colours.isEmpty()) {
        return;
    }
    // Deletes the grid's current row and applies the deletion at once; a refused delete is
    // cancelled.
    m_colours.deleteRecord();
    // The product's totals and the products shown follow in the apply.
    const ApplyResult result = m_colours.applyUpdates(ClientDataSet::NoErrorAllowed);
    if (!result.ok()) {
        m_colours.cancelUpdates();
        Dialogs().error(result.firstError);
        return;
    }
    // Unlike insert and update, no setProductTotal runs after a delete.
    Dialogs().information(QStringLiteral("Excluido com Sucesso!"));
}

void Tcor::Edit3Exit()
{
    if (isElastic()) {
        // Overwrites the weight box with cones times metres per cone, so COD 4 and TAM 250 put
        // 1000 into TOTAL METRO.
        m_edit4->setText(NumberText(ParseMoney(m_edit1->text()) * ParseMoney(m_edit3->text())));
    }
}

void Tcor::UsarCorClick()
{
    // Opens the colour copy dialog as a modal window, with this dialog as its parent.
    ShowModalAndFree<TfrmPesquisaCor>(this);
}

void Tcor::updateInsertButton()
{
    const bool editing = m_colours.state() == ClientDataSet::State::Edit ||
                         m_colours.state() == ClientDataSet::State::Insert;
    // Covers a row being typed in the grid, and a current row that was inserted but not yet
    // applied.
    if (editing || m_colours.rowStatus(m_colours.recNo()) == ClientDataSet::RowStatus::Inserted) {
        m_button1->setEnabled(true);
    }
}

bool Tcor::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_edit3 && event->type() == QEvent::FocusOut) {
        const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
        // Losing focus to another window or a popup is ignored, so switching away does not
        // overwrite PESO; tabbing or clicking away does.
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason) {
            RunGuarded([&] { Edit3Exit(); });
        }
    }
    // The event is always passed on, so TAM keeps its normal focus handling.
    return QDialog::eventFilter(watched, event);
}

void Tcor::keyPressEvent(QKeyEvent *event)
{
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    // Enter in the grid is left to the grid and QDialog; anywhere else it inserts, just like
    // INSERIR.
    if (enter && !m_dbGrid1->hasFocus()) {
        RunGuarded([&] { Button1Click(); });
        return;
    }
    QDialog::keyPressEvent(event);
}
