// The print-outs of the bills: the lists, the receipts and the promissory
// notes, read back from the PDF they make.
#include "accounts/accountsdata.h"
#include "accounts/billoperations.h"
#include "accounts/billprints.h"
#include "data/clientdataset.h"
#include "data/datasetops.h"
#include "data/money.h"
#include "reports/reportbuilder.h"
#include "reports/reportpainter.h"
#include "tests/support/pdftext.h"
#include "tests/support/testdatabase.h"

#include <QTemporaryDir>
#include <QtTest>

namespace {

// Builds the report from the layout and rows and writes it as a PDF named after name. It returns
// the text read back from that PDF, or an empty string when the PDF cannot be written, so callers
// check for empty first.
QString PdfOf(const ReportLayout &layout, const ReportDataSource &rows, const QString &name)
{
    const ReportDocument document = BuildReport(layout, rows);
    // One temporary folder serves the whole run, so each call needs a distinct name or it
    // overwrites an earlier PDF.
    static QTemporaryDir folder;
    const QString path = folder.filePath(name + ".pdf");
    if (!WriteReportPdf(document, path)) {
        return QString();
    }
    // A PNG of the first page is kept only when SC_SCREENSHOT_DIR is set and the document has at
    // least one page.
    const QString shots = qEnvironmentVariable("SC_SCREENSHOT_DIR");
    if (!shots.isEmpty() && document.pageCount() > 0) {
        QDir().mkpath(shots);
        RenderReportPage(document, 0, 80).save(QDir(shots).filePath(name + ".png"));
    }
    return PdfText(path);
}

// Each needle after the one before it.
void VerifyInOrder(const QString &text, const QStringList &needles)
{
    qsizetype at = 0;
    for (const QString &needle : needles) {
        const qsizetype found = text.indexOf(needle, at);
        // On failure QVERIFY2 records it and returns from this helper only. The message carries
        // the whole text, to show where the order broke.
        QVERIFY2(found >= 0, qPrintable("missing or out of order: " + needle + "\n" + text));
        at = found + needle.size();
    }
}

// The two values add to 333,33 + 60 = R$ 393,33, the total the headers and summaries expect. The
// second value is a bare "60", and the expected "R$ 60,00" shows that the layout formats it as
// money.
ReportRows BillRows()
{
    ReportRows rows(
        {"DESPESA", "NOME", "ORIGEM", "VENC", "DT_PGTO", "VALOR", "JUROS", "MULTA", "A_RECEBER"});
    // JUROS 2, MULTA 30 and A_RECEBER 332 appear only under the received columns, which print 332
    // as "R$ 332,00".
    rows.addRow({"Parcelado", "Malharia Sul", "Malha PV", QDate(2015, 1, 10), QDate(2015, 1, 9),
                 "R$ 333,33", "2", "30", "332"});
    rows.addRow({"Única", "Tecelagem Norte", "Linha", QDate(2015, 2, 1), QDate(2015, 2, 2), "60",
                 "", "", "60"});
    return rows;
}

} // namespace

class TestBillPrints : public QObject
{
    Q_OBJECT

private slots:
    void lists_data();
    void lists();
    void receipts_data();
    void receipts();
    void promissoryNotesOfASeries();
};

