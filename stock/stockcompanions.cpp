/*
 * Builds the three windows that add lines to a stock document's log dataset: the colour chooser,
 * the product list and the barcode reader. The caller owns the log and passes it in. Each document
 * kind has a thin subclass that only passes a StockLineOwner and an object name, and the Show*
 * functions pick the subclass from owner.kind. A line is written in one pattern: append or
 * complete the edited line, FillNewLineKeys, set REF, ITEM and price, post, then applyUpdates with
 * errors tolerated and throwIfRefused. The barcode reader opens the colour window on the line it
 * just saved, with the log already in Edit, so the colour dialog completes that line rather than
 * adding one.
 */
#include "stock/stockcompanions.h"

#include "data/clientdataset.h"
#include "data/dmconexao.h"
#include "data/money.h"
#include "data/sharedops.h"
#include "stock/stocknames.h"
#include "ui/actionguard.h"
#include "ui/dbgrid.h"
#include "ui/dialogs.h"
#include "ui/windowsetup.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// Reads one field of the given row by name; the name is a C string literal taken as Latin-1.
QVariant column(ClientDataSet &dataset, int row, const char *field)
{
    return dataset.value(row, QLatin1String(field));
}

// An answer that is no number counts 0, as the stock reads it.
QString numberAnswer(const std::optional<QString> &answer)
{
    // A cancelled box gives an empty text, which fillLine stores as NULL; any other answer is kept
    // as trimmed text without checking that it is a number.
    return answer ? answer->trimmed() : QString();
}

// Anything toInt rejects, such as "2,5" or an empty answer, gives 0; " 12 " gives 12.
int wholeNumber(const QString &text)
{
    bool ok = false;
    const int value = text.trimmed().toInt(&ok);
    return ok ? value : 0;
}

bool isEditing(const ClientDataSet &dataset)
{
    // Insert counts as well, so a line appended but not yet posted is also treated as the line to
    // complete.
    return dataset.state() == ClientDataSet::State::Edit ||
           dataset.state() == ClientDataSet::State::Insert;
}

} // namespace

int ShowColourWindow(Connection &connection, ClientDataSet &log, const StockLineOwner &owner,
                     QWidget *parent)
{
    // Entry and exit windows are built without an order ID; Order breaks out of the switch to the
    // last return, the only one that passes owner.orderId.
    switch (owner.kind) {
    case StockDocumentKind::Entry:
        return ShowModalAndFree<TfrmCorEntrada>(connection, log, parent);
    case StockDocumentKind::Exit:
        return ShowModalAndFree<TfrmCorPedidoSaida>(connection, log, parent);
    case StockDocumentKind::Order:
        break;
    }
    return ShowModalAndFree<TfrmCorPedido>(connection, log, owner.orderId, parent);
}

int ShowProductList(Connection &connection, ClientDataSet &log, const StockLineOwner &owner,
                    QWidget *parent)
{
    // Same choice of class by owner.kind as ShowColourWindow.
    switch (owner.kind) {
    case StockDocumentKind::Entry:
        return ShowModalAndFree<TfrmPesquisaProdutoEntrada>(connection, log, parent);
    case StockDocumentKind::Exit:
        return ShowModalAndFree<TfrmPesquisaProdutoSaida>(connection, log, parent);
    case StockDocumentKind::Order:
        break;
    }
    return ShowModalAndFree<TfrmPesquisaProduto>(connection, log, owner.orderId, parent);
}

int ShowBarcodeReader(Connection &connection, ClientDataSet &log, const StockLineOwner &owner,
                      QWidget *parent)
{
    // Same choice of class by owner.kind as ShowColourWindow.
    switch (owner.kind) {
    case StockDocumentKind::Entry:
        return ShowModalAndFree<TfrmLeitorEntrada>(connection, log, parent);
    case StockDocumentKind::Exit:
        return ShowModalAndFree<TfrmLeitorSaida>(connection, log, parent);
    case StockDocumentKind::Order:
        break;
    }
    return ShowModalAndFree<TfrmLeitor>(connection, log, owner.orderId, parent);
}

// --- colours ---------------------------------------------------------------

StockColourDialog::StockColourDialog(Connection &connection, ClientDataSet &log,
                                     const StockLineOwner &owner, const QString &name,
                                     QWidget *parent)
    : QDialog(parent), m_connection(connection), m_log(log), m_owner(owner),
      m_colours(new ClientDataSet(&connection, this))
{
    // setupUi must run first, because FormCreate sets the grid's columns and opens m_colours.
    setupUi(name);
    FormCreate();
}

