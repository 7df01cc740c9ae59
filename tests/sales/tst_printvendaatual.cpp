// "Venda Atual" rendered to PDF: the firm, the title, the sale number and
// every line, with and without prices.
#include "data/clientdataset.h"
#include "reports/reportbuilder.h"
#include "reports/reportpainter.h"
#include "sales/printvendaatual.h"
#include "sales/saledata.h"
#include "tests/sales/salefixture.h"
#include "tests/support/pdftext.h"
#include "tests/support/testdatabase.h"

#include <QTemporaryDir>
#include <QtTest>

// Qt runs init before every data row, so each of the two rows prints the same sale from a fresh
// database.
class TestPrintVendaAtual : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void printsTheSaleAndItsLines_data();
    void printsTheSaleAndItsLines();

private:
    Connection m_db;
    SaleFixture m_shop;
    // Id of the sale that init creates; the print test checks it after "Cod. Compra: " on its own,
    // because the id cannot sit in the fixed expected list.
    int m_sale = 0;
};

void TestPrintVendaAtual::init()
{
    // A fresh database for each run keeps the firm row, the products and the sale id free of
    // anything an earlier row wrote.
    DB_CHECK(TestDatabase::openFresh(m_db));
    DB_CHECK(m_shop = SeedSaleData(m_db));
    // Row ID 1 of EMPRESA_CONFIG is what the report prints at its foot: the name must appear
    // exactly once, and the CNPJ and phone on one line joined by " - Fone: ".
    DB_CHECK(ExecSql(m_db,
                     "update EMPRESA_CONFIG set EMPRESA = ?, CNPJ = ?, FONE = ? where ID = 1",
                     {"Confecções Brevantino Ltda", "12.345.678/0001-90", "(35) 3622-1000"}));
    // The date 2024-03-05 is expected back in day/month/year form as "Data 05/03/2024".
    DB_CHECK(m_sale = NewSale(m_db, QDate(2024, 3, 5)));
    // Three shirts at "R$ 50,00" in white, labelled "Branco P", so the priced print must show the
    // line total R$ 150,00.
    DB_CHECK(AddSaleLine(
        m_db, m_sale,
        {m_shop.shirt, "C100", "Camiseta", "3", "R$ 50,00", m_shop.white, "Branco P"}));
    // Two trousers with no colour, priced as the bare "100": the priced print still shows "R$
    // 100,00" and the line total "R$ 200,00", so the report formats bare numbers as money.
    DB_CHECK(AddSaleLine(
        m_db, m_sale,
        {m_shop.trousers, "S200", "Calça", "2", "100", std::nullopt, QString()})); // typed price
    // The stored figures agree with the lines: 150 + 200 = 350, 5 % of that is 17,50, and 350 -
    // 17,50 = 332,50, the total expected both in the heading and at the foot.
    DB_CHECK(ExecSql(m_db,
                     "update PONTOVENDA set CLIENTE = ?, TOTAL = ?, DESCONTO = ? where ID = ?",
                     {"Maria Souza", "332,50", "5", m_sale}));
}

