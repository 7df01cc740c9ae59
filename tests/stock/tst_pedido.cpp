// The order window through its controls: a new order with its lines,
// generated, launched into stock as bills to pay, closed for a second
// launch; deleting an order; the order list; the print-out.
#include "reports/reportpainter.h"
#include "reports/reportpreview.h"
#include "stock/pedidowindow.h"
#include "stock/stockcompanions.h"
#include "tests/stock/stockdocumentfixture.h"
#include "tests/stock/stockwindowdriver.h"
#include "tests/support/pdftext.h"
#include "tests/support/testdatabase.h"
#include "tests/support/windowtestenvironment.h"
#include "ui/dbcombobox.h"
#include "ui/scripteddialogs.h"

#include <QCheckBox>
#include <QLabel>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Walks the actions of the menu bar named "MainMenu1" and triggers the first one whose text equals
// the caption exactly, then returns; if no caption matches, the calling test fails with the
// missing caption in its message.
void Trigger(QWidget &window, const QString &caption)
{
    for (QAction *action : window.findChild<QMenuBar *>("MainMenu1")->actions()) {
        if (action->text() == caption) {
            action->trigger();
            return;
        }
    }
    QFAIL(qPrintable("no menu entry " + caption));
}

} // namespace

// Qt Test runs init before and cleanup after every slot, so each test gets a freshly seeded
// database and module, and the environment is stopped after it.
class TestPedido : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup() { m_env.stop(); }
    void orderLaunchedAsBillsAndClosed();
    void registeredSupplierAndRefusedInstalments();
    void deletingAnOrder();
    void orderListAndPrintOut();

private:
    QPushButton *button(TfrmPedido &window, const char *name)
    {
        return window.findChild<QPushButton *>(name);
    }
    // Selects "Financeiro" in the "caixa" combo. setCurrentIndex alone does not emit activated, so
    // the signal is emitted by hand so that the window reacts as it would to a pick from the list.
    void chooseCash(TfrmPedido &window)
    {
        auto *cash = window.findChild<DBComboBox *>("caixa");
        const int index = cash->findText("Financeiro");
        cash->setCurrentIndex(index);
        emit cash->activated(index); // as a pick from the list
    }

    // Gives the tests their database connection, the opened module and the scripted dialogs, which
    // queue answers and record every message shown.
    WindowTestEnvironment m_env;
    // Holds the ids that SeedDocumentShop returned, such as the blue colour and the plain product;
    // the tests compare database rows against them.
    DocumentShop m_shop;
};

// Opens the database, seeds the shop (DB_CHECK fails the test if seeding fails), and only then
// opens the module at user level 2.
void TestPedido::init()
{
    m_env.openDatabase();
    DB_CHECK(m_shop = SeedDocumentShop(m_env.db));
    m_env.openModule({.userLevel = 2});
}

