// The cheque operations without windows: registering with and without a
// bill, the situations, deleting, and failures writing nothing.
#include "cheques/chequedata.h"
#include "tests/support/testdatabase.h"

#include <QtTest>

// Tests the cheque data functions without any window, against a database that init opens fresh
// before each test function and each data row. The cheque helper builds one fully filled
// registration, and the tests pass it to RegisterCheque, SetChequeSituation, DeleteCheque,
// FindChequeBill and ChequeAmountText. The results are then read back through value and count,
// which run plain SQL on m_db. So each check covers what reached the tables, not only what the
// function returned. Because every row starts from an empty database, unfiltered counts such as
// count(bills) can expect exactly zero or one.
class TestChequeData : public QObject
{
    Q_OBJECT

private slots:
    // QtTest calls this before every test function and every data row, so no cheque, bill or
    // history entry is carried from one row to the next.
    void init();
    void amountIsReadAsMoney_data();
    void amountIsReadAsMoney();
    void registering_data();
    void registering();
    void refusedOrFailedRegistrationWritesNothing_data();
    void refusedOrFailedRegistrationWritesNothing();
    void clearedSettlesBouncedReopens_data();
    void clearedSettlesBouncedReopens();
    void chequeWithoutBillChangesOnlyItsHistory();
    void deletingTakesTheChequesOwnBill();

private:
    // Every field gets a fixed value. The due date is 30 days after m_today, and the amount
    // "1.234,50" uses a thousands dot, which registering must store as "R$ 1234,50". responsibleId
    // is the number "12", and the refusal test overwrites it with "x".
    ChequeRegistration cheque(ChequeKind kind, const QString &number, bool bill);
    // Returns an empty QString for SQL NULL, so a cleared DT_PGTO compares equal to QString(). The
    // table and column names are pasted into the SQL text, so only fixed names from these tests
    // belong here.
    QString value(const QString &table, int id, const QString &column);
    // With the default where of "1 = 1", this counts every row of the table. The values bind to
    // the ? placeholders in order.
    int count(const QString &table, const QString &where = "1 = 1",
              const QVariantList &values = {});

    Connection m_db;
    // Set once when the object is built, so every expected date in every row derives from the same
    // day.
    QDate m_today = QDate::currentDate();
};

void TestChequeData::init()
{
    DB_CHECK(TestDatabase::openFresh(m_db));
}

ChequeRegistration TestChequeData::cheque(ChequeKind kind, const QString &number, bool bill)
{
    ChequeRegistration cheque;
    cheque.kind = kind;
    cheque.bank = "Itaú";
    cheque.agency = "0123";
    cheque.account = "45678-9";
    cheque.number = number;
    cheque.name = "Maria Souza";
    cheque.responsible = "João Souza";
    cheque.document = "123.456.789-09";
    cheque.dueDate = m_today.addDays(30);
    cheque.amount = "1.234,50";
    cheque.addressee = "Loja";
    cheque.since = "2019";
    cheque.situation = "EM CARTEIRA";
    cheque.origin = "Venda de Produtos nº 7";
    cheque.createBill = bill;
    cheque.responsibleId = "12";
    return cheque;
}

QString TestChequeData::value(const QString &table, int id, const QString &column)
{
    const QVariant found =
        SelectValue(m_db, QString("select %1 from %2 where ID = ?").arg(column, table), {id});
    return found.isNull() ? QString() : found.toString();
}

int TestChequeData::count(const QString &table, const QString &where, const QVariantList &values)
{
    return SelectValue(m_db, QString("select count(*) from %1 where %2").arg(table, where), values)
        .toInt();
}

// The rows show the dot taken as a thousands separator, a one-digit fraction padded to two digits,
// and text without digits stored as R$ 0,00.
void TestChequeData::amountIsReadAsMoney_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("stored");
    QTest::newRow("thousands dot") << "1.234,50"
                                   << "R$ 1234,50";
    QTest::newRow("plain") << "1234,50"
                           << "R$ 1234,50";
    QTest::newRow("already formatted") << "R$ 1234,5"
                                       << "R$ 1234,50";
    QTest::newRow("from the point of sale") << "200,00"
                                            << "R$ 200,00";
    QTest::newRow("no number") << "duzentos"
                               << "R$ 0,00";
}