void StockColourDialog::setupUi(const QString &name)
{
    setObjectName(name);
    setWindowTitle(name);
    resize(470, 330);
    m_colours->setObjectName(QStringLiteral("CDScorEntrada"));
    // FormCreate fills :Pidcor with the product's ID, or 0 when the REF finds no product, before
    // opening.
    m_colours->setCommandText(QStringLiteral("select * from cor where id_prod = :Pidcor"));

    m_grid = new DBGrid(this);
    m_grid->setObjectName(QStringLiteral("DBGrid1"));
    m_grid->setDataSet(m_colours);
    m_grid->setReadOnly(true);
    m_grid->setRowSelect(true);
    // The filter takes Space and Enter before the grid handles them.
    m_grid->installEventFilter(this);

    auto *hint1 = new QLabel(QStringLiteral("Duplo clique para escolher cor"), this);
    hint1->setObjectName(QStringLiteral("Label1"));
    auto *hint2 = new QLabel(QStringLiteral("ou pressione ENTER"), this);
    hint2->setObjectName(QStringLiteral("Label2"));
    auto *hint3 = new QLabel(QStringLiteral("Tecla Espaço para  selecionar cor"), this);
    hint3->setObjectName(QStringLiteral("Label3"));
    m_markAll = new QCheckBox(QStringLiteral("Marcar todos"), this);
    m_markAll->setObjectName(QStringLiteral("CheckBox1"));
    auto *close = new QPushButton(QStringLiteral("Fechar"), this);
    close->setObjectName(QStringLiteral("Button1"));
    // Not auto default, so Enter in the dialog is not taken as a press of Fechar.
    close->setAutoDefault(false);

    auto *hints = new QHBoxLayout;
    hints->addWidget(hint1);
    hints->addWidget(hint2);
    hints->addStretch();
    auto *options = new QHBoxLayout;
    options->addWidget(m_markAll);
    options->addStretch();
    options->addWidget(close);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(hints);
    layout->addWidget(hint3);
    layout->addWidget(m_grid);
    layout->addLayout(options);

    // The clicked signal comes after the box has changed, so CheckBox1Click reads the new state.
    connect(m_markAll, &QCheckBox::clicked, this,
            Guarded(this, &StockColourDialog::CheckBox1Click));
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_grid, &QAbstractItemView::clicked, this,
            Guarded([this](const QModelIndex &index) { toggleMark(index.row()); }));
    connect(m_grid, &QAbstractItemView::doubleClicked, this,
            Guarded([this](const QModelIndex &index) {
                // The clicks of a double click may have toggled the row either way.
                if (index.isValid() && column(*m_colours, index.row(), "STATUS").toInt() != 1) {
                    // The double-clicked colour ends up marked, so DBGrid1DblClick asks for it
                    // with the others.
                    toggleMark(index.row());
                }
                // Asks for every marked colour, not only this row, then closes the window.
                DBGrid1DblClick();
            }));
}

void StockColourDialog::FormCreate()
{
    CentreWindow(this);
    ApplyWindowColour(this);
    m_ref = m_log.text(QStringLiteral("REF")).trimmed();
    // With no product, DBGrid1DblClick returns at once, so the window can only be closed.
    m_product = FindDocumentProduct(m_connection, m_ref);
    m_colours->setParam(QStringLiteral("Pidcor"), m_product ? m_product->id : 0);
    m_colours->open();
    // For an elastic, the TAM column is headed MT/CONE.
    const bool elastic = m_product && m_product->isElastic();
    m_grid->setColumns({DBGridColumn::text(QStringLiteral("COR"), QString(), 150),
                        DBGridColumn::text(QStringLiteral("TAM"),
                                           elastic ? QStringLiteral("MT/CONE") : QString(), 70),
                        DBGridColumn::text(QStringLiteral("QTD"), QString(), 70),
                        DBGridColumn::flag(QStringLiteral("STATUS"), QString(), 70)});
    // The marks live only here; nothing ticked when the window opens.
    for (int row = 0; row < m_colours->recordCount(); ++row) {
        m_colours->moveTo(row);
        m_colours->setValue(QStringLiteral("STATUS"), 0);
        m_colours->post();
    }
    // The clearing loop left the cursor on the last colour.
    m_colours->first();
    // The order's colour window always completes the current line first.
    if (m_owner.kind == StockDocumentKind::Order &&
        m_log.state() == ClientDataSet::State::Browse && m_log.recNo() >= 0) {
        // recNo() >= 0 keeps an empty log out of Edit. With the log in Edit, the first answered
        // colour fills the current line instead of appending one.
        m_log.edit();
    }
}

