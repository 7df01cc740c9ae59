// The print-outs of the sale lists and of the current sale, read back from
// their PDF: the list's profit figures, the summary, both halves of the
// two-copy receipt and the detailed receipt with and without a customer.
#include "data/clientdataset.h"
#include "data/money.h"
#include "data/sharedops.h"
#include "reports/reportbuilder.h"
#include "reports/reportpainter.h"
#include "sales/saledata.h"
#include "sales/saleprints.h"
#include "tests/sales/salefixture.h"
#include "tests/support/pdftext.h"
#include "tests/support/testdatabase.h"

#include <QTemporaryDir>
#include <QtTest>

// Qt Test calls init before every test function and every data row, so each print below reads a
// freshly seeded database holding the one finished sale built there, renders it to a PDF in
// m_folder and checks the text read back from it.
class TestSalePrints : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void listPrint_data();
    void listPrint();
    void summary();
    void twoCopies();
    void detailedReceipt_data();
    void detailedReceipt();

private:
    // Builds the report from the layout and rows, writes it to m_folder under the layout's name
    // and returns the PDF's text; a failed write gives an empty string, which expectInOrder then
    // rejects.
    QString pdf(const ReportLayout &layout, const ReportDataSource &rows);
    // Each needle must be found after the end of the previous match, so the list fixes the order
    // on the page, and a needle repeated in the list needs a second occurrence in the text.
    void expectInOrder(const QString &text, const QStringList &needles);

    Connection m_db;
    SaleFixture m_shop;
    // Each PDF is named after its layout, so a later print with the same layout name overwrites
    // the earlier file in this folder.
    QTemporaryDir m_folder;
    int m_sale = 0;
};

// Seeds one finished sale of two trousers at 50 with a stock cost of 30 each: total 100, gross
// profit 100 - 60 = 40, commission 5, net 35. A fixed expense of 12,50 falls inside March, so the
// detailed list's net is 35 - 12,50 = 22,50.
void TestSalePrints::init()
{
    DB_CHECK(TestDatabase::openFresh(m_db));
    DB_CHECK(m_shop = SeedSaleData(m_db));
    DB_CHECK(ExecSql(m_db,
                     "update EMPRESA_CONFIG set EMPRESA = ?, CNPJ = ?, INSCRICAO_EST = ?, "
                     "FONE = ?, ENDERECO = ?, BAIRRO = ?",
                     {"Confecções Aurora", "12.345.678/0001-90", "123.456", "(11) 5555-0000",
                      "Rua das Flores, 10", "Centro"}));
    // The cost is written as text, just as the program stores it; 2 × 30 = 60 is the cost behind
    // the R$ 40,00 gross profit.
    DB_CHECK(ExecSql(m_db, "update ESTOQUE set CUSTO = ? where ID = ?", {"30", m_shop.trousers}));
    // Dated 10 March 2024, which puts the sale inside the March period and makes it print as
    // "Emissão: 10/03/2024".
    DB_CHECK(m_sale = NewSale(m_db, QDate(2024, 3, 10)));
    DB_CHECK(
        AddSaleLine(m_db, m_sale,
                    {m_shop.trousers, "S200", "Calça", "2", "R$ 50,00", std::nullopt, QString()}));
    // STATUS = 1 marks the sale as finished. CLIENTE is the sale's free-text name, which the
    // receipt falls back to when no active registered customer is linked.
    DB_CHECK(
        ExecSql(m_db,
                "update PONTOVENDA set TOTAL = ?, COMISSAO1 = ?, STATUS = 1, CLIENTE = ?, "
                "VENDEDOR = ?, TIPO_PAG = ?, DT_FILTRO = ? where ID = ?",
                {"100,00", "5", "Maria Souza", "Ana Paula", "A prazo", "2024-03-10", m_sale}));
    // Due on 5 March, so this expense falls within the listed period and is subtracted only by the
    // detailed list.
    DB_CHECK(ExecSql(m_db, "insert into CONTASAPAGAR (ID, DESPESA, VALOR, VENC) values (?,?,?,?)",
                     {NextId(m_db, "CONTASAPAGAR"), "Fixa", "R$ 12,50", QDate(2024, 3, 5)}));
}

QString TestSalePrints::pdf(const ReportLayout &layout, const ReportDataSource &rows)
{
    ReportDocument document = BuildReport(layout, rows);
    const QString path = m_folder.filePath(layout.name + ".pdf");
    if (!WriteReportPdf(document, path)) {
        return QString();
    }
    return PdfText(path);
}