void TestChequeData::amountIsReadAsMoney()
{
    QFETCH(QString, typed);
    QFETCH(QString, stored);
    QCOMPARE(ChequeAmountText(typed), stored);
}

void TestChequeData::registering_data()
{
    QTest::addColumn<ChequeKind>("kind");
    QTest::addColumn<bool>("bill");
    QTest::newRow("received with a bill") << ChequeKind::Received << true;
    QTest::newRow("received without") << ChequeKind::Received << false;
    QTest::newRow("issued with a bill") << ChequeKind::Issued << true;
    QTest::newRow("issued without") << ChequeKind::Issued << false;
}

// For each kind, with and without a bill, this checks the cheque columns and the single history
// entry for the initial situation. When a bill is asked for, it also checks the bill, which goes
// to CONTASARECEBER for a received cheque and to CONTASAPAGAR for an issued one.
void TestChequeData::registering()
{
    QFETCH(ChequeKind, kind);
    QFETCH(bool, bill);
    RegisteredCheque registered;
    DB_CHECK(registered = RegisterCheque(m_db, cheque(kind, "000101", bill), m_today));
    const QString table = ChequeTable(kind);
    const int id = registered.chequeId;
    QCOMPARE(value(table, id, "VALOR"), QString("R$ 1234,50"));
    QCOMPARE(value(table, id, "NUMERO"), QString("000101"));
    QCOMPARE(value(table, id, "RESP"), QString("João Souza"));
    QCOMPARE(value(table, id, "NOME"), QString("Maria Souza"));
    QCOMPARE(value(table, id, "COMPESADO"), QString("EM CARTEIRA"));
    QCOMPARE(value(table, id, "STATUS"), QString("0"));
    // TIPO_DOC distinguishes the kinds: "0" for a received cheque, "1" for an issued one.
    QCOMPARE(value(table, id, "TIPO_DOC"), kind == ChequeKind::Received ? "0" : "1");
    QCOMPARE(value(table, id, "CPF_CNPJ"), QString("123.456.789-09"));
    // DT_SAIDA holds the date passed to RegisterCheque, not the due date.
    QCOMPARE(value(table, id, "DT_SAIDA"), m_today.toString(Qt::ISODate));
    QCOMPARE(count("CHEQUE_HISTORICO", "ID_CH = ? and TIPO = ? and HISTORICO = 'EM CARTEIRA'",
                   {id, ChequeHistoryType(kind)}),
             1);
    const QString bills = kind == ChequeKind::Received ? "CONTASARECEBER" : "CONTASAPAGAR";
    // This unfiltered count is exact only because init gave an empty database.
    QCOMPARE(count(bills), bill ? 1 : 0);
    QCOMPARE(registered.billId.has_value(), bill);
    if (bill) {
        const int billId = *registered.billId;
        QCOMPARE(value(bills, billId, "TIPO"), QString("CHEQUE"));
        QCOMPARE(value(bills, billId, "DESPESA"), QString("CHEQUE"));
        QCOMPARE(value(bills, billId, "NOME"), QString("João Souza"));
        QCOMPARE(value(bills, billId, "ORIGEM"), QString("Venda de Produtos nº 7"));
        QCOMPARE(value(bills, billId, "N_DOC"), QString("000101"));
        QCOMPARE(value(bills, billId, "VALOR"), QString("R$ 1234,50"));
        QCOMPARE(value(bills, billId, "ID_RESP"), QString("12"));
        QCOMPARE(value(bills, billId, "CAIXA"), QString("Financeiro"));
        QCOMPARE(value(bills, billId, "STATUS"), QString("0"));
        // The bill falls due on the cheque's due date, 30 days ahead.
        QCOMPARE(value(bills, billId, "VENC"), m_today.addDays(30).toString(Qt::ISODate));
        if (kind == ChequeKind::Received) {
            // A_RECEBER is checked only for received cheques, whose bill goes to CONTASARECEBER.
            QCOMPARE(value(bills, billId, "A_RECEBER"), QString("R$ 1234,50"));
        }
        // The lookup from the cheque id must lead back to the same bill id that registering
        // returned.
        QCOMPARE(FindChequeBill(m_db, kind, id), std::optional<int>(billId));
    }
}