void TestBillPrints::lists_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<int>("columns"); // 0 open, 1 paid, 2 received
    QTest::addColumn<QStringList>("header");
    QTest::addColumn<QString>("summary");
    QTest::addColumn<bool>("footer");
    QTest::addColumn<QStringList>("expected");
    // Texts of the open-bill columns in reading order: the headings, then each row's cells. The
    // open columns show the due date but not the payment date.
    const QStringList open = {"Despesa",    "Nome",      "Origem",       "Vencimento",
                              "Valor",      "Parcelado", "Malharia Sul", "Malha PV",
                              "10/01/2015", "R$ 333,33", "Única",        "Tecelagem Norte",
                              "R$ 60,00"};
    QTest::newRow("to pay") << "Relação de Contas a Pagar" << 0 << QStringList{"R$ 393,33"} << ""
                            << true << open;
    // This title ends in a blank. lists trims it before searching and simplifies it for the file
    // name.
    QTest::newRow("all") << "Relação de Todas as Contas " << 0 << QStringList{"Total R$ 393,33"}
                         << "" << true << open;
    QTest::newRow("fixed") << "Relação de Contas a Pagar Fixa" << 0 << QStringList() << "" << true
                           << open;
    // Same lines as to pay, but with footer false, so the print must carry no Usuario line.
    QTest::newRow("to receive") << "Relação de Contas a Receber" << 0 << QStringList{"R$ 393,33"}
                                << "" << false << open;
    // The paid and received rows put the period in the header lines. Their summary is only checked
    // to appear somewhere in the text, not in order.
    QTest::newRow("paid") << "RELAÇÃO DE CONTAS PAGAS" << 1
                          << QStringList{"Data Inicial: 01/01/2015", "Data Final: 28/02/2015"}
                          << "Total R$ 393,33" << false
                          << QStringList{"DESCRIÇÃO",  "VENCIMENTO", "DATA DO PAGAMENTO",
                                         "VALOR",      "Malha PV",   "10/01/2015",
                                         "09/01/2015", "R$ 333,33"};
    QTest::newRow("received") << "RELAÇÃO DE CONTAS RECEBIDAS" << 2
                              << QStringList{"Data Inicial: 01/01/2015", "Data Final: 28/02/2015"}
                              << "Total: R$ 393,33" << false
                              << QStringList{"DESCRIÇÃO", "VENC",  "DATA PGTO", "VALOR",
                                             "JUROS",     "MULTA", "RECEBIDO",  "Malha PV",
                                             "R$ 333,33", "2",     "30",        "R$ 332,00"};
}

void TestBillPrints::lists()
{
    QFETCH(QString, title);
    QFETCH(int, columns);
    QFETCH(QStringList, header);
    QFETCH(QString, summary);
    QFETCH(bool, footer);
    QFETCH(QStringList, expected);
    // The print description is filled from the row. The int column chooses the column set: 0 open,
    // 1 paid, any other value received.
    BillListPrint print;
    print.title = title;
    print.columns = columns == 0   ? OpenBillColumns()
                    : columns == 1 ? PaidBillColumns()
                                   : ReceivedBillColumns();
    print.headerLines = header;
    print.summaryLine = summary;
    print.footer = footer;
    print.footerUser = "ana";
    const QString text = PdfOf(BillListLayout(print), BillRows(), "lista-" + title.simplified());
    QVERIFY2(!text.isEmpty(), "pdftotext gave nothing");
    // The title, then the header lines, then the expected cells must appear in that order.
    VerifyInOrder(text, QStringList{title.trimmed()} + header + expected);
    if (!summary.isEmpty()) {
        QVERIFY(text.contains(summary));
    }
    // The user footer appears exactly when footer is set: true rows need "Usuario: ana" and false
    // rows must not have it.
    QCOMPARE(text.contains("Usuario: ana"), footer);
}

void TestBillPrints::receipts_data()
{
    QTest::addColumn<bool>("received");
    QTest::addColumn<QString>("party");
    // party names the second receipt column: receptor for a paid bill, pagador for a received one.
    QTest::newRow("paid bill") << false << "receptor";
    QTest::newRow("received bill") << true << "pagador";
}

void TestBillPrints::receipts()
{
    QFETCH(bool, received);
    QFETCH(QString, party);
    ReceiptData receipt;
    receipt.billId = 42;
    receipt.name = "Malharia Sul";
    receipt.valueText = "R$ 1.234,56";
    receipt.description = "Malha PV";
    receipt.date = QDate(2015, 3, 6);
    receipt.received = received;
    // The receipt rows are checked before printing. Both kinds have the same columns in the same
    // order, with only the party column renamed.
    const ReportRows rows = ReceiptRows(receipt);
    QCOMPARE(rows.columns(),
             QStringList({"cod", party, "valor", "assinatura", "descricao", "data", "extenso"}));
    // simplified turns line breaks and runs of blanks into single blanks, so texts the layout
    // wraps can be matched whole.
    const QString text = PdfOf(ReceiptLayout(receipt), rows, "recibo-" + party).simplified();
    VerifyInOrder(text, {"RECIBO", "Nº 42", "Valor: R$ 1.234,56", "Malharia Sul"});
    // Wrapped lines join with blanks once simplified.
    QVERIFY2(text.contains("um mil, duzentos e trinta e quatro reais e cinquenta e seis "
                           "centavos"),
             qPrintable(text));
    QVERIFY(text.contains("Malha PV"));
    QVERIFY(text.contains("Data: 06/03/2015"));
    QCOMPARE(text.count("Malharia Sul"), 2); // the party and the signature
}