void TestPedido::orderLaunchedAsBillsAndClosed()
{
    TfrmPedido window;
    ShowAndActivate(window);
    // NOVO creates the order straight away, so a positive id is expected before any line is typed.
    QTest::mouseClick(button(window, "Button1"), Qt::LeftButton); // NOVO
    const int order = window.currentOrderId();
    QVERIFY(order > 0);
    QTest::keyClicks(window.findChild<QLineEdit *>("EdtNome"), "Malhas Sul");
    chooseCash(window);
    auto *grid = window.findChild<DBGrid *>("DBGrid1");
    // The first line is P300 at 200 × 1; pressing Down leaves the row, which commits it before the
    // next line starts.
    StartLine(window, *grid, "P300");
    TypeCell(*grid, "QTD", "200");
    TypeCell(*grid, "V_UNI", "1");
    QTest::keyClick(grid, Qt::Key_Down);
    // The handler is registered before StartLine because the colour dialog opens during the T100
    // line. It marks blue with Space, answers the two text prompts that follow with "10" and "3",
    // then confirms with Return.
    WhenShown<TfrmCorPedido>([this](TfrmCorPedido *colours) {
        QVERIFY(colours->colours().locate("ID", m_shop.blue));
        auto *list = colours->findChild<DBGrid *>("DBGrid1");
        list->setFocus();
        QTest::keyClick(list, Qt::Key_Space);
        m_env.dialogs->answerText("10");
        m_env.dialogs->answerText("3");
        QTest::keyClick(list, Qt::Key_Return);
    });
    StartLine(window, *grid, "T100");
    // The colour line is written asynchronously, so QTRY_COMPARE polls until exactly one pending
    // (STATUS 0) PEDIDO line with blue and quantity 10 exists for this order.
    QTRY_COMPARE(Count(m_env.db, "ACOMPANHAMENTO",
                       "ID_OP = ? and TIPO = 'PEDIDO' and STATUS = 0 and ID_COR = ? and QTD = 10",
                       {order, m_shop.blue}),
                 1);
    m_env.dialogs->clear();
    // GERAR PEDIDO must show exactly these two messages in this order, then save the typed
    // supplier, today's date and the total of 300. The order ends with two lines: P300 and the
    // blue T100.
    QTest::mouseClick(button(window, "Button2"), Qt::LeftButton); // GERAR PEDIDO
    QCOMPARE(m_env.dialogs->texts(),
             QStringList({"Atualizado com Sucesso", "Registrado com Sucesso"}));
    QCOMPARE(window.findChild<QLabel *>("Label9")->text(), "STATUS: PEDIDO ENVIADO");
    QCOMPARE(window.findChild<QLineEdit *>("DBtotal")->text(), "300");
    QCOMPARE(Value(m_env.db, "select FORNECEDOR from PEDIDO where ID = ?", {order}).toString(),
             "Malhas Sul");
    QCOMPARE(Value(m_env.db, "select DATA from PEDIDO where ID = ?", {order}).toDate(),
             QDate::currentDate());
    QCOMPARE(Count(m_env.db, "ACOMPANHAMENTO", "ID_OP = ?", {order}), 2);

    m_env.dialogs->clear();
    // The answers are consumed in queue order during the click: Yes, 3 instalments, the invoice
    // "NF 9", one due date per instalment, then the delivery date.
    m_env.dialogs->answerYes();
    for (const char *answer :
         {"3", "NF 9", "10/04/2026", "10/05/2026", "10/06/2026", "20/03/2026"}) {
        m_env.dialogs->answerText(answer);
    }
    QTest::mouseClick(button(window, "Button4"), Qt::LeftButton); // LANÇAR ESTOQUE
    QCOMPARE(m_env.dialogs->last().text, "Registrado com Sucesso");
    SqlQuery bills(m_env.db);
    // The total of 300 split into 3 instalments gives R$ 100,00 each. They are numbered 1 to 3,
    // carry the typed due dates, and name the order in ORIGEM.
    bills.exec("select VALOR, PARCELA_N, VENC, ORIGEM from CONTASAPAGAR order by PARCELA_N");
    const QList<QDate> due = {QDate(2026, 4, 10), QDate(2026, 5, 10), QDate(2026, 6, 10)};
    for (int i = 0; i < 3; ++i) {
        QVERIFY(bills.next());
        QCOMPARE(bills.value(0).toString(), "R$ 100,00");
        QCOMPARE(bills.value(1).toString(), QString::number(i + 1));
        QCOMPARE(bills.value(2).toDate(), due.at(i));
        QCOMPARE(bills.value(3).toString(), QString("Pedido de compra nº %1").arg(order));
    }
    QVERIFY(!bills.next());
    bills.finish();
    // The launch adds the order's quantities to stock: the blue colour ends at 20 and the plain
    // product at 207.
    QCOMPARE(Value(m_env.db, "select QTD from COR where ID = ?", {m_shop.blue}).toInt(), 20);
    QCOMPARE(Value(m_env.db, "select QTD from ESTOQUE where ID = ?", {m_shop.plain}).toInt(), 207);
    // After the launch the order is marked with STATUS 1, its launch button is disabled, and the
    // answered delivery date is shown.
    QCOMPARE(Value(m_env.db, "select STATUS from PEDIDO where ID = ?", {order}).toInt(), 1);
    QVERIFY(!button(window, "Button4")->isEnabled());
    QCOMPARE(window.findChild<QLabel *>("Label10")->text(), "DATA ENTREGA:20/03/2026");

    // Shown again later, the received order cannot be launched.
    TfrmPedido again;
    ShowAndActivate(again);
    QCOMPARE(again.currentOrderId(), order);
    QVERIFY(!again.findChild<QPushButton *>("Button4")->isEnabled());
}

