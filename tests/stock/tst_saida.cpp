// The exit window through its controls: the stock check of "ATUALIZAR" and
// "DAR BAIXA", the cash row, colour lines that keep their price, a typed
// colour of another product, the deletion without a question, the print-out.
#include "reports/reportpainter.h"
#include "reports/reportpreview.h"
#include "stock/stockcompanions.h"
#include "stock/stockdata.h"
#include "stock/stockdocumentwindow.h"
#include "tests/stock/stockdocumentfixture.h"
#include "tests/stock/stockwindowdriver.h"
#include "tests/support/pdftext.h"
#include "tests/support/testdatabase.h"
#include "tests/support/windowtestenvironment.h"
#include "ui/scripteddialogs.h"

#include <QCheckBox>
#include <QMenuBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

// Qt Test calls init and cleanup around each slot, so every test starts from the freshly seeded
// shop with no pending lines of its own.
class TestSaida : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup() { m_env.stop(); }
    void sixAgainstFiveRefusedByBothButtons();
    void twoLinesOfThreeAgainstFiveLaunchNothing();
    void cashRowCarriesTheTotal();
    void colourLineKeepsItsPriceAndForeignColourIsRefused();
    void deleteAsksNothingAndKeepsLaunchedLines();
    void printsAndShows();

private:
    void launch(TfrmSaida &window, bool postCash);
    QPushButton *button(TfrmSaida &window, const char *name)
    {
        return window.findChild<QPushButton *>(name);
    }

    WindowTestEnvironment m_env;
    DocumentShop m_shop;
};

void TestSaida::init()
{
    m_env.openDatabase();
    DB_CHECK(m_shop = SeedDocumentShop(m_env.db));
    m_env.openModule({.userLevel = 2});
}

// Launches as a "Venda" from the "Loja" cash. CheckBox1 decides whether a cash row is posted; when
// it is, a Yes is queued for the "Lançar no caixa?" question that the click asks. Button1 is the
// "DAR BAIXA" button.
void TestSaida::launch(TfrmSaida &window, bool postCash)
{
    ChooseType(window, "Venda");
    auto *cash = window.findChild<QComboBox *>("ComboBox1");
    cash->setCurrentIndex(cash->findText("Loja"));
    window.findChild<QCheckBox *>("CheckBox1")->setChecked(postCash);
    if (postCash) {
        m_env.dialogs->answerYes();
    }
    QTest::mouseClick(button(window, "Button1"), Qt::LeftButton);
}

void TestSaida::sixAgainstFiveRefusedByBothButtons()
{
    // Six of red against a colour stock of 5: ATUALIZAR and DAR BAIXA must each refuse with the
    // same single message, and leave the database as it was.
    AddPendingLine(m_env.db, "SAIDA", "T100", 6, m_shop.red);
    RecomputePendingLogValues(m_env.db);
    const QStringList before = Snapshot(m_env.db);
    TfrmSaida window;
    ShowAndActivate(window);
    QCOMPARE(button(window, "Button1")->text(), "DAR BAIXA");
    QTest::mouseClick(button(window, "btAtualiza"), Qt::LeftButton);
    QCOMPARE(m_env.dialogs->texts(), QStringList({"Verifique seu estoque"}));
    m_env.dialogs->clear();
    launch(window, true);
    QCOMPARE(m_env.dialogs->texts(), QStringList({"Verifique seu estoque"}));
    QCOMPARE(Snapshot(m_env.db), before);
}