void StockColourDialog::toggleMark(int row)
{
    // An invalid current index gives row -1, as with Space before any cell is current, and ends
    // here.
    if (!m_colours->isActive() || row < 0 || row >= m_colours->recordCount()) {
        return;
    }
    m_colours->moveTo(row);
    // Any STATUS other than 1 counts as unmarked and becomes 1.
    const bool marked = m_colours->value(QStringLiteral("STATUS")).toInt() == 1;
    m_colours->setValue(QStringLiteral("STATUS"), marked ? 0 : 1);
    m_colours->post();
}

void StockColourDialog::CheckBox1Click()
{
    const int mark = m_markAll->isChecked() ? 1 : 0;
    // The cursor is put back on this row after the loop, so the grid keeps its place.
    const int current = m_colours->recNo();
    for (int row = 0; row < m_colours->recordCount(); ++row) {
        m_colours->moveTo(row);
        m_colours->setValue(QStringLiteral("STATUS"), mark);
        m_colours->post();
    }
    m_colours->moveTo(current);
}

std::optional<StockColourDialog::Answers> StockColourDialog::ask(int row)
{
    // Requires m_product, which DBGrid1DblClick checks. Only a cancelled first box, quantity or
    // boxes, gives nullopt; later boxes cancelled give empty texts.
    const QString name = column(*m_colours, row, "COR").toString();
    const QString zero = QStringLiteral("0");
    Answers answers;
    if (!m_product->isElastic()) {
        const QString prompt = QStringLiteral("Informe a quantidade ") + name;
        const std::optional<QString> quantity = Dialogs().inputBox(prompt, prompt, zero);
        if (!quantity) {
            return std::nullopt;
        }
        answers.quantity = wholeNumber(*quantity);
        // Only fabric asks for a weight; other non-elastic products leave it empty, and KG is
        // stored as NULL.
        if (m_product->isFabric()) {
            answers.weight =
                numberAnswer(Dialogs().inputBox(QStringLiteral("Informe o peso  ") + name,
                                                QStringLiteral("Informe o peso ") + name, zero));
        }
        return answers;
    }
    const QString boxesPrompt = QStringLiteral("Informe a quantidade de caixas");
    const std::optional<QString> boxes = Dialogs().inputBox(boxesPrompt, boxesPrompt, zero);
    if (!boxes) {
        return std::nullopt;
    }
    const QString conesPrompt = QStringLiteral("Informe a quantidade de Cones por caixa ") + name;
    const QString perBox = numberAnswer(Dialogs().inputBox(conesPrompt, conesPrompt, zero));
    const QString metresPrompt = QStringLiteral("Informe a quantidade em metros por cone ") + name;
    answers.metresPerCone = numberAnswer(Dialogs().inputBox(metresPrompt, metresPrompt, zero));
    // For an elastic, QTD is the number of boxes. Cones is the per-box answer times the boxes: 3
    // boxes and an answer worth 12 give quantity 3 and cones NumberText(36).
    answers.quantity = wholeNumber(*boxes);
    answers.cones = NumberText(ParseMoney(perBox) * answers.quantity);
    return answers;
}

void StockColourDialog::fillLine(int row, const Answers &answers, bool withPrice)
{
    // Writes into the log's current record, which the caller has put in Edit or Insert. The sale
    // price is used for every document kind when withPrice is set.
    const QString price = m_product->salePrice;
    m_log.setValue(QStringLiteral("ITEM"), m_product->item);
    if (withPrice) {
        m_log.setValue(QStringLiteral("V_UNI"), price);
        // A price worth 2.50 and 4 pieces give V_TOTAL NumberText(10).
        m_log.setValue(QStringLiteral("V_TOTAL"),
                       NumberText(ParseMoney(price) * answers.quantity));
    }
    m_log.setValue(QStringLiteral("QTD"), answers.quantity);
    m_log.setValue(QStringLiteral("ID_COR"), column(*m_colours, row, "ID"));
    // The colour's name and size are joined with one space, so "AZUL" and "M" give "AZUL M".
    m_log.setValue(QStringLiteral("COR"), column(*m_colours, row, "COR").toString() +
                                              QLatin1Char(' ') +
                                              column(*m_colours, row, "TAM").toString());
    const auto textOrNull = [](const QString &text) {
        return text.isEmpty() ? QVariant() : QVariant(text);
    };
    m_log.setValue(QStringLiteral("MT_CONE"), textOrNull(answers.metresPerCone));
    m_log.setValue(QStringLiteral("CONE"), textOrNull(answers.cones));
    m_log.setValue(QStringLiteral("KG"), textOrNull(answers.weight));
    // After this post the log is back in Browse, so each later colour in DBGrid1DblClick appends
    // its own line.
    m_log.post();
}