void TestPedido::registeredSupplierAndRefusedInstalments()
{
    // The order is inserted straight into the database with one P300 line; the window opens on it
    // because it is the latest order.
    const int order = AddOrder(m_env.db, 0, QString(), QString());
    AddPendingLine(m_env.db, "PEDIDO", "P300", 10, 0, QString(), "1", order);
    TfrmPedido window;
    ShowAndActivate(window);
    QCOMPARE(window.currentOrderId(), order);
    // Only one radio button exists, so findChild without a name reaches "Cadastrado". It swaps the
    // free-text name field for the combo of registered suppliers.
    QTest::mouseClick(window.findChild<QRadioButton *>(), Qt::LeftButton); // "Cadastrado"
    auto *names = window.findChild<QComboBox *>("CBNome");
    QVERIFY(names->isVisible());
    QVERIFY(!window.findChild<QLineEdit *>("EdtNome")->isVisible());
    names->setCurrentIndex(names->findText("Malhas Sul"));
    chooseCash(window);
    // AtualizarClick saves the combo's pick as the supplier id (not as text), together with the
    // chosen cash.
    QVERIFY(window.AtualizarClick());
    QCOMPARE(Value(m_env.db, "select ID_FORNECEDOR from PEDIDO where ID = ?", {order}).toInt(),
             m_shop.supplier);
    QCOMPARE(Value(m_env.db, "select CAIXA from PEDIDO where ID = ?", {order}).toString(),
             "Financeiro");

    // The snapshot is taken before the refused launches; comparing against it after each attempt
    // proves that nothing was written.
    const QStringList before = Snapshot(m_env.db);
    m_env.dialogs->clear();
    m_env.dialogs->answerYes();
    // Yes is followed by "dois", which is not an integer, so the launch stops at the instalment
    // count with the stated message.
    m_env.dialogs->answerText("dois");
    QTest::mouseClick(window.findChild<QPushButton *>("Button4"), Qt::LeftButton);
    QCOMPARE(m_env.dialogs->last().text,
             "Número de parcelas inválido: informe um número inteiro maior que 0");
    QCOMPARE(Snapshot(m_env.db), before);

    // A delivery date that is no date refuses the launch too.
    m_env.dialogs->clear();
    // With CheckBox1 cleared, only a date answer is scripted. February has no 31st, so the launch
    // stops with "Data Inválida".
    window.findChild<QCheckBox *>("CheckBox1")->setChecked(false);
    m_env.dialogs->answerText("31/02/2026");
    QTest::mouseClick(window.findChild<QPushButton *>("Button4"), Qt::LeftButton);
    QCOMPARE(m_env.dialogs->last().text, "Data Inválida");
    QCOMPARE(Snapshot(m_env.db), before);
}