void TestSaida::twoLinesOfThreeAgainstFiveLaunchNothing()
{
    AddPendingLine(m_env.db, "SAIDA", "T100", 3, m_shop.red);
    AddPendingLine(m_env.db, "SAIDA", "T100", 3, m_shop.red);
    RecomputePendingLogValues(m_env.db);
    const QStringList before = Snapshot(m_env.db);
    TfrmSaida window;
    ShowAndActivate(window);
    // Each line alone is covered.
    QVERIFY(window.btAtualizaClick());
    m_env.dialogs->clear();
    launch(window, true);
    QVERIFY2(m_env.dialogs->texts().contains("Verifique seu estoque"),
             qPrintable(m_env.dialogs->texts().join('|')));
    QVERIFY(!m_env.dialogs->texts().contains("Registrado com Sucesso"));
    QCOMPARE(Snapshot(m_env.db), before);
    QCOMPARE(Value(m_env.db, "select QTD from COR where ID = ?", {m_shop.red}).toInt(), 5);
    QCOMPARE(Count(m_env.db, "ACOMPANHAMENTO", "STATUS = 0"), 2);
    QCOMPARE(Count(m_env.db, "CAIXA"), 0);
}

void TestSaida::cashRowCarriesTheTotal()
{
    // P300 gives 3 × 10 = 30 and blue T100 gives 2 × R$ 10,00 = 20, so the cash row and Edit3
    // carry the total of 50.
    AddPendingLine(m_env.db, "SAIDA", "P300", 3, 0, "0,5", "10");
    AddPendingLine(m_env.db, "SAIDA", "T100", 2, m_shop.blue, "1", "R$ 10,00");
    TfrmSaida window;
    ShowAndActivate(window);
    launch(window, true);
    QCOMPARE(m_env.dialogs->texts(), QStringList({"Atualizado com Sucesso", "Lançar no caixa?",
                                                  "Registrado com Sucesso"}));
    QCOMPARE(window.findChild<QLineEdit *>("Edit3")->text(), "50");
    QCOMPARE(Value(m_env.db, "select VALOR from CAIXA").toString(), "50");
    QCOMPARE(Value(m_env.db, "select HISTORICO from CAIXA").toString(),
             "SAIDA DO ESTOQUE - Venda");
    // Besides quantities, the exit lowers the product's T_KG and the colour's PESO; the fabric
    // product is checked as well.
    QCOMPARE(Value(m_env.db, "select QTD from ESTOQUE where ID = ?", {m_shop.plain}).toInt(), 4);
    QCOMPARE(Value(m_env.db, "select T_KG from ESTOQUE where ID = ?", {m_shop.plain}).toString(),
             "1");
    QCOMPARE(Value(m_env.db, "select QTD from COR where ID = ?", {m_shop.blue}).toInt(), 8);
    QCOMPARE(Value(m_env.db, "select PESO from COR where ID = ?", {m_shop.blue}).toString(),
             "4,5");
    QCOMPARE(Value(m_env.db, "select QTD from ESTOQUE where ID = ?", {m_shop.fabric}).toInt(), 13);
}

void TestSaida::colourLineKeepsItsPriceAndForeignColourIsRefused()
{
    TfrmSaida window;
    ShowAndActivate(window);
    auto *grid = window.findChild<DBGrid *>("DBGrid1");
    // The colour dialog picks blue, answers "2" and "1", and confirms. The saved line must keep
    // the colour's unit price R$ 10,00, giving a total of 20.
    WhenShown<TfrmCorPedidoSaida>([this](TfrmCorPedidoSaida *colours) {
        QVERIFY(colours->colours().locate("ID", m_shop.blue));
        auto *list = colours->findChild<DBGrid *>("DBGrid1");
        list->setFocus();
        QTest::keyClick(list, Qt::Key_Space);
        m_env.dialogs->answerText("2");
        m_env.dialogs->answerText("1");
        QTest::keyClick(list, Qt::Key_Return);
    });
    StartLine(window, *grid, "T100");
    QTRY_COMPARE(Count(m_env.db, "ACOMPANHAMENTO",
                       "ID_COR = ? and QTD = 2 and V_UNI = 'R$ 10,00' and V_TOTAL = '20'",
                       {m_shop.blue}),
                 1);
    // The exit's ID COR column takes a typed colour: one of another product.
    QCOMPARE(window.findChild<DBGrid *>("DBGrid1")->isReadOnly(), false);
    const int line = LogLines().value("ID").toInt();
    // The typed id is a colour of another product; Key_Up leaves the row, which commits the value,
    // and QTRY_COMPARE waits until it is stored.
    TypeCell(*grid, "ID_COR", QString::number(m_shop.white));
    QTest::keyClick(grid, Qt::Key_Up);
    QTRY_COMPARE(Value(m_env.db, "select ID_COR from ACOMPANHAMENTO where ID = ?", {line}).toInt(),
                 m_shop.white);
    const QStringList before = Snapshot(m_env.db);
    m_env.dialogs->clear();
    // The launch, without a cash row, must name the foreign colour and the ref T100, and must
    // change nothing in the database.
    launch(window, false);
    QVERIFY2(m_env.dialogs->texts().contains(
                 QString("A cor ID %1 não é uma cor da ref.: T100").arg(m_shop.white)),
             qPrintable(m_env.dialogs->texts().join('|')));
    QCOMPARE(Snapshot(m_env.db), before);
}

