// The cash row every source of money movements posts, as the cash book holds it.
#include "cash/cashsources.h"
#include "data/database.h"
#include "tests/support/testdatabase.h"

#include <QtTest>

#include <functional>

namespace {

// These are the CAIXA columns each case checks. ID is not in the list and is never compared.
const QStringList Columns = {"CAIXA",  "TIPO",
                             "ORIGEM", "HISTORICO",
                             "DATA",   "VALOR",
                             "ID_OP",  "ID_USUARIO",
                             "NOME",   "ENTRADA",
                             "STATUS", "DATA_FECHAMENTO",
                             "N_DOC",  "VALOR_FECHAMENTO"};

// One named posting source: build makes the posting, and expected lists the columns it must store.
struct SourceCase
{
    const char *name;
    std::function<CashPosting()> build;
    QVariantMap expected; // columns not named here stay empty
};

// Postings that carry no date of their own are expected to be stamped with this day.
const QDate Today = QDate::currentDate();
// Bill postings must carry this date and not today's.
const QDate Settled(2015, 3, 6);

// The bill data shared by the paid, fixed-expense and received cases; only the amount text varies.
BillSettlement bill(const QString &amountText)
{
    return {.billId = 31,
            .responsibleId = 7,
            .name = "Tecidos Ltda",
            .origin = "Compra de malha",
            .cashType = "Financeiro",
            .amountText = amountText,
            .date = Settled};
}

// The list is rebuilt on each call, and its order gives every case its index.
QList<SourceCase> sourceCases()
{
    // Typed entries, advances and paid bills are formatted with R$, signed by direction whatever
    // was typed. A fixed expense of "80" becomes "-80". Sales, stock and payroll write the plain
    // number with a decimal comma, negative for money out. The withdrawal is stored positive
    // though it is DEBITO, and it starts closed with STATUS 1 and today's closing date. The
    // opening keeps its typed text in ENTRADA, and the payroll entry sets no TIPO.
    return {
        {"credit entry",
         [] { return CreditEntryPosting("Loja", "Troco", "1234,5"); },
         {{"CAIXA", "Loja"},
          {"TIPO", "CREDITO"},
          {"ORIGEM", "Credito Direto"},
          {"HISTORICO", "Troco"},
          {"DATA", Today},
          {"VALOR", "R$ 1.234,50"}}},
        {"debit entry",
         [] { return DebitEntryPosting("Loja", "Lanche", "10,50"); },
         {{"CAIXA", "Loja"},
          {"TIPO", "DEBITO"},
          {"ORIGEM", "Debito Direto"},
          {"HISTORICO", "Lanche"},
          {"DATA", Today},
          {"VALOR", "-R$ 10,50"}}},
        // Money out is stored negative and money in positive, whatever was typed.
        {"debit entry typed negative",
         [] { return DebitEntryPosting("Loja", "Lanche", "-50"); },
         {{"CAIXA", "Loja"},
          {"TIPO", "DEBITO"},
          {"ORIGEM", "Debito Direto"},
          {"HISTORICO", "Lanche"},
          {"DATA", Today},
          {"VALOR", "-R$ 50,00"}}},
        {"credit entry typed negative",
         [] { return CreditEntryPosting("Loja", "Troco", "-R$ 50,00"); },
         {{"CAIXA", "Loja"},
          {"TIPO", "CREDITO"},
          {"ORIGEM", "Credito Direto"},
          {"HISTORICO", "Troco"},
          {"DATA", Today},
          {"VALOR", "R$ 50,00"}}},
        {"opening of the day",
         [] { return OpeningOfDayPosting("0,00"); },
         {{"TIPO", "CREDITO"},
          {"ORIGEM", "Saldo inicial do caixa"},
          {"HISTORICO", "Saldo inicial do caixa"},
          {"DATA", Today},
          {"VALOR", "R$ 0,00"},
          {"ENTRADA", "0,00"}}},
        {"withdrawal",
         [] { return WithdrawalPosting(150); },
         {{"CAIXA", "Financeiro"},
          {"TIPO", "DEBITO"},
          {"ORIGEM", "Saque do caixa"},
          {"HISTORICO", "Saque do caixa"},
          {"DATA", Today},
          {"VALOR", "R$ 150,00"},
          {"STATUS", 1},
          {"DATA_FECHAMENTO", Today}}},
        {"quick sale",
         [] { return QuickSalePosting(12, 89.9); },
         {{"CAIXA", "Loja"},
          {"TIPO", "CREDITO"},
          {"ORIGEM", "VENDAS"},
          {"HISTORICO", "Venda de Produtos nº 12"},
          {"DATA", Today},
          {"VALOR", "89,9"},
          {"ID_OP", 12}}},
        {"detailed sale, down payment",
         [] { return DetailedSalePosting(13, 4, CashAmount::formatted(30)); },
         {{"CAIXA", "Loja"},
          {"TIPO", "CREDITO"},
          {"ORIGEM", "VENDAS"},
          {"HISTORICO", "Venda de Produtos nº 13"},
          {"DATA", Today},
          {"VALOR", "R$ 30,00"},
          {"ID_OP", 13},
          {"ID_USUARIO", 4}}},
        {"bill paid",
         [] { return PaidBillPosting(bill("R$ 150,00")); },
         {{"CAIXA", "Financeiro"},
          {"TIPO", "DEBITO"},
          {"ORIGEM", "Tecidos Ltda"},
          {"HISTORICO", "Compra de malha"},
          {"DATA", Settled},
          {"VALOR", "-R$ 150,00"},
          {"ID_OP", 31},
          {"ID_USUARIO", 7},
          {"NOME", "Tecidos Ltda"}}},
        {"fixed expense paid",
         [] { return PaidFixedExpensePosting(bill("80")); },
         {{"CAIXA", "Financeiro"},
          {"TIPO", "SAIDA"},
          {"ORIGEM", "Tecidos Ltda"},
          {"HISTORICO", "Compra de malha"},
          {"DATA", Settled},
          {"VALOR", "-80"},
          {"ID_OP", 31}}},
        {"bill received with fees",
         [] { return ReceivedBillPosting(bill("332")); },
         {{"CAIXA", "Financeiro"},
          {"TIPO", "CREDITO"},
          {"ORIGEM", "Tecidos Ltda"},
          {"HISTORICO", "Compra de malha"},
          {"DATA", Settled},
          {"VALOR", "332"},
          {"ID_OP", 31},
          {"ID_USUARIO", 7},
          {"NOME", "Tecidos Ltda"}}},
        {"stock entry",
         [] { return StockEntryPosting("Loja", "COMPRA", 250.5); },
         {{"CAIXA", "Loja"},
          {"TIPO", "DEBITO"},
          {"ORIGEM", "ENTRADA NO ESTOQUE"},
          {"HISTORICO", "ENTRADA NO ESTOQUE - COMPRA"},
          {"DATA", Today},
          {"VALOR", "-250,5"}}},
        {"stock exit",
         [] { return StockExitPosting("Loja", "", 40); },
         {{"CAIXA", "Loja"},
          {"TIPO", "CREDITO"},
          {"ORIGEM", "SAIDA DO ESTOQUE"},
          {"HISTORICO", "SAIDA DO ESTOQUE - "},
          {"DATA", Today},
          {"VALOR", "40"}}},
        {"employee advance",
         [] { return EmployeeAdvancePosting("Loja", 5, "Vale", "50"); },
         {{"CAIXA", "Loja"},
          {"TIPO", "DEBITO"},
          {"ORIGEM", "Adiantamento Funcionario"},
          {"HISTORICO", "Vale"},
          {"DATA", Today},
          {"VALOR", "-R$ 50,00"},
          {"ID_OP", 5}}},
        {"employee deduction typed negative",
         [] { return EmployeeAdvancePosting("Loja", 5, "Vale", "-50"); },
         {{"CAIXA", "Loja"},
          {"TIPO", "DEBITO"},
          {"ORIGEM", "Adiantamento Funcionario"},
          {"HISTORICO", "Vale"},
          {"DATA", Today},
          {"VALOR", "-R$ 50,00"},
          {"ID_OP", 5}}},
        {"bill paid with a negative amount",
         [] { return PaidBillPosting(bill("-R$ 150,00")); },
         {{"CAIXA", "Financeiro"},
          {"TIPO", "DEBITO"},
          {"ORIGEM", "Tecidos Ltda"},
          {"HISTORICO", "Compra de malha"},
          {"DATA", Settled},
          {"VALOR", "-R$ 150,00"},
          {"ID_OP", 31},
          {"ID_USUARIO", 7},
          {"NOME", "Tecidos Ltda"}}},
        {"payroll settlement",
         [] { return PayrollSettlementPosting("Financeiro", 8, "Maria", 1230.75); },
         {{"CAIXA", "Financeiro"},
          {"TIPO", "DEBITO"},
          {"ORIGEM", "Salario"},
          {"HISTORICO", "Maria"},
          {"DATA", Today},
          {"VALOR", "-1230,75"},
          {"ID_OP", 8}}},
        {"payroll entry",
         [] { return PayrollEntryPosting(9, "Bonus", 100); },
         {{"CAIXA", "Financeiro"},
          {"ORIGEM", "Bonus"},
          {"HISTORICO", "Bonus"},
          {"DATA", Today},
          {"VALOR", "100"},
          {"ID_OP", 9}}},
    };
}

} // namespace