void TestPrintVendaAtual::printsTheSaleAndItsLines_data()
{
    QTest::addColumn<bool>("withPrices");
    QTest::addColumn<QStringList>("expected"); // in the order they print
    // Texts that must appear nowhere in the extracted text, in any position.
    QTest::addColumn<QStringList>("absent");
    // The priced layout heads the quantity column "QTD", so the long word "Quantidade" must not
    // appear.
    QTest::newRow("with prices") << true
                                 << QStringList{"Lista de Compras",
                                                "Cod. Compra: ",
                                                "Data 05/03/2024",
                                                "Cliente: Maria Souza",
                                                "Total da Compra: R$ 332,50",
                                                "Referência",
                                                "Descrição",
                                                "QTD",
                                                "Cor",
                                                "Preço Uni.",
                                                "Total.",
                                                "C100",
                                                "Camiseta",
                                                "3",
                                                "Branco P",
                                                "R$ 50,00",
                                                "R$ 150,00",
                                                "S200",
                                                "Calça",
                                                "2",
                                                "R$ 100,00",
                                                "R$ 200,00",
                                                "Soma dos itens:",
                                                "R$ 350,00",
                                                "Desconto (5%):",
                                                "-R$ 17,50",
                                                "Total da Compra:",
                                                "R$ 332,50",
                                                "Confecções Brevantino Ltda",
                                                "CNPJ: 12.345.678/0001-90 - Fone: (35) 3622-1000"}
                                 << QStringList{"Quantidade"};
    // Without prices the column reads "Quantidade", and leaving out "150" catches the shirt's line
    // total in any money format.
    QTest::newRow("without prices")
        << false
        << QStringList{"Lista de Compras",
                       "Cod. Compra: ",
                       "Data 05/03/2024",
                       "Cliente: Maria Souza",
                       "Referência",
                       "Descrição",
                       "Quantidade",
                       "Cor",
                       "C100",
                       "Camiseta",
                       "3",
                       "Branco P",
                       "S200",
                       "Calça",
                       "2",
                       "Confecções Brevantino Ltda",
                       "CNPJ: 12.345.678/0001-90 - Fone: (35) 3622-1000"}
        << QStringList{"Total da Compra", "Preço Uni.", "R$ 50,00", "150", "Desconto"};
}

void TestPrintVendaAtual::printsTheSaleAndItsLines()
{
    QFETCH(bool, withPrices);
    QFETCH(QStringList, expected);
    QFETCH(QStringList, absent);
    // The firm data reaches the layout as a dataset over EMPRESA_CONFIG, built on the test's own
    // connection.
    ClientDataSet company(&m_db);
    company.setCommandText("select * from EMPRESA_CONFIG");
    ReportDocument document;
    // The heading read from the sale and the prices choice make the layout; the sale's rows fill
    // it.
    DB_CHECK(document = BuildReport(
                 CurrentSaleLayout(ReadCurrentSaleHeading(m_db, m_sale), withPrices, company),
                 CurrentSaleRows(m_db, m_sale)));
    // The temporary folder and the PDF inside it are removed when the test returns.
    QTemporaryDir folder;
    const QString path = folder.filePath("venda.pdf");
    QVERIFY(WriteReportPdf(document, path));
    // The checks below run on the PDF's text, so they prove what was printed and not only what the
    // layout held.
    const QString text = PdfText(path);
    QVERIFY2(!text.isEmpty(), "pdftotext gave nothing");
    QVERIFY(text.contains(QString("Cod. Compra: %1").arg(m_sale)));
    // Each search starts just past the previous match, so every text must print after the one
    // before it: "3" must come after "Camiseta" and before "Branco P".
    qsizetype at = 0;
    for (const QString &needle : std::as_const(expected)) {
        const qsizetype found = text.indexOf(needle, at);
        QVERIFY2(found >= 0, qPrintable("missing or out of order: " + needle));
        at = found + needle.size();
    }
    for (const QString &needle : std::as_const(absent)) {
        QVERIFY2(!text.contains(needle), qPrintable("printed: " + needle));
    }
    // The firm is named once a page, not at the top and again at the foot.
    QCOMPARE(text.count("Confecções Brevantino Ltda"), 1);
    // Pictures of the first page are saved only when SC_SCREENSHOT_DIR is set, one file name for
    // each row.
    const QString shots = qEnvironmentVariable("SC_SCREENSHOT_DIR");
    if (!shots.isEmpty()) {
        const QString name = withPrices ? "vendaatual-preco.png" : "vendaatual.png";
        QVERIFY(RenderReportPage(document, 0, 90).save(QDir(shots).filePath(name)));
    }
}

// QTEST_MAIN, unlike the GUI-less main, builds a GUI application object for the report painting.
QTEST_MAIN(TestPrintVendaAtual)
#include "tst_printvendaatual.moc"
