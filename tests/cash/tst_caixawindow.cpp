// The cash control driven through its controls: the opening steps, the
// hand-made debit, closing, the sales labels, the advanced filter and the
// print-out.
#include "cash/caixawindow.h"
#include "cash/cashentrywindow.h"
#include "cash/filtrowindow.h"
#include "cash/printcaixa.h"
#include "data/dmconexao.h"
#include "data/money.h"
#include "reports/datasetreportsource.h"
#include "reports/reportbuilder.h"
#include "reports/reportpainter.h"
#include "tests/sales/pontovendasdriver.h"
#include "tests/support/pdftext.h"
#include "tests/support/testdatabase.h"
#include "tests/support/windowtestenvironment.h"
#include "ui/dbgrid.h"
#include "ui/scripteddialogs.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QtTest>

// Each test drives a real TfrmCaixa against a fresh environment started in init and stopped in
// cleanup, so rows and queued dialog answers never carry over between tests.
class TestCaixaWindow : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void earlierOpenDays_data();
    void earlierOpenDays();
    void aThousandDimesOfferAHundred();
    void openingIsAskedOncePerDay();
    void debitTypedIsRedAndLowersTheTotal();
    void creditTypedWithAMinusIsStillACredit();
    void fecharCaixa_data();
    void fecharCaixa();
    void salesLabelsCountFinishedSales();
    void advancedFilter_data();
    void advancedFilter();
    void atualizarShowsARefusedRow();
    void deleteKeyAsksAndAtualizarDeletes();
    void printsTheRowsInView();

private:
    // Inserts one CAIXA row with the next ID (max + 1, or 1 on an empty table), ORIGEM 'Teste' and
    // HISTORICO "Linha <id>". An empty entrada is stored as SQL NULL, so only rows given an
    // entrada count as a day's opening. With no status argument the row is stored with no STATUS.
    int cash(const QDate &date, const QString &value, const QVariant &status = {},
             const QString &entrada = {}, const QString &type = {}, const QString &cashType = {});
    // Returns a column's text for one row, and an empty string for SQL NULL, so checks treat null
    // and empty alike. The name is pasted into the SQL as it stands, so pass only literal column
    // names.
    QString column(int id, const QString &name);
    // Counts CAIXA rows matching a raw SQL condition; the default condition counts every row.
    int count(const QString &where = "1 = 1");
    QString label(TfrmCaixa &window, const char *name);
    // Writes an image only when SC_SCREENSHOT_DIR is set, so ordinary runs leave no files behind.
    void screenshot(QWidget &window, const QString &name);

    WindowTestEnvironment m_env;
    // Taken once when the test object is built; every row date and expected date in these tests is
    // relative to it.
    QDate m_today = QDate::currentDate();
};

void TestCaixaWindow::init()
{
    // Level 3 matches the NIVEL_ACESSO of the 'Financeiro' cash type that advancedFilter expects
    // to see rows from.
    m_env.start({.userLevel = 3});
}

void TestCaixaWindow::cleanup()
{
    m_env.stop();
}

int TestCaixaWindow::cash(const QDate &date, const QString &value, const QVariant &status,
                          const QString &entrada, const QString &type, const QString &cashType)
{
    const int id = SelectValue(m_env.db, "select coalesce(max(ID), 0) + 1 from CAIXA").toInt();
    ExecSql(m_env.db,
            "insert into CAIXA (ID, DATA, VALOR, STATUS, ENTRADA, ORIGEM, HISTORICO, TIPO, CAIXA) "
            "values (?, ?, ?, ?, ?, 'Teste', ?, ?, ?)",
            {id, date, value, status, entrada.isEmpty() ? QVariant() : QVariant(entrada),
             QString("Linha %1").arg(id), type, cashType});
    return id;
}

QString TestCaixaWindow::column(int id, const QString &name)
{
    const QVariant value =
        SelectValue(m_env.db, QString("select %1 from CAIXA where ID = ?").arg(name), {id});
    return value.isNull() ? QString() : value.toString();
}