void StockColourDialog::DBGrid1DblClick()
{
    // Returns without accept, so the window stays open.
    if (!m_product || !m_colours->isActive()) {
        return;
    }
    // Posts any pending STATUS edit before the loop reads the marks by row.
    m_colours->post();
    for (int row = 0; row < m_colours->recordCount(); ++row) {
        if (column(*m_colours, row, "STATUS").toInt() != 1) {
            continue;
        }
        const std::optional<Answers> answers = ask(row);
        if (!answers) {
            continue; // a colour given up
        }
        // Only the first answered colour can find the log in Edit or Insert, from FormCreate, the
        // barcode reader or the caller. The exit line keeps its price.
        if (isEditing(m_log)) {
            // The exit line keeps the price it was given.
            fillLine(row, *answers, m_owner.kind != StockDocumentKind::Exit);
        } else {
            m_log.append();
            // fillLine writes no REF, so a new line gets the window's REF here, after its keys.
            FillNewLineKeys(m_connection, m_log, m_owner);
            m_log.setValue(QStringLiteral("REF"), m_ref);
            fillLine(row, *answers, true);
        }
        // Each line is sent before the next colour is asked, so lines of earlier colours are
        // already sent when a later one is asked.
        m_log.applyUpdates(ClientDataSet::ErrorsTolerated).throwIfRefused();
    }
    // Accepts even when no colour was marked or every one was given up.
    accept();
}

bool StockColourDialog::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_grid && event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        // Space marks the current row. Enter does not mark it, unlike a double click, so Enter
        // writes only rows already marked. Returning true keeps the grid from handling the key as
        // well.
        if (key->key() == Qt::Key_Space) {
            RunGuarded([&] { toggleMark(m_grid->currentIndex().row()); });
            return true;
        }
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            RunGuarded([&] { DBGrid1DblClick(); });
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

TfrmCorEntrada::TfrmCorEntrada(Connection &connection, ClientDataSet &log, QWidget *parent)
    : StockColourDialog(connection, log, {StockDocumentKind::Entry, 0},
                        QStringLiteral("frmCorEntrada"), parent)
{
}

TfrmCorPedidoSaida::TfrmCorPedidoSaida(Connection &connection, ClientDataSet &log, QWidget *parent)
    : StockColourDialog(connection, log, {StockDocumentKind::Exit, 0},
                        QStringLiteral("frmCorPedidoSaida"), parent)
{
}

// Only the order's windows carry an order ID; entry and exit pass 0.
TfrmCorPedido::TfrmCorPedido(Connection &connection, ClientDataSet &log, int orderId,
                             QWidget *parent)
    : StockColourDialog(connection, log, {StockDocumentKind::Order, orderId},
                        QStringLiteral("frmCorPedido"), parent)
{
}

// --- product list ----------------------------------------------------------