void TestSalePrints::expectInOrder(const QString &text, const QStringList &needles)
{
    // An empty text means the PDF was not written or not read. A failed QVERIFY2 returns only from
    // this helper, so the test function that called it goes on to its next check.
    QVERIFY2(!text.isEmpty(), "pdftotext gave nothing");
    qsizetype at = 0;
    for (const QString &needle : needles) {
        const qsizetype found = text.indexOf(needle, at);
        QVERIFY2(found >= 0, qPrintable("missing or out of order: " + needle + "\n" + text));
        // The search resumes past the whole match, so a short needle such as "2" cannot match text
        // that an earlier needle already matched.
        at = found + needle.size();
    }
}

void TestSalePrints::listPrint_data()
{
    QTest::addColumn<bool>("detailed");
    QTest::addColumn<bool>("period");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("quick list") << false << true
                                << QStringList{"LISTA DE COMPRAS",
                                               "Período: 01/03/2024 à 31/03/2024",
                                               "Total: R$ 100,00",
                                               "Lucro bruto: R$ 40,00",
                                               "Comissões vendedores: R$ 5,00",
                                               "Lucro liquido: R$ 35,00",
                                               "VALOR COMPRA",
                                               "Maria Souza",
                                               "100,00"};
    // 40 gross profit - 5 commission - 12,50 fixed expense = 22,50 net.
    QTest::newRow("detailed list less fixed expenses")
        << true << true
        << QStringList{"Total: R$ 100,00", "Lucro bruto: R$ 40,00",
                       "Comissões vendedores: R$ 5,00", "Despesas Fixas: R$ 12,50",
                       "Lucro liquido: R$ 22,50"};
    // Without dates the period prints as blanks, and every fixed expense counts, which here is
    // still the single 12,50.
    QTest::newRow("no date filter")
        << true << false
        << QStringList{"Período: __/__/____ à __/__/____", "Despesas Fixas: R$ 12,50"};
}

void TestSalePrints::listPrint()
{
    QFETCH(bool, detailed);
    QFETCH(bool, period);
    QFETCH(QStringList, expected);
    // An invalid QDate stands for "no period" in both the heading and the fixed-expense sum.
    const QDate first = period ? QDate(2024, 3, 1) : QDate();
    const QDate last = period ? QDate(2024, 3, 31) : QDate();
    // The filter text must match the printed dates. An empty filter lists every sale of the type.
    const SaleListScope scope{"Venda", period ? "DT_FILTRO >= '2024-03-01' and DT_FILTRO <= "
                                                "'2024-03-31'"
                                              : QString()};
    SaleListPrint print;
    DB_CHECK(print = ReadSaleListPrint(m_db, scope, detailed, first, last));
    expectInOrder(pdf(SaleListLayout(print), SaleListPrintRows(print)), expected);
}

void TestSalePrints::summary()
{
    // The two shirt lines share reference C100 and are grouped into one row of 3 + 2 = 5 pieces,
    // totalling 50. With the 2 trousers that gives 7 pieces and 150 in all.
    DB_CHECK(AddSaleLine(
        m_db, m_sale, {m_shop.shirt, "C100", "Camiseta", "3", "10,00", m_shop.white, "Branco P"}));
    DB_CHECK(AddSaleLine(
        m_db, m_sale, {m_shop.shirt, "C100", "Camiseta", "2", "10,00", m_shop.black, "Preto M"}));
    QList<SaleSummaryRow> rows;
    DB_CHECK(rows = SaleSummary(m_db, m_sale));
    expectInOrder(pdf(SaleSummaryLayout(m_sale, rows), SaleSummaryPrintRows(rows)),
                  {"Lista de venda", QString("Pedido nº: %1").arg(m_sale), "Total de Peças: 7",
                   "Total R$: 150", "REF.:", "DESCRIÇÃO", "QUANT.", "PREÇO", "TOTAL", "S200",
                   "Calça", "2", "R$ 50,00", "100", "C100", "Camiseta", "5", "10,00", "50"});
}