int TestCaixaWindow::count(const QString &where)
{
    return SelectValue(m_env.db, "select count(*) from CAIXA where " + where).toInt();
}

QString TestCaixaWindow::label(TfrmCaixa &window, const char *name)
{
    return window.findChild<QLabel *>(name)->text();
}

void TestCaixaWindow::screenshot(QWidget &window, const QString &name)
{
    const QString folder = qEnvironmentVariable("SC_SCREENSHOT_DIR");
    if (!folder.isEmpty()) {
        QDir().mkpath(folder);
        QVERIFY(window.grab().save(QDir(folder).filePath(name)));
    }
}

void TestCaixaWindow::earlierOpenDays_data()
{
    QTest::addColumn<QString>("answers"); // y yes, n no, c cancel, anything else typed
    // The exact sequence of dialog texts the window must show, in order; closed and withdrawal are
    // the expected outcomes in the table.
    QTest::addColumn<QStringList>("asked");
    QTest::addColumn<bool>("closed");
    QTest::addColumn<bool>("withdrawal");
    // The three open earlier rows add up to 10,00 + 0,10 + 0,20 = 10,30, shown as "10,3". The
    // 500,00 row already has STATUS 1, so it is left out.
    const QString question = "O caixa anterior esta aberto, valor R$ 10,3 Deseja finalizar?";
    // All yes: close, accept the counted default, withdraw, accept the withdrawal default, then
    // accept the opening amount.
    QTest::newRow("closed with the counted amount and a withdrawal")
        << "y|y|y|y|y"
        << QStringList{question, "Confirme O valor no caixa",
                       "Deseja retirar o dinheiro do caixa?", "Saldo para saque",
                       "Informe o valor inicial do caixa"}
        << true << true;
    // A no to the withdrawal skips "Saldo para saque" and goes straight to the opening amount.
    QTest::newRow("closed, no withdrawal")
        << "y|y|n|y"
        << QStringList{question, "Confirme O valor no caixa",
                       "Deseja retirar o dinheiro do caixa?", "Informe o valor inicial do caixa"}
        << true << false;
    // Text that is not a number ends the steps with an error: nothing is closed and the opening
    // amount is never asked.
    QTest::newRow("counted amount that is no number")
        << "y|dez reais"
        << QStringList{question, "Confirme O valor no caixa", "'dez reais' não é um valor válido."}
        << false << false;
    // Declining the close leaves every earlier row as it was and only asks for the opening amount.
    QTest::newRow("no skips to the opening amount")
        << "n|y" << QStringList{question, "Informe o valor inicial do caixa"} << false << false;
}