class TestCashSources : public QObject
{
    Q_OBJECT

private slots:
    // A fresh database per test, so each row read back is the only one posted.
    void init() { DB_CHECK(TestDatabase::openFresh(m_db)); }
    void everySourcePostsItsRow_data();
    void everySourcePostsItsRow();
    void emptyCashTypeStaysEmpty();
    void returningASaleDeletesOnlyItsRows();

private:
    Connection m_db;
};

void TestCashSources::everySourcePostsItsRow_data()
{
    // Only the index goes in the row; the test rebuilds the case, with its std::function, from
    // sourceCases.
    QTest::addColumn<int>("index");
    const QList<SourceCase> cases = sourceCases();
    for (int i = 0; i < cases.size(); ++i) {
        // Each row is named after the case, so a failure names the source.
        QTest::newRow(cases.at(i).name) << i;
    }
}

void TestCashSources::everySourcePostsItsRow()
{
    QFETCH(int, index);
    // The order matches the _data function, so the index picks the same case.
    const SourceCase source = sourceCases().at(index);
    int id = 0;
    // The returned ID is used to read back exactly the posted row.
    DB_CHECK(id = PostToCashBook(m_db, source.build()));
    SqlQuery row(m_db);
    DB_CHECK(row.exec("select * from CAIXA where ID = ?", {id}));
    QVERIFY(row.next());
    for (const QString &column : Columns) {
        const QVariant stored = row.value(column);
        const QVariant expected = source.expected.value(column);
        // A column the case does not name gives an invalid QVariant and must be stored null, so
        // extra columns written by a source fail here.
        if (!expected.isValid()) {
            QVERIFY2(stored.isNull(), qPrintable(column + " = " + stored.toString()));
        } else if (expected.typeId() == QMetaType::QDate) {
            // Dates are compared as QDate, not as text.
            QCOMPARE(stored.toDate(), expected.toDate());
        } else {
            // Everything else, numbers included, is compared as text, so VALOR must match
            // character for character.
            QCOMPARE(stored.toString(), expected.toString());
        }
    }
}