void TestSaida::deleteAsksNothingAndKeepsLaunchedLines()
{
    const int first = AddPendingLine(m_env.db, "SAIDA", "P300", 1, 0);
    const int second = AddPendingLine(m_env.db, "SAIDA", "P300", 2, 0);
    const int launched = AddPendingLine(m_env.db, "SAIDA", "P300", 3, 0);
    ExecSql(m_env.db, "update ACOMPANHAMENTO set STATUS = 1 where ID = ?", {launched});
    TfrmSaida window;
    ShowAndActivate(window);
    QVERIFY(LogLines().locate("ID", second));
    // Button2 deletes the current line without showing any dialog; the line before it stays.
    QTest::mouseClick(button(window, "Button2"), Qt::LeftButton);
    QVERIFY(m_env.dialogs->calls().isEmpty());
    QCOMPARE(Count(m_env.db, "ACOMPANHAMENTO", "ID = ?", {second}), 0);
    QCOMPARE(Count(m_env.db, "ACOMPANHAMENTO", "ID = ?", {first}), 1);

    // Unlike the Trigger helper, this loop triggers every action with that caption. "Listar Saida"
    // brings the launched line into view, and Button2 then leaves it in place.
    for (QAction *action : window.findChild<QMenuBar *>("MainMenu1")->actions()) {
        if (action->text() == "Listar Saida") {
            action->trigger();
        }
    }
    QCOMPARE(LogLines().value("ID").toInt(), launched);
    QTest::mouseClick(button(window, "Button2"), Qt::LeftButton);
    QCOMPARE(Count(m_env.db, "ACOMPANHAMENTO", "ID = ?", {launched}), 1);
}

void TestSaida::printsAndShows()
{
    AddPendingLine(m_env.db, "SAIDA", "P300", 3, 0, "0,5", "10");
    TfrmSaida window;
    ShowAndActivate(window);
    const QString folder = QString(SC_BINARY_DIR) + "/screenshots";
    QDir().mkpath(folder);
    QVERIFY(window.grab().save(folder + "/TfrmSaida.png"));
    QTemporaryDir pdfs;
    const QString path = pdfs.filePath("saida.pdf");
    bool written = false;
    WhenShown<ReportPreview>([&](ReportPreview *preview) {
        written = WriteReportPdf(preview->document(), path);
        preview->reject();
    });
    // A No is queued before printing for the question the print path asks; the preview handler
    // writes the PDF and closes the preview.
    m_env.dialogs->answerNo();
    for (QAction *action : window.findChild<QMenuBar *>("MainMenu1")->actions()) {
        if (action->text() == "Imprimir") {
            action->trigger();
        }
    }
    QVERIFY(written);
    const QString text = PdfText(path);
    // The date line of the print-out is compared against today in Brazilian date format.
    QVERIFY2(text.contains("Saida do Estoque") && text.contains("P300") &&
                 text.contains("Data " + BrazilianDateText(QDate::currentDate())),
             qPrintable(text));
}

QTEST_MAIN(TestSaida)
#include "tst_saida.moc"