void TestBillPrints::promissoryNotesOfASeries()
{
    Connection db;
    // A fresh database, so the only receivables are the six inserted here.
    DB_CHECK(TestDatabase::openFresh(db));
    Bill model;
    model.type = "SAIDA";
    model.expense = "Parcelado";
    model.name = "Joana Lima";
    model.origin = "Compra de tecidos";
    model.entryDate = QDate(2015, 1, 5);
    model.frequency = "Mensal";
    // 100.0 over 3 instalments from 05/02/2015. The notes expect 33,33, 33,33 and 33,34, the last
    // taking the leftover cent.
    QList<Bill> series = InstalmentSeries(model, 100.0, 3, QDate(2015, 2, 5));
    DB_CHECK(InsertBills(db, BillTable::Receivables, series));
    Bill other = model;
    other.name = "Outro Cliente";
    // A second series with the same dates and values under another name, which the selection must
    // leave out.
    QList<Bill> others = InstalmentSeries(other, 100.0, 3, QDate(2015, 2, 5));
    DB_CHECK(InsertBills(db, BillTable::Receivables, others));
    // One already received still gets its note.
    DB_CHECK(SettleBill(db, BillTable::Receivables, series.at(0).id, {.postToCash = false}));

    ClientDataSet receivables(&db);
    receivables.setCommandText("select * from CONTASARECEBER where ID>0 order by VENC ASC ");
    DB_CHECK(receivables.open());
    // The last instalment, the one with the leftover cent, chosen.
    QVERIFY(receivables.locate("ID", series.at(2).id));
    int count = 0;
    // Narrows the dataset to the series of the current record and returns its size. 3 rather than
    // 6 shows the other client's series is dropped.
    DB_CHECK(count = SelectPromissorySeries(receivables));
    QCOMPARE(count, 3);
    QCOMPARE(receivables.recordCount(), 3);

    const CompanyItems company{"Confecções Brevantino Ltda", "12.345.678/0001-90", "Varginha"};
    // Printed twice to show that building the notes leaves the selected rows ready for another
    // print.
    for (int rendering = 0; rendering < 2; ++rendering) {
        const QString text = PdfOf(PromissoryLayout(company, count), PromissoryRows(receivables),
                                   QString("promissoria-%1").arg(rendering));
        VerifyInOrder(text,
                      {"NOTA PROMISSÓRIA", "Nº 1 / 3", "Vencimento: 05/02/2015", "VALOR: R$ 33,33",
                       "Ao(s) 05/02/2015 pagarei por esta única via de",
                       "trinta e três reais e trinta e três centavos", "Pagável em: Varginha",
                       "Emitentes(s): Joana Lima", "Nº 2 / 3", "Nº 3 / 3", "VALOR: R$ 33,34",
                       "trinta e três reais e trinta e quatro centavos"});
        // Accepts the company name and tax number on one line with a 28-blank gap between them, or
        // the number alone.
        QVERIFY(text.contains("Confecções Brevantino Ltda" + QString(28, ' ') +
                              "12.345.678/0001-90") ||
                text.contains("12.345.678/0001-90"));
        QVERIFY(!text.contains("Outro Cliente"));
        // No "/ 6" means each note counts the 3 of its series, not all six receivables.
        QVERIFY(!text.contains("/ 6"));
    }
    // The series stays selected once the notes are printed.
    QCOMPARE(receivables.recordCount(), 3);
}

QTEST_MAIN(TestBillPrints)
#include "tst_billprints.moc"