void TestCaixaWindow::earlierOpenDays()
{
    QFETCH(QString, answers);
    QFETCH(QStringList, asked);
    QFETCH(bool, closed);
    QFETCH(bool, withdrawal);
    QList<int> rows;
    // The middle row has STATUS 0 and the other two have none; both kinds must count as open.
    DB_CHECK(rows << cash(m_today.addDays(-3), "R$ 10,00") << cash(m_today.addDays(-1), "0,10", 0)
                  << cash(m_today.addDays(-1), "R$ 0,20"));
    DB_CHECK(cash(m_today.addDays(-5), "R$ 500,00", 1)); // closed long ago
    // Answers are queued before the window exists because the dialogs appear while it is shown.
    for (const QString &answer : answers.split('|')) {
        if (answer == "y") {
            m_env.dialogs->answerYes();
        } else if (answer == "n") {
            m_env.dialogs->answerNo();
        } else {
            m_env.dialogs->answerText(answer);
        }
    }
    TfrmCaixa window;
    ShowAndActivate(window);
    QCOMPARE(m_env.dialogs->texts(), asked);
    // The counted-amount dialog must offer the earlier open total as its default.
    if (asked.size() > 1 && asked.at(1) == "Confirme O valor no caixa") {
        QCOMPARE(DialogDefaults(*m_env.dialogs).first(), QString("10,3"));
    }
    // When closed, every earlier open row gets STATUS 1, closing value 'R$ 10,30' and today's
    // closing date. Otherwise the rows keep their status: 0 for the middle row, and empty for the
    // rows stored with none.
    for (int id : rows) {
        QCOMPARE(column(id, "STATUS"),
                 closed ? QString("1") : QString(rows.indexOf(id) == 1 ? "0" : ""));
        QCOMPARE(column(id, "VALOR_FECHAMENTO"), closed ? QString("R$ 10,30") : QString());
        QCOMPARE(column(id, "DATA_FECHAMENTO"),
                 closed ? m_today.toString(Qt::ISODate) : QString());
    }
    // Closing never rewrites VALOR, so the plain '0,10' keeps its original form.
    QCOMPARE(column(rows.at(1), "VALOR"), QString("0,10"));
    QCOMPARE(count("ORIGEM = 'Saque do caixa'"), withdrawal ? 1 : 0);
    if (withdrawal) {
        // The withdrawal dialog offers the same counted amount as its default.
        QCOMPARE(DialogDefaults(*m_env.dialogs).at(1), QString("10,3"));
        // The withdrawal row goes to the 'Financeiro' cash, is born closed today, is a DEBITO, and
        // stores the amount positive and formatted.
        QCOMPARE(SelectValue(m_env.db,
                             "select count(*) from CAIXA where ORIGEM = 'Saque do caixa' "
                             "and CAIXA = 'Financeiro' and STATUS = 1 and TIPO = 'DEBITO' "
                             "and VALOR = 'R$ 10,30' and DATA_FECHAMENTO = ?",
                             {m_today})
                     .toInt(),
                 1);
    }
    // The opening amount is asked only when the steps went on to it.
    const bool opened = asked.last() == "Informe o valor inicial do caixa";
    // Rows made by cash() with no entrada have a null ENTRADA, so any non-null ENTRADA row here is
    // the new opening.
    QCOMPARE(count("ENTRADA is not null"), opened ? 1 : 0);
}

void TestCaixaWindow::aThousandDimesOfferAHundred()
{
    // A thousand rows of 0,10 spread over the last 30 days, alternating formatted and plain text.
    // Added one by one in binary floating point, 0.1 falls just short of 100, so the exact "R$
    // 100" checks that the total comes out whole.
    for (int i = 0; i < 1000; ++i) {
        DB_CHECK(cash(m_today.addDays(-1 - i % 30), i % 2 ? "R$ 0,10" : "0,1"));
    }
    m_env.dialogs->answerYes();
    // Cancelling the counted amount must leave every row open, which the STATUS = 1 count of zero
    // checks.
    m_env.dialogs->answerCancel();
    TfrmCaixa window;
    ShowAndActivate(window);
    QCOMPARE(m_env.dialogs->texts().first(),
             QString("O caixa anterior esta aberto, valor R$ 100 Deseja finalizar?"));
    QCOMPARE(DialogDefaults(*m_env.dialogs).first(), QString("100"));
    QCOMPARE(count("STATUS = 1"), 0);
}

void TestCaixaWindow::openingIsAskedOncePerDay()
{
    // Today's row has no ENTRADA, so it does not count as the day's opening and the question is
    // still asked.
    DB_CHECK(cash(m_today, "150")); // a sale posted before the day was opened
    m_env.dialogs->answerYes();
    {
        TfrmCaixa window;
        ShowAndActivate(window);
        QCOMPARE(m_env.dialogs->texts(), QStringList{"Informe o valor inicial do caixa"});
        QCOMPARE(DialogDefaults(*m_env.dialogs), QStringList{"0,00"});
        // The total is the 150 sale plus the 0,00 opening.
        QCOMPARE(label(window, "Label4"), QString("Total em Caixa: R$ 150,00"));
    }
    // The opening row stores VALOR formatted as 'R$ 0,00' and ENTRADA as the raw '0,00' that was
    // accepted.
    QCOMPARE(SelectValue(m_env.db,
                         "select VALOR || '|' || ENTRADA from CAIXA where ENTRADA is not "
                         "null")
                 .toString(),
             QString("R$ 0,00|0,00"));
    // Once today has an ENTRADA row, a new window asks nothing and adds no second opening.
    m_env.dialogs->clear();
    TfrmCaixa again;
    ShowAndActivate(again);
    QCOMPARE(m_env.dialogs->texts(), QStringList());
    QCOMPARE(count("ENTRADA is not null"), 1);
}