void TestSalePrints::twoCopies()
{
    // The company row is read only to look for a stored logo.
    ClientDataSet company(&m_db);
    company.setCommandText("select * from EMPRESA_CONFIG");
    CurrentSaleHeading heading;
    DB_CHECK(heading = ReadCurrentSaleHeading(m_db, m_sale));
    // No "logovenda.jpg" here and no logo stored: no picture at all.
    QVERIFY(TwoCopiesPicture(company).isEmpty());
    // An empty QByteArray prints the receipt with no picture.
    const QString text =
        pdf(TwoCopiesLayout(heading, QByteArray()), CurrentSaleRows(m_db, m_sale));
    // Each copy labels the sale differently, so each label is checked once.
    for (const QString &half :
         {QString("Cod. Compra: %1").arg(m_sale), QString("Nota nº %1").arg(m_sale)}) {
        QVERIFY2(text.contains(half), qPrintable(half));
    }
    // Every shared field is printed once per copy, so each one is counted exactly twice.
    QCOMPARE(text.count("Lista de Compras"), 2);
    QCOMPARE(text.count("Emissão: 10/03/2024"), 2);
    QCOMPARE(text.count("Cliente: Maria Souza"), 2);
    QCOMPARE(text.count("Total R$"), 2);
    QCOMPARE(text.count("Calça"), 2);
    QCOMPARE(text.count("Total da Compra: 100,00"), 2);
}

void TestSalePrints::detailedReceipt_data()
{
    QTest::addColumn<int>("customerStatus"); // -1: no registered customer
    QTest::addColumn<QStringList>("expected");
    QTest::addColumn<QStringList>("absent");
    // The firm's lines come from the EMPRESA_CONFIG row set in init and are expected before the
    // customer block.
    const QStringList firm = {"Confecções Aurora",
                              "CNPJ: 12.345.678/0001-90 - Insc. Estadual: "
                              "123.456",
                              "Rua das Flores, 10 - Centro", "VENDA DETALHADA",
                              "NÃO É DOCUMENTO FISCAL"};
    // An active registered customer (status 1) replaces the sale's free-text name with the
    // record's name, address, CPF and phone.
    QTest::newRow("registered customer") << 1
                                         << firm + QStringList{"Vendedor: Ana Paula",
                                                               "do Solicitante",
                                                               "Nome: Maria Cadastrada",
                                                               "Endereço: Rua B, 2 - Vila Nova",
                                                               "CPF: 123.456.789-00",
                                                               "Telefone: 5555-1234",
                                                               "Referência",
                                                               "Calça",
                                                               "Total da Compra: 100,00"}
                                         << QStringList{"Nome: Maria Souza"};
    // An inactive record (status 0) is ignored: the sale's own name prints, and the other labels
    // appear with no data from the record.
    QTest::newRow("inactive customer")
        << 0 << QStringList{"Nome: Maria Souza", "Endereço:", "CPF:", "Telefone:"}
        << QStringList{"Maria Cadastrada", "Rua B"};
    // With no linked record, all the customer labels print empty, including CNPJ and Celular.
    QTest::newRow("no customer") << -1
                                 << QStringList{"Nome: Maria Souza", "Endereço:", "CPF:", "CNPJ:",
                                                "Telefone:",         "Celular:"}
                                 << QStringList{"Rua B"};
}

void TestSalePrints::detailedReceipt()
{
    QFETCH(int, customerStatus);
    QFETCH(QStringList, expected);
    QFETCH(QStringList, absent);
    // A record is created and linked through ID_CLIENTE only for the rows that have a registered
    // customer.
    if (customerStatus >= 0) {
        const int id = NextId(m_db, "CLIENTES");
        DB_CHECK(ExecSql(m_db,
                         "insert into CLIENTES (ID, NOME, ENDERECO, BAIRRO, CPF, TELEFONE, "
                         "STATUS) values (?,?,?,?,?,?,?)",
                         {id, "Maria Cadastrada", "Rua B, 2", "Vila Nova", "123.456.789-00",
                          "5555-1234", customerStatus}));
        DB_CHECK(ExecSql(m_db, "update PONTOVENDA set ID_CLIENTE = ? where ID = ?", {id, m_sale}));
    }
    ClientDataSet company(&m_db);
    company.setCommandText("select * from EMPRESA_CONFIG");
    CurrentSaleHeading heading;
    DB_CHECK(heading = ReadCurrentSaleHeading(m_db, m_sale));
    ReceiptCustomer customer;
    DB_CHECK(customer = ReadReceiptCustomer(m_db, m_sale));
    // The seller's name is passed in directly rather than read from the sale.
    const QString text = pdf(DetailedReceiptLayout(heading, "Ana Paula", customer, company),
                             CurrentSaleRows(m_db, m_sale));
    expectInOrder(text, expected);
    // These checks show the fields of an ignored or missing record do not leak into the receipt.
    for (const QString &needle : std::as_const(absent)) {
        QVERIFY2(!text.contains(needle), qPrintable(needle));
    }
}

QTEST_MAIN(TestSalePrints)
#include "tst_saleprints.moc"