void TestCashSources::emptyCashTypeStaysEmpty()
{
    // With no cash type registered the lists are empty and the posting carries none.
    int id = 0;
    // An empty cash type is stored as null, not as an empty string.
    DB_CHECK(id = PostToCashBook(m_db, CreditEntryPosting("", "Sem caixa", "5")));
    QVERIFY(SelectValue(m_db, "select CAIXA from CAIXA where ID = ?", {id}).isNull());
}

void TestCashSources::returningASaleDeletesOnlyItsRows()
{
    // There are two rows for sale 12, one for sale 120, and a credit entry whose history is sale
    // 12's text. Only the first two may go.
    DB_CHECK(PostToCashBook(m_db, QuickSalePosting(12, 10)));
    DB_CHECK(PostToCashBook(m_db, DetailedSalePosting(12, 3, CashAmount::numberText(5))));
    DB_CHECK(PostToCashBook(m_db, QuickSalePosting(120, 7)));
    DB_CHECK(PostToCashBook(m_db, CreditEntryPosting("Loja", SaleHistory(12), "1")));
    int deleted = 0;
    DB_CHECK(deleted = DeleteSaleCashRows(m_db, 12));
    QCOMPARE(deleted, 2);
    // Four rows were posted and two deleted, which leaves two.
    QCOMPARE(SelectValue(m_db, "select count(*) from CAIXA").toInt(), 2);
}

QTEST_GUILESS_MAIN(TestCashSources)
#include "tst_cashsources.moc"