StockProductList::StockProductList(Connection &connection, ClientDataSet &log,
                                   const StockLineOwner &owner, const QString &name,
                                   QWidget *parent)
    : QDialog(parent), m_connection(connection), m_log(log), m_owner(owner),
      m_products(SharedDataSet(StockProductsDataSet))
{
    // m_products comes from SharedDataSet, so it may already be open from another window; it is
    // only opened below when inactive.
    setObjectName(name);
    setWindowTitle(QStringLiteral("Pesquisar Produto"));
    resize(560, 400);
    auto *menu = new QMenuBar(this);
    menu->setObjectName(QStringLiteral("MainMenu1"));
    QAction *close = menu->addAction(QStringLiteral("Fechar"));
    close->setObjectName(QStringLiteral("Fechar1"));
    auto *hint = new QLabel(QStringLiteral("Duplo clique para escolher  produto"), this);
    hint->setObjectName(QStringLiteral("Label1"));
    m_grid = new DBGrid(this);
    m_grid->setObjectName(QStringLiteral("DBGrid1"));
    m_grid->setDataSet(&m_products);
    // The exit list shows the sale price; entry and order show the cost. DBGrid1DblClick must copy
    // the same column.
    const QString price = owner.kind == StockDocumentKind::Exit ? QStringLiteral("PRECO_VENDA")
                                                                : QStringLiteral("CUSTO");
    m_grid->setColumns({DBGridColumn::text(QStringLiteral("ID"), QString(), 50),
                        DBGridColumn::text(QStringLiteral("REF"), QString(), 90),
                        DBGridColumn::text(QStringLiteral("ITEM"), QString(), 260),
                        DBGridColumn::text(price, QString(), 100)});
    m_grid->setReadOnly(true);
    m_grid->setRowSelect(true);
    m_grid->installEventFilter(this);
    auto *layout = new QVBoxLayout(this);
    layout->setMenuBar(menu);
    layout->addWidget(hint);
    layout->addWidget(m_grid);
    connect(close, &QAction::triggered, this, &QDialog::reject);
    connect(m_grid, &QAbstractItemView::doubleClicked, this,
            Guarded(this, &StockProductList::DBGrid1DblClick));
    // The exit's list keeps the place the toolkit gives it.
    if (owner.kind != StockDocumentKind::Exit) {
        CentreWindow(this);
    }
    if (!m_products.isActive()) {
        m_products.open();
    }
}

void StockProductList::DBGrid1DblClick()
{
    // With no current product nothing is written and the window stays open.
    if (!m_products.isActive() || m_products.recNo() < 0) {
        return;
    }
    const QString priceColumn = m_owner.kind == StockDocumentKind::Exit
                                    ? QStringLiteral("PRECO_VENDA")
                                    : QStringLiteral("CUSTO");
    m_log.append();
    FillNewLineKeys(m_connection, m_log, m_owner);
    m_log.setValue(QStringLiteral("REF"), m_products.value(QStringLiteral("REF")));
    m_log.setValue(QStringLiteral("ITEM"), m_products.value(QStringLiteral("ITEM")));
    // V_UNI is copied as the product column holds it, with no parsing.
    m_log.setValue(QStringLiteral("V_UNI"), m_products.value(priceColumn));
    m_log.post();
    m_log.applyUpdates(ClientDataSet::ErrorsTolerated).throwIfRefused();
    accept();
}

bool StockProductList::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_grid && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        // Enter does what a double click does.
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            RunGuarded([&] { DBGrid1DblClick(); });
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

TfrmPesquisaProdutoEntrada::TfrmPesquisaProdutoEntrada(Connection &connection, ClientDataSet &log,
                                                       QWidget *parent)
    : StockProductList(connection, log, {StockDocumentKind::Entry, 0},
                       QStringLiteral("frmPesquisaProdutoEntrada"), parent)
{
}

TfrmPesquisaProdutoSaida::TfrmPesquisaProdutoSaida(Connection &connection, ClientDataSet &log,
                                                   QWidget *parent)
    : StockProductList(connection, log, {StockDocumentKind::Exit, 0},
                       QStringLiteral("frmPesquisaProdutoSaida"), parent)
{
}

TfrmPesquisaProduto::TfrmPesquisaProduto(Connection &connection, ClientDataSet &log, int orderId,
                                         QWidget *parent)
    : StockProductList(connection, log, {StockDocumentKind::Order, orderId},
                       QStringLiteral("frmPesquisaProduto"), parent)
{
}

// --- barcode reader ----------------------------------------------------------

StockBarcodeReader::StockBarcodeReader(Connection &connection, ClientDataSet &log,
                                       const StockLineOwner &owner, const QString &name,
                                       QWidget *parent)
    : QDialog(parent), m_connection(connection), m_log(log), m_owner(owner),
      m_timer(new QTimer(this))
{
    setObjectName(name);
    setWindowTitle(name);
    resize(360, 130);
    auto *label = new QLabel(QStringLiteral("Leitor de Código de Barras"), this);
    label->setObjectName(QStringLiteral("Label1"));
    m_code = new QLineEdit(this);
    m_code->setObjectName(QStringLiteral("Edit1"));
    m_code->installEventFilter(this);
    auto *close = new QPushButton(QStringLiteral("Fechar"), this);
    close->setObjectName(QStringLiteral("Button1"));
    close->setAutoDefault(false);
    m_timer->setObjectName(QStringLiteral("Timer1"));
    // The box is polled once a second, so a scanner that sends no Enter is read on the next tick.
    m_timer->setInterval(1000);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(label);
    layout->addWidget(m_code);
    layout->addWidget(close, 0, Qt::AlignRight);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_timer, &QTimer::timeout, this, Guarded(this, &StockBarcodeReader::Timer1Timer));
    CentreWindow(this);
    m_timer->start();
}