void TestCaixaWindow::creditTypedWithAMinusIsStillACredit()
{
    // A 'Loja' cash type at level 1 gives the credit form a cash to post under.
    DB_CHECK(ExecSql(m_env.db,
                     "insert into TIPOCAIXA (ID, CAIXA, NIVEL_ACESSO) values (1, 'Loja', 1)"));
    // An entrada on today's row counts as the day's opening, so no opening dialog interferes.
    DB_CHECK(cash(m_today, "R$ 100,00", {}, "100"));
    TfrmCaixa window;
    ShowAndActivate(window);
    QString said;
    // The form is modal: the callback runs while it is up, and trigger returns only after Escape
    // closes it. The typed "-30" is still stored as a positive CREDITO of R$ 30,00, which lifts
    // the total from 100 to 130.
    WhenShown<TfrmCredito>([&](TfrmCredito *credit) {
        credit->findChild<QLineEdit *>("Edit1")->setText("Troco devolvido");
        QTest::keyClicks(credit->findChild<QLineEdit *>("Edit2"), "-30");
        screenshot(*credit, "credito.png");
        QTest::mouseClick(credit->findChild<QPushButton *>("Button1"), Qt::LeftButton);
        // Read before Escape closes the form and its label goes with it.
        said = credit->findChild<QLabel *>("Label5")->text();
        QTest::keyClick(credit, Qt::Key_Escape);
    });
    window.findChild<QAction *>("Credito1")->trigger();
    QCOMPARE(said, QString("Inserido Com Sucesso"));
    QCOMPARE(count("VALOR = 'R$ 30,00' and TIPO = 'CREDITO' and ORIGEM = 'Credito Direto' and "
                   "CAIXA = 'Loja' and HISTORICO = 'Troco devolvido'"),
             1);
    QCOMPARE(label(window, "Label4"), QString("Total em Caixa: R$ 130,00"));
}

void TestCaixaWindow::debitTypedIsRedAndLowersTheTotal()
{
    DB_CHECK(ExecSql(m_env.db,
                     "insert into TIPOCAIXA (ID, CAIXA, NIVEL_ACESSO) values (1, 'Loja', 1)"));
    DB_CHECK(cash(m_today, "R$ 100,00", {}, "100"));
    TfrmCaixa window;
    ShowAndActivate(window);
    QCOMPARE(m_env.dialogs->texts(), QStringList());
    QCOMPARE(label(window, "Label4"), QString("Total em Caixa: R$ 100,00"));
    QStringList results;
    WhenShown<TfrmDebito>([&](TfrmDebito *debit) {
        auto *post = debit->findChild<QPushButton *>("Button1");
        // Expected sequence: the post button is disabled while the amount is empty and enabled
        // once one is typed. After each post the label reads success and Edit2 is cleared, so the
        // second amount goes into an empty field.
        results << QString::number(post->isEnabled());
        for (const char *amount : {"25", "-25"}) {
            debit->findChild<QLineEdit *>("Edit1")->setText("Aluguel");
            QTest::keyClicks(debit->findChild<QLineEdit *>("Edit2"), amount);
            results << QString::number(post->isEnabled());
            QTest::mouseClick(post, Qt::LeftButton);
            results << debit->findChild<QLabel *>("Label5")->text()
                    << debit->findChild<QLineEdit *>("Edit2")->text();
        }
        screenshot(*debit, "debito.png");
        QTest::keyClick(debit, Qt::Key_Escape);
    });
    window.findChild<QAction *>("Debito1")->trigger();
    QCOMPARE(results,
             (QStringList{"0", "1", "Inserido Com Sucesso", "", "1", "Inserido Com Sucesso", ""}));
    // Both "25" and "-25" are stored as '-R$ 25,00': a debit is negative whatever sign was typed.
    // The total drops from 100 to 50.
    QCOMPARE(count("VALOR = '-R$ 25,00' and TIPO = 'DEBITO' and ORIGEM = 'Debito Direto' and "
                   "CAIXA = 'Loja' and HISTORICO = 'Aluguel'"),
             2);
    QCOMPARE(label(window, "Label4"), QString("Total em Caixa: R$ 50,00"));
    auto *grid = window.findChild<DBGrid *>("DBGrid1");
    const int value = grid->columnOf("VALOR");
    int red = 0;
    // A VALOR cell has a red foreground exactly when its text starts with '-', and the two debits
    // are the only such cells.
    for (int row = 0; row < grid->model()->rowCount(); ++row) {
        const QModelIndex index = grid->model()->index(row, value);
        const bool negative = index.data().toString().startsWith('-');
        const QColor colour = index.data(Qt::ForegroundRole).value<QColor>();
        QCOMPARE(colour == QColor(Qt::red), negative);
        red += negative;
    }
    QCOMPARE(red, 2);
    screenshot(window, "caixa.png");
}