void TestChequeData::refusedOrFailedRegistrationWritesNothing_data()
{
    QTest::addColumn<bool>("injectFailure");
    QTest::newRow("identifier that is no number") << false;
    QTest::newRow("failure after the bill") << true;
}

// Two paths to an aborted registration. A non-numeric responsibleId is refused with ChequeRefused.
// A trigger makes the cheque insert fail with DbError. The three counts at the end require that
// neither path leaves a cheque, a bill or a history entry.
void TestChequeData::refusedOrFailedRegistrationWritesNothing()
{
    QFETCH(bool, injectFailure);
    ChequeRegistration received = cheque(ChequeKind::Received, "7", true);
    if (injectFailure) {
        // The before-insert trigger sets NEW.ID to 1 / 0, so every insert into CHEQUE_RECEBIDO
        // raises an arithmetic error inside the registration.
        DB_CHECK(ExecSql(m_db, "create trigger CHEQUE_FALHA for CHEQUE_RECEBIDO before insert "
                               "as begin NEW.ID = 1 / 0; end"));
    } else {
        received.responsibleId = "x";
    }
    // The flag is set only by a catch block, so a registration that returns normally fails the
    // QVERIFY below. Each catch also checks that its exception type fits the row.
    bool refused = false;
    try {
        RegisterCheque(m_db, received, m_today);
    } catch (const ChequeRefused &refusal) {
        QVERIFY(!injectFailure);
        QCOMPARE(refusal.message(), QString("Preencha todos os campos"));
        refused = true;
    } catch (const DbError &) {
        QVERIFY(injectFailure);
        refused = true;
    }
    QVERIFY(refused);
    QCOMPARE(count("CHEQUE_RECEBIDO"), 0);
    QCOMPARE(count("CONTASARECEBER"), 0);
    QCOMPARE(count("CHEQUE_HISTORICO"), 0);
}

void TestChequeData::clearedSettlesBouncedReopens_data()
{
    QTest::addColumn<ChequeKind>("kind");
    QTest::newRow("received") << ChequeKind::Received;
    QTest::newRow("issued") << ChequeKind::Issued;
}

// Clearing on a date two days ahead settles the bill with that payment date. Bouncing reopens the
// bill and nulls DT_PGTO. The history keeps all three situations in ID order, each with its own
// date and the kind's history type.
void TestChequeData::clearedSettlesBouncedReopens()
{
    QFETCH(ChequeKind, kind);
    RegisteredCheque registered;
    DB_CHECK(registered = RegisterCheque(m_db, cheque(kind, "55", true), m_today));
    const QString bills = kind == ChequeKind::Received ? "CONTASARECEBER" : "CONTASAPAGAR";
    const QDate cleared = m_today.addDays(2);
    bool found = false;
    // found reports whether the cheque had a bill to settle; the test without a bill gets false
    // back.
    DB_CHECK(found = SetChequeSituation(m_db, kind, registered.chequeId, ChequeSituation::Cleared,
                                        cleared));
    QVERIFY(found);
    QCOMPARE(value(bills, *registered.billId, "STATUS"), QString("1"));
    QCOMPARE(value(bills, *registered.billId, "DT_PGTO"), cleared.toString(Qt::ISODate));
    QCOMPARE(value(ChequeTable(kind), registered.chequeId, "COMPESADO"),
             QString("CHEQUE COMPENSADO"));
    DB_CHECK(
        SetChequeSituation(m_db, kind, registered.chequeId, ChequeSituation::Bounced, m_today));
    QCOMPARE(value(bills, *registered.billId, "STATUS"), QString("0"));
    // value turns the NULL payment date into QString().
    QCOMPARE(value(bills, *registered.billId, "DT_PGTO"), QString());
    QCOMPARE(value(ChequeTable(kind), registered.chequeId, "COMPESADO"),
             QString("CHEQUE DEVOLVIDO"));
    SqlQuery history(m_db);
    history.exec("select HISTORICO, DATA, TIPO from CHEQUE_HISTORICO where ID_CH = ? order by ID",
                 {registered.chequeId});
    QStringList entries;
    while (history.next()) {
        // Each entry is joined as "situation|ISO date|type", so one QCOMPARE checks order, text,
        // date and type together.
        entries << history.value(0).toString() + "|" +
                       history.value(1).toDate().toString(Qt::ISODate) + "|" +
                       history.value(2).toString();
    }
    const QString type = ChequeHistoryType(kind);
    QCOMPARE(entries,
             (QStringList{"EM CARTEIRA|" + m_today.toString(Qt::ISODate) + "|" + type,
                          "CHEQUE COMPENSADO|" + cleared.toString(Qt::ISODate) + "|" + type,
                          "CHEQUE DEVOLVIDO|" + m_today.toString(Qt::ISODate) + "|" + type}));
}