void TestPedido::deletingAnOrder()
{
    // The first order is made received: STATUS 1 with a delivery date. At that moment the
    // unfiltered update marks its single line, the only one in the table, as launched.
    const int received = AddOrder(m_env.db, 0, "Antigo");
    AddPendingLine(m_env.db, "PEDIDO", "P300", 1, 0, QString(), "1", received);
    ExecSql(m_env.db, "update PEDIDO set STATUS = 1, DT_ENTREGA = current_date where ID = ?;",
            {received});
    ExecSql(m_env.db, "update ACOMPANHAMENTO set STATUS = 1");
    // The newer order has three pending lines (quantities 1 to 3); the window opens on it, as the
    // check of three grid rows confirms.
    const int order = AddOrder(m_env.db, 0, "Novo");
    for (int i = 1; i <= 3; ++i) {
        AddPendingLine(m_env.db, "PEDIDO", "P300", i, 0, QString(), "1", order);
    }
    TfrmPedido window;
    ShowAndActivate(window);
    QCOMPARE(window.currentOrderId(), order);
    QCOMPARE(LogLines().recordCount(), 3);
    // Deleting a pending order asks no question. It removes the order with all its lines and shows
    // one message, and the window then falls back to the received order.
    QTest::mouseClick(button(window, "Button6"), Qt::LeftButton); // APAGAR PEDIDO
    QCOMPARE(m_env.dialogs->texts(), QStringList({"Registro excluido com sucesso"}));
    QCOMPARE(Count(m_env.db, "PEDIDO", "ID = ?", {order}), 0);
    QCOMPARE(Count(m_env.db, "ACOMPANHAMENTO", "ID_OP = ?", {order}), 0);

    QCOMPARE(window.currentOrderId(), received);
    m_env.dialogs->clear();
    // On the received order both deletions are refused, one message each in click order, and its
    // order row and line stay in place.
    QTest::mouseClick(button(window, "Button5"), Qt::LeftButton); // APAGAR ITEM
    QTest::mouseClick(button(window, "Button6"), Qt::LeftButton);
    QCOMPARE(m_env.dialogs->texts(),
             QStringList({"Itens lançados não podem ser excluídos",
                          "Este pedido já foi lançado no estoque e não pode ser excluído"}));
    QCOMPARE(Count(m_env.db, "PEDIDO", "ID = ?", {received}), 1);
    QCOMPARE(Count(m_env.db, "ACOMPANHAMENTO", "ID_OP = ?", {received}), 1);
}

void TestPedido::orderListAndPrintOut()
{
    // The company name, CNPJ and phone are stored first; they appear in the print-out's header,
    // which is checked at the end.
    ExecSql(m_env.db, "update EMPRESA_CONFIG set EMPRESA = ?, CNPJ = ?, FONE = ?",
            {"Confecções Brevantino Ltda", "12.345.678/0001-90", "(35) 3622-1000"});
    const int first = AddOrder(m_env.db, 0, "Primeiro");
    AddPendingLine(m_env.db, "PEDIDO", "P300", 7, 0, "0,5", "1", first);
    // The second order is newer, so the window opens on it and not on the first, as the next check
    // asserts.
    AddOrder(m_env.db, 0, "Segundo");
    TfrmPedido window;
    ShowAndActivate(window);
    QVERIFY(window.currentOrderId() != first);
    // The list dialog opens modally from the "Pedidos" menu; the handler moves to the first order
    // and double-clicks it, which loads that order into the window.
    WhenShown<TfrmPesquisaPedido>([first](TfrmPesquisaPedido *list) {
        QVERIFY(list->orders().locate("ID", first));
        list->DBGrid1DblClick();
    });
    Trigger(window, "Pedidos");
    QCOMPARE(window.currentOrderId(), first);
    QCOMPARE(window.findChild<QLineEdit *>("EdtNome")->text(), "Primeiro");
    QCOMPARE(LogLines().recordCount(), 1);

    // The screenshot goes into the build tree's screenshots folder; mkpath creates it when it is
    // missing.
    const QString folder = QString(SC_BINARY_DIR) + "/screenshots";
    QDir().mkpath(folder);
    QVERIFY(window.grab().save(folder + "/TfrmPedido.png"));

    QTemporaryDir pdfs;
    const QString path = pdfs.filePath("pedido.pdf");
    bool written = false;
    // The preview writes its document to the PDF and is rejected, so the modal preview closes and
    // Trigger returns.
    WhenShown<ReportPreview>([&](ReportPreview *preview) {
        written = WriteReportPdf(preview->document(), path);
        preview->reject();
    });
    Trigger(window, "Imprimir");
    QVERIFY(written);
    const QString text = PdfText(path);
    // The PDF's text runs the two blanks after "Nº.:" together.
    QVERIFY2(text.contains(QRegularExpression(QString("Nº\\.:\\s+%1").arg(first))),
             qPrintable(text));
    for (const QString &needle :
         {QString("Pedido de Compras"), QString("Referência"), QString("P300"), QString("Gerente"),
          QString("Responsavel"), QString("Confecções Brevantino Ltda"),
          QString("CNPJ: 12.345.678/0001-90 - Fone: (35) 3622-1000")}) {
        QVERIFY2(text.contains(needle), qPrintable(needle + " not in: " + text));
    }
}

QTEST_MAIN(TestPedido)
#include "tst_pedido.moc"