void TestCaixaWindow::fecharCaixa_data()
{
    QTest::addColumn<bool>("openRows");
    QTest::newRow("all closed: nothing to close") << false;
    QTest::newRow("open rows of any date") << true;
}

void TestCaixaWindow::fecharCaixa()
{
    QFETCH(bool, openRows);
    // Already closed, and its entrada marks the day as opened, so showing the window asks nothing.
    DB_CHECK(cash(m_today, "R$ 20,00", 1, "20"));
    if (openRows) {
        // Open rows from any date are closed together: 5,50 + (-1,5) = 4, which is the "4" offered
        // below.
        DB_CHECK(cash(m_today, "R$ 5,50"));
        DB_CHECK(cash(m_today.addDays(-2), "-1,5", 0));
    }
    TfrmCaixa window;
    ShowAndActivate(window);
    const int before = count();
    // Drops any texts recorded while the window opened, so only the closing dialogs are compared.
    m_env.dialogs->clear();
    m_env.dialogs->answerYes();           // fechar?
    m_env.dialogs->answerYes();           // counted: the default
    m_env.dialogs->answerYes();           // dar saida?
    m_env.dialogs->answerText("R$ 2,00"); // withdrawal
    window.findChild<QAction *>("FecharCaixa1")->trigger();
    // With nothing open, the counted default is "0" and the steps stop after confirming it. The
    // two queued answers go unused, and no row is added, so no withdrawal row with an empty VALOR
    // appears.
    if (!openRows) {
        QCOMPARE(m_env.dialogs->texts(),
                 (QStringList{"Deseja realmente fechar o caixa? ", "Confirme O valor no caixa"}));
        QCOMPARE(DialogDefaults(*m_env.dialogs), QStringList{"0"});
        QCOMPARE(count(), before);
        QCOMPARE(count("VALOR is null"), 0);
        return;
    }
    QCOMPARE(m_env.dialogs->texts(),
             (QStringList{"Deseja realmente fechar o caixa? ", "Confirme O valor no caixa",
                          "Deseja dar saida no caixa? ", "Saldo para saque"}));
    // The withdrawal offers the amount counted, not the rows left in view.
    QCOMPARE(DialogDefaults(*m_env.dialogs), (QStringList{"4", "4"}));
    // Only the two rows that were open get the closing value; the row already closed has none.
    QCOMPARE(count("STATUS = 1 and VALOR_FECHAMENTO = 'R$ 4,00'"), 2);
    // The typed "R$ 2,00" becomes a withdrawal row that is born closed.
    QCOMPARE(count("ORIGEM = 'Saque do caixa' and VALOR = 'R$ 2,00' and STATUS = 1"), 1);
    // Afterwards no row is open, the withdrawal included.
    QCOMPARE(count("STATUS is distinct from 1"), 0);
}