// A cheque without a bill still changes its situation and gains a history entry, which makes two
// with the registration entry. The call returns false.
void TestChequeData::chequeWithoutBillChangesOnlyItsHistory()
{
    // Another cheque's bill under another number stays as it is.
    RegisteredCheque other;
    DB_CHECK(other = RegisterCheque(m_db, cheque(ChequeKind::Received, "900", true), m_today));
    RegisteredCheque plain;
    DB_CHECK(plain = RegisterCheque(m_db, cheque(ChequeKind::Received, "901", false), m_today));
    // found starts true, so the false checked below can only come from the call.
    bool found = true;
    DB_CHECK(found = SetChequeSituation(m_db, ChequeKind::Received, plain.chequeId,
                                        ChequeSituation::Cleared, m_today));
    QVERIFY(!found);
    QCOMPARE(value("CONTASARECEBER", *other.billId, "STATUS"), QString("0"));
    QCOMPARE(count("CHEQUE_HISTORICO", "ID_CH = ?", {plain.chequeId}), 2);
    QCOMPARE(value("CHEQUE_RECEBIDO", plain.chequeId, "COMPESADO"), QString("CHEQUE COMPENSADO"));
}

void TestChequeData::deletingTakesTheChequesOwnBill()
{
    // Two customers' cheques of one number, each with its bill.
    ChequeRegistration first = cheque(ChequeKind::Received, "123", true);
    // The copy keeps number "123" and changes only the responsible and the due date. Finding and
    // deleting the bill must therefore go by the cheque, not by its number.
    ChequeRegistration second = first;
    second.responsible = "Ana Lima";
    second.dueDate = m_today.addDays(60);
    RegisteredCheque a;
    RegisteredCheque b;
    DB_CHECK(a = RegisterCheque(m_db, first, m_today));
    DB_CHECK(b = RegisterCheque(m_db, second, m_today));
    // The lookup must return b's bill, not a's, although both cheques share one number.
    QCOMPARE(FindChequeBill(m_db, ChequeKind::Received, b.chequeId), b.billId);
    bool deleted = false;
    DB_CHECK(deleted = DeleteCheque(m_db, ChequeKind::Received, b.chequeId));
    QVERIFY(deleted);
    QCOMPARE(count("CONTASARECEBER", "ID = ?", {*b.billId}), 0);
    QCOMPARE(count("CONTASARECEBER", "ID = ?", {*a.billId}), 1);
    QCOMPARE(count("CHEQUE_RECEBIDO", "ID = ?", {b.chequeId}), 0);
    QCOMPARE(count("CHEQUE_HISTORICO", "ID_CH = ?", {b.chequeId}), 0);
    // a keeps its registration entry, so deleting b removes only b's history.
    QCOMPARE(count("CHEQUE_HISTORICO", "ID_CH = ?", {a.chequeId}), 1);
    // A cheque gone meanwhile is told, not silently passed over.
    QVERIFY_THROWS_EXCEPTION(DbError, SetChequeSituation(m_db, ChequeKind::Received, b.chequeId,
                                                         ChequeSituation::Cleared, m_today));
}

QTEST_MAIN(TestChequeData)
#include "tst_chequedata.moc"
