/*
 * Reads scanned barcodes into the sale, one line per code. A one-second timer and the Enter key
 * both call Timer1Timer, which passes the box's trimmed text to readCode. readCode finds the
 * product by barcode, asks the quantity and stores the line through StoreProductLine. For a
 * product with colours and no ID_COR yet, it also opens the colour window. The timer is stopped
 * while the quantity is asked, and m_reading keeps a second read from starting during one.
 */
#include "sales/leitorvenda.h"

#include "data/clientdataset.h"
#include "sales/corpedidovenda.h"
#include "sales/saledata.h"
#include "sales/salelineentry.h"
#include "ui/actionguard.h"
#include "ui/dialogs.h"
#include "ui/windowsetup.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QTimer>
#include <QVBoxLayout>

TfrmLeitorVenda::TfrmLeitorVenda(Connection &connection, ClientDataSet &items, int saleId,
                                 QWidget *parent)
    : QDialog(parent), m_connection(connection), m_items(items), m_saleId(saleId),
      m_timer(new QTimer(this))
{
    setupUi();
    CentreWindow(this);
    // The timer runs from construction; its one-second interval is set in setupUi.
    m_timer->start();
}

TfrmLeitorVenda::~TfrmLeitorVenda() = default;

void TfrmLeitorVenda::setupUi()
{
    setObjectName(QStringLiteral("frmLeitorVenda"));
    setWindowTitle(QStringLiteral("Leitor de Código de Barras"));
    resize(360, 130);
    auto *label = new QLabel(QStringLiteral("Leitor de Código de Barras"), this);
    label->setObjectName(QStringLiteral("Label1"));
    m_code = new QLineEdit(this);
    m_code->setObjectName(QStringLiteral("Edit1"));
    m_code->installEventFilter(this);
    m_close = new QPushButton(QStringLiteral("Fechar"), this);
    m_close->setObjectName(QStringLiteral("Button1"));
    m_close->setAutoDefault(false);
    m_timer->setObjectName(QStringLiteral("Timer1"));
    m_timer->setInterval(1000);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(label);
    layout->addWidget(m_code);
    layout->addWidget(m_close, 0, Qt::AlignRight);

    connect(m_close, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_timer, &QTimer::timeout, this, &TfrmLeitorVenda::Timer1Timer);
}

void TfrmLeitorVenda::Timer1Timer()
{
    const QString code = m_code->text().trimmed();
    // The dialogs in readCode let timer ticks and Enter arrive in the middle of a read; m_reading
    // turns those away.
    if (!code.isEmpty() && !m_reading) {
        readCode(code);
    }
}

void TfrmLeitorVenda::readCode(const QString &code)
{
    // The flag is reset on every exit, including the early return and a thrown error.
    const QScopedValueRollback reading(m_reading, true);
    bool stored = false;
    try {
        const std::optional<SaleProduct> product = FindSaleProductByBarcode(m_connection, code);
        // An unknown code shows a message and clears the box; the timer keeps running.
        if (!product) {
            Dialogs().information(QStringLiteral("Ref.: Inválida"));
            m_code->clear();
            return;
        }
        m_timer->stop();
        const std::optional<QString> quantity = AskSaleQuantity(
            QStringLiteral("AVISO"), QStringLiteral("Confirme a quantidade"), QStringLiteral("1"));
        // The box is cleared whether the quantity is given or cancelled; a cancel stores nothing.
        m_code->clear();
        if (quantity) {
            // The total is the price until the line is stored and recomputed.
            StoreProductLine(m_connection, m_items, m_saleId, *product, *quantity, product->price);
            stored = true;
            if (product->hasColours && m_items.value(QStringLiteral("ID_COR")).toInt() <= 0) {
                Dialogs().information(QStringLiteral("Selecione uma COR"));
                ShowModalAndFree<TfrmCorPedidoVenda>(m_connection, m_items, m_saleId, this);
            }
        }
        m_timer->start();
    } catch (const DbError &error) {
        Dialogs().error(error.message());
        // The line this code made is not left half made in the sale.
        try {
            // An insert still pending is cancelled; a line already stored, as when the colour
            // window fails, is deleted and the deletion applied.
            if (m_items.state() == ClientDataSet::State::Insert) {
                m_items.cancel();
            } else if (stored && m_items.recNo() >= 0) {
                m_items.deleteRecord();
                m_items.applyUpdates(ClientDataSet::ErrorsTolerated).throwIfRefused();
            }
        } catch (const DbError &) {
            // Nothing more can be undone here.
        }
        // The box is cleared and the timer restarted, since the timer may have been stopped before
        // the error.
        m_code->clear();
        m_timer->start();
    }
}

bool TfrmLeitorVenda::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_code && event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        // The scanner's Enter ends the code: read it now, and keep the window.
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            RunGuarded([&] { Timer1Timer(); });
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}