void TestCaixaWindow::salesLabelsCountFinishedSales()
{
    const QString today = FilterDateText(m_today);
    // Only finished sales (TIPO Venda, STATUS 1) dated today count, with the kind taken from
    // RECEBIMENTO or from FORMA_PGTO. Cheque is 100 + 50,5 = 150,50; rows 3 and 4 are left out.
    // Cartão is 30, since row 7 is yesterday's. Promissória is 0,20.
    const QList<QVariantList> sales{
        {1, "Venda", 1, "Cheque", QVariant(), "R$ 100,00", today},
        {2, "Venda", 1, QVariant(), "2- CHEQUE", "50,5", today},
        {3, "Venda", 0, QVariant(), "2- CHEQUE", "1000", today},  // open sale
        {4, "Orçamento", 1, "Cheque", QVariant(), "2000", today}, // quote
        {5, "Venda", 1, QVariant(), "3- CARTÃO", "R$ 30,00", today},
        {6, "Venda", 1, "Promissória", QVariant(), "0,2", today},
        {7, "Venda", 1, "Cartão", QVariant(), "99", FilterDateText(m_today.addDays(-1))},
    };
    for (const QVariantList &sale : sales) {
        DB_CHECK(
            ExecSql(m_env.db,
                    "insert into PONTOVENDA (ID, TIPO, STATUS, RECEBIMENTO, FORMA_PGTO, TOTAL, "
                    "DT_FILTRO) values (?, ?, ?, ?, ?, ?, ?)",
                    sale));
    }
    DB_CHECK(cash(m_today, "R$ 10,00", {}, "10"));
    TfrmCaixa window;
    ShowAndActivate(window);
    QCOMPARE(label(window, "lbTotalCH"), QString("Vendas Cheque: R$ 150,50"));
    QCOMPARE(label(window, "lbTotalCT"), QString("Vendas Cartão: R$ 30,00"));
    QCOMPARE(label(window, "lbTotalPro"), QString("Vendas Promissória: R$ 0,20"));
    // The general total adds the cash total to the sales: 10,00 + 150,50 + 30,00 + 0,20 = 190,70.
    QCOMPARE(label(window, "lbTotalG"), QString("Total Geral: R$ 190,70"));
}

void TestCaixaWindow::advancedFilter_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("cashType");
    QTest::addColumn<QStringList>("values");
    QTest::newRow("every type, every cash")
        << "Todos" << QString() << QStringList{"R$ 1,00", "-R$ 2,00", "R$ 4,00", "-R$ 8,00"};
    QTest::newRow("every type, Loja") << "Todos"
                                      << "Loja" << QStringList{"R$ 1,00", "-R$ 2,00"};
    QTest::newRow("credits, every cash")
        << "Credito" << QString() << QStringList{"R$ 1,00", "R$ 4,00"};
    QTest::newRow("debits, Financeiro") << "Debito"
                                        << "Financeiro" << QStringList{"-R$ 8,00"};
}