void StockBarcodeReader::Timer1Timer()
{
    const QString code = m_code->text().trimmed();
    // m_reading stops re-entry. The "Ref.: Inválida" box and the colour window run while a read is
    // under way, and the timer or Enter could call this again meanwhile.
    if (!code.isEmpty() && !m_reading) {
        readCode(code);
    }
}

void StockBarcodeReader::readCode(const QString &code)
{
    // The rollback resets m_reading on every exit, including early returns and exceptions.
    const QScopedValueRollback reading(m_reading, true);
    const std::optional<StockDocumentProduct> product =
        FindDocumentProductByBarcode(m_connection, code);
    // An unknown code clears the box, so the next tick does not report it again; the timer keeps
    // running.
    if (!product) {
        Dialogs().information(QStringLiteral("Ref.: Inválida"));
        m_code->clear();
        return;
    }
    // The timer is stopped while the line and its colour are written. Restart starts it again when
    // this scope ends, on return or on exception.
    m_timer->stop();
    m_code->clear();
    // The timer goes on whatever happens to this code.
    struct Restart
    {
        QTimer *timer;
        ~Restart() { timer->start(); }
    } restart{m_timer};
    if (isEditing(m_log)) {
        // A pending edit on the log is dropped before the scanned product gets its own line.
        m_log.cancel();
    }
    m_log.append();
    FillNewLineKeys(m_connection, m_log, m_owner);
    m_log.setValue(QStringLiteral("REF"), product->ref);
    m_log.setValue(QStringLiteral("ITEM"), product->item);
    // The exit takes the sale price; entry and order take the cost.
    m_log.setValue(QStringLiteral("V_UNI"),
                   m_owner.kind == StockDocumentKind::Exit ? product->salePrice : product->cost);
    m_log.post();
    // The new line's ID is taken before applyUpdates, and locate uses it to come back to this
    // line.
    const QVariant lineId = m_log.value(QStringLiteral("ID"));
    m_log.applyUpdates(ClientDataSet::ErrorsTolerated).throwIfRefused();
    if (product->hasColours) {
        Dialogs().information(QStringLiteral("Selecione uma COR"));
        if (m_log.locate(QStringLiteral("ID"), lineId)) {
            // Put in Edit, so the colour window completes this line rather than appending one. For
            // the order kind, FormCreate then skips its own edit because the log is not in Browse.
            m_log.edit();
            ShowColourWindow(m_connection, m_log, m_owner, this);
            // If the colour window closed without posting, the edit is cancelled; the line saved
            // above stays, without a colour.
            if (m_log.state() == ClientDataSet::State::Edit) {
                m_log.cancel();
            }
        }
    }
}

bool StockBarcodeReader::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_code && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        // The scanner's Enter ends the code: read it now, and keep the window.
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            // Calls the tick handler at once instead of waiting up to a second. It therefore
            // shares the m_reading check.
            RunGuarded([&] { Timer1Timer(); });
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

TfrmLeitorEntrada::TfrmLeitorEntrada(Connection &connection, ClientDataSet &log, QWidget *parent)
    : StockBarcodeReader(connection, log, {StockDocumentKind::Entry, 0},
                         QStringLiteral("frmLeitorEntrada"), parent)
{
}

TfrmLeitorSaida::TfrmLeitorSaida(Connection &connection, ClientDataSet &log, QWidget *parent)
    : StockBarcodeReader(connection, log, {StockDocumentKind::Exit, 0},
                         QStringLiteral("frmLeitorSaida"), parent)
{
}

TfrmLeitor::TfrmLeitor(Connection &connection, ClientDataSet &log, int orderId, QWidget *parent)
    : StockBarcodeReader(connection, log, {StockDocumentKind::Order, orderId},
                         QStringLiteral("frmLeitor"), parent)
{
}
