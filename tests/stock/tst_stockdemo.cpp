// The demo database's stock documents: what the launches wrote, and the
// entry, exit and order windows opened on what is still pending (with their
// pictures in build/screenshots).
#include "data/money.h"
#include "stock/pedidowindow.h"
#include "stock/stockdocumentwindow.h"
#include "tests/stock/stockwindowdriver.h"
#include "tests/support/testdatabase.h"
#include "tests/support/windowtestenvironment.h"
#include "tools/demodata.h"

#include <QDir>
#include <QLineEdit>
#include <QtTest>

#include <cmath>

// Every test starts from freshly generated demo data, with the stock module opened at user level
// 2.
class TestStockDemo : public QObject
{
    Q_OBJECT

private slots:
    void init();
    // Stops the environment after each test, so the next init opens a new database.
    void cleanup() { m_env.stop(); }
    void launchedDocumentsAreWhatALaunchWrites();
    void windowsOpenOnThePendingDocuments_data();
    void windowsOpenOnThePendingDocuments();

private:
    // Returns the first column of the first row as an int, used for both ids and counts.
    int count(const QString &sql, const QVariantList &values = {})
    {
        return SelectValue(m_env.db, sql, values).toInt();
    }

    WindowTestEnvironment m_env;
};

void TestStockDemo::init()
{
    m_env.openDatabase();
    DB_CHECK(FillDemoData(m_env.db));
    m_env.openModule({.userLevel = 2});
}

void TestStockDemo::launchedDocumentsAreWhatALaunchWrites()
{
    // The received order: two lines launched on its delivery day, two bills.
    const int received = count("select max(ID) from PEDIDO where DT_ENTREGA is not null");
    QCOMPARE(count("select STATUS from PEDIDO where ID = ?", {received}), 1);
    QCOMPARE(count("select count(*) from ACOMPANHAMENTO where ID_OP = ? and TIPO = 'PEDIDO' "
                   "and STATUS = 1 and TIPO_ENTRADA = 'PEDIDO'",
                   {received}),
             2);
    QCOMPARE(count("select count(*) from CONTASAPAGAR where ORIGEM = ?",
                   {QStringLiteral("Pedido de compra nº %1").arg(received)}),
             2);
    // The launched entry: its two colour lines, dated three days ago, and its
    // cash row of 12 x 12,40 + 18,90.
    QCOMPARE(count("select count(*) from ACOMPANHAMENTO where TIPO = 'ENTRADA' and STATUS = 1 "
                   "and TIPO_ENTRADA = 'Compras' and DT_FILTRO = ? and ID_COR is not null",
                   {FilterDateText(QDate::currentDate().addDays(-3))}),
             2);
    bool posted = false;
    SqlQuery cash(m_env.db);
    DB_CHECK(cash.exec("select VALOR from CAIXA"));
    while (cash.next()) {
        // The launched entry's cash row is 12 × 12,40 = 148,80 plus 18,90, which is 167,70, or
        // 16770 cents. The absolute value accepts it whether stored as incoming or outgoing, and
        // rounding the cents avoids floating-point error.
        posted = posted || qRound64(std::abs(ParseMoney(cash.value(0).toString())) * 100) == 16770;
    }
    QVERIFY(posted);
    // Pending: the entry, the exit and the open order.
    QCOMPARE(count("select count(*) from ACOMPANHAMENTO where TIPO = 'ENTRADA' and STATUS = 0"),
             3);
    QCOMPARE(count("select count(*) from ACOMPANHAMENTO where TIPO = 'SAIDA' and STATUS = 0"), 2);
    // The open order is the newest one overall, while received is the newest with a delivery date.
    const int open = count("select max(ID) from PEDIDO");
    QCOMPARE(count("select STATUS from PEDIDO where ID = ?", {open}), 0);
    QCOMPARE(count("select count(*) from ACOMPANHAMENTO where TIPO = 'PEDIDO' and STATUS = 0 "
                   "and ID_OP = ?",
                   {open}),
             2);
}

// Each row names the window, the number of pending lines it should load and the total it should
// show as text.
void TestStockDemo::windowsOpenOnThePendingDocuments_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<int>("lines");
    QTest::addColumn<QString>("total");
    QTest::newRow("TfrmEntrada") << "TfrmEntrada" << 3 << "391";
    QTest::newRow("TfrmSaida") << "TfrmSaida" << 2 << "264,3";
    QTest::newRow("TfrmPedido") << "TfrmPedido" << 2 << "485";
}

void TestStockDemo::windowsOpenOnThePendingDocuments()
{
    QFETCH(QString, window);
    std::unique_ptr<QWidget> shown;
    if (window == "TfrmEntrada") {
        shown = std::make_unique<TfrmEntrada>();
    } else if (window == "TfrmSaida") {
        shown = std::make_unique<TfrmSaida>();
    } else {
        shown = std::make_unique<TfrmPedido>();
    }
    ShowAndActivate(*shown);
    // The lines loaded when the window was shown must match the pending documents counted in the
    // previous test.
    QTEST(LogLines().recordCount(), "lines");
    QFETCH(QString, total);
    if (window != "TfrmPedido") {
        // Entry and exit windows show their total in Edit3.
        QCOMPARE(shown->findChild<QLineEdit *>("Edit3")->text(), total);
    } else {
        // The order window's total is checked by summing V_TOTAL of its loaded lines and
        // formatting the sum the same way, for example to "485".
        double sum = 0;
        for (int row = 0; row < LogLines().recordCount(); ++row) {
            sum += ParseMoney(LogLines().value(row, "V_TOTAL").toString());
        }
        QCOMPARE(NumberText(sum), total);
    }
    const QString folder = QString(SC_BINARY_DIR) + "/screenshots";
    QDir().mkpath(folder);
    // The picture of each window is kept under the build directory; a failed save fails the row.
    QVERIFY(shown->grab().save(folder + "/demo-" + window + ".png"));
}

QTEST_MAIN(TestStockDemo)
#include "tst_stockdemo.moc"