void TestCaixaWindow::advancedFilter()
{
    QFETCH(QString, type);
    QFETCH(QString, cashType);
    QFETCH(QStringList, values);
    DB_CHECK(ExecSql(m_env.db,
                     "insert into TIPOCAIXA (ID, CAIXA, NIVEL_ACESSO) values (1, 'Loja', "
                     "1)"));
    DB_CHECK(ExecSql(m_env.db, "insert into TIPOCAIXA (ID, CAIXA, NIVEL_ACESSO) values (2, "
                               "'Financeiro', 3)"));
    // The period runs from `from` to three days later and holds exactly the four rows 1, -2, 4 and
    // -8. The 16,00 row one day before it and today's opening row fall outside.
    const QDate from = m_today.addDays(-10);
    DB_CHECK(cash(from, "R$ 1,00", 1, {}, "CREDITO", "Loja"));
    DB_CHECK(cash(from.addDays(1), "-R$ 2,00", 1, {}, "DEBITO", "Loja"));
    DB_CHECK(cash(from.addDays(2), "R$ 4,00", 1, {}, "CREDITO", "Financeiro"));
    DB_CHECK(cash(from.addDays(3), "-R$ 8,00", 1, {}, "DEBITO", "Financeiro"));
    DB_CHECK(cash(from.addDays(-1), "R$ 16,00", 1, {}, "CREDITO", "Loja")); // before the period
    DB_CHECK(cash(m_today, "R$ 0,00", {}, "0,00", "CREDITO"));
    TfrmCaixa window;
    ShowAndActivate(window);
    QStringList shown;
    QString total;
    // Chooses the period, the type radio whose text equals `type`, and the cash, then applies. The
    // filter dialog stays up after applying, so it is rejected here while the window keeps the
    // filter.
    WhenShown<TfrmFiltro>([&](TfrmFiltro *filter) {
        filter->findChild<QDateEdit *>("DateTimePicker1")->setDate(from);
        filter->findChild<QDateEdit *>("DateTimePicker2")->setDate(from.addDays(3));
        for (QRadioButton *button : filter->findChildren<QRadioButton *>()) {
            if (button->text() == type) {
                button->click();
            }
        }
        auto *cashTypes = filter->findChild<QComboBox *>("ComboBox1");
        QCOMPARE(cashTypes->itemText(0), QString("Todos os Caixas"));
        if (!cashType.isEmpty()) {
            cashTypes->setCurrentText(cashType);
        }
        QTest::mouseClick(filter->findChild<QPushButton *>("Button1"), Qt::LeftButton);
        QVERIFY(filter->isVisible()); // stays open for further filters
        screenshot(*filter, "filtro.png");
        filter->reject();
    });
    window.findChild<QAction *>("FiltroAvancado1")->trigger();
    auto *grid = window.findChild<DBGrid *>("DBGrid1");
    for (int row = 0; row < grid->model()->rowCount(); ++row) {
        shown << grid->dataModel()->cellText(row, grid->columnOf("VALOR"));
    }
    // Both lists are sorted because the grid's row order is not part of the check.
    shown.sort();
    values.sort();
    QCOMPARE(shown, values);
    QCOMPARE(label(window, "Lbdata1"), BrazilianDateText(from));
    QCOMPARE(label(window, "Lbdata2"), BrazilianDateText(from.addDays(3)));
    // The expected total is summed in whole cents to avoid float drift. For every type and every
    // cash: 100 - 200 + 400 - 800 = -500 cents, shown as FormatMoney(-5.0).
    qint64 cents = 0;
    for (const QString &value : values) {
        cents += qRound64(ParseMoney(value) * 100);
    }
    QCOMPARE(label(window, "Label4"), "Total em Caixa: " + FormatMoney(cents / 100.0));
}

void TestCaixaWindow::atualizarShowsARefusedRow()
{
    const int id = cash(m_today, "R$ 3,00", {}, "3");
    TfrmCaixa window;
    ShowAndActivate(window);
    auto *grid = window.findChild<DBGrid *>("DBGrid1");
    // The grid edit stays pending in the dataset until Atualizar applies it.
    TypeIntoGridCell(*grid, 0, "N_DOC", "123");
    // Meanwhile another workstation changes the row.
    DB_CHECK(ExecSql(m_env.db, "update CAIXA set HISTORICO = 'outra' where ID = ?", {id}));
    m_env.dialogs->clear();
    window.findChild<QAction *>("Atualizar1")->trigger();
    // On failure, every recorded dialog text is printed.
    QVERIFY2(m_env.dialogs->texts().value(0).startsWith("Registro não gravado"),
             qPrintable(m_env.dialogs->texts().join('|')));
    QCOMPARE(column(id, "N_DOC"), QString());
    // Typed on a row nobody else touched, it is stored.
    window.findChild<QDialog *>();
    // Discards the refused edit, then reloads the row with its new HISTORICO so that the next edit
    // applies cleanly.
    SharedDataSet("CDScaixa").cancelUpdates();
    SharedDataSet("CDScaixa").refresh();
    TypeIntoGridCell(*grid, 0, "N_DOC", "456");
    m_env.dialogs->clear();
    window.findChild<QAction *>("Atualizar1")->trigger();
    QCOMPARE(m_env.dialogs->texts(), QStringList{"Atualizado com sucesso"});
    QCOMPARE(column(id, "N_DOC"), QString("456"));
}

void TestCaixaWindow::deleteKeyAsksAndAtualizarDeletes()
{
    DB_CHECK(cash(m_today, "R$ 3,00", {}, "3"));
    const int second = cash(m_today, "R$ 4,00");
    TfrmCaixa window;
    ShowAndActivate(window);
    auto *grid = window.findChild<DBGrid *>("DBGrid1");
    // Makes the second row current, so the Delete key acts on it.
    QVERIFY(SharedDataSet("CDScaixa").locate("ID", second));
    grid->setFocus();
    // Answering no keeps the row in the grid; the yes that follows removes it from view.
    m_env.dialogs->answerNo();
    QTest::keyClick(grid, Qt::Key_Delete);
    QCOMPARE(grid->model()->rowCount(), 2);
    m_env.dialogs->answerYes();
    QTest::keyClick(grid, Qt::Key_Delete);
    QCOMPARE(m_env.dialogs->texts(), (QStringList{"Deseja realmente excluir esse registro?",
                                                  "Deseja realmente excluir esse registro?"}));
    QCOMPARE(grid->model()->rowCount(), 1);
    // The deletion is only pending: the table keeps the row until Atualizar applies it, and the
    // total then drops to the remaining 3,00.
    QCOMPARE(count("ID = " + QString::number(second)), 1); // only "Atualizar" writes it
    window.findChild<QAction *>("Atualizar1")->trigger();
    QCOMPARE(count("ID = " + QString::number(second)), 0);
    QCOMPARE(label(window, "Label4"), QString("Total em Caixa: R$ 3,00"));
}

void TestCaixaWindow::printsTheRowsInView()
{
    DB_CHECK(cash(m_today, "R$ 12,50", {}, "12,50"));
    DB_CHECK(cash(m_today, "-R$ 2,50"));
    TfrmCaixa window;
    ShowAndActivate(window);
    ReportDocument document;
    // The heading takes the shared dataset, the two period texts and the window's sales texts; the
    // body lists the rows of the same dataset.
    DB_CHECK(document = BuildReport(
                 TPrintCaixa::Layout(TPrintCaixa::Heading(SharedDataSet("CDScaixa"), "01/03/2024",
                                                          "05/03/2024", window.salesTexts())),
                 DataSetReportSource(SharedDataSet("CDScaixa"))));
    QTemporaryDir folder;
    const QString path = folder.filePath("caixa.pdf");
    QVERIFY(WriteReportPdf(document, path));
    const QString text = PdfText(path);
    qsizetype at = 0;
    // Each text must appear after the end of the one before it, so both presence and order are
    // checked. The total is 12,50 - 2,50 = 10,00; there are no sales, so the sales lines are zero
    // and the general total equals the cash total.
    for (const QString &needle :
         {QString("Relação de Caixa"), QString("Data Inicial: 01/03/2024"),
          QString("Data Final: 05/03/2024"), QString("Total em caixa: R$ 10,00"),
          QString("Vendas Cheque: R$ 0,00"), QString("Vendas Cartão: R$ 0,00"),
          QString("Vendas Promissória: R$ 0,00"), QString("Total Geral: R$ 10,00"), QString("Id"),
          QString("Historico"), QString("Origem"), QString("Data"), QString("Valor"),
          QString("R$ 12,50"), QString("-R$ 2,50"), QString("Usuario: ana")}) {
        const qsizetype found = text.indexOf(needle, at);
        QVERIFY2(found >= 0, qPrintable("missing or out of order: " + needle + "\n" + text));
        at = found + needle.size();
    }
    // Today's date must appear somewhere in the print-out, in any position.
    QVERIFY(text.contains(BrazilianDateText(m_today)));
}

QTEST_MAIN(TestCaixaWindow)
#include "tst_caixawindow.moc"
