// Two workstations marking one cheque cleared and bounced at the same moment,
// each through its own connection to the local Firebird server: the cheque,
// its last history entry and its bill end in agreement.
#include "cheques/chequedata.h"
#include "tests/support/testdatabase.h"
#include "tests/support/workstations.h"

#include <QtTest>

class TestChequeConcurrency : public QObject
{
    Q_OBJECT

private slots:
    void clearedAndBouncedAtOnceAgree();
};

void TestChequeConcurrency::clearedAndBouncedAtOnceAgree()
{
    if (!TestDatabase::serverAvailable()) {
        SKIP_OR_FAIL_WITHOUT_SERVER();
    }
    const ConnectionParams params = TestDatabase::freshServerDatabase("cheques");
    Connection setup;
    DB_CHECK(setup.open(params));
    ChequeRegistration cheque;
    cheque.kind = ChequeKind::Received;
    cheque.number = "5001";
    cheque.responsible = "Maria";
    cheque.amount = "300";
    cheque.dueDate = QDate::currentDate();
    cheque.createBill = true;
    RegisteredCheque registered;
    DB_CHECK(registered = RegisterCheque(setup, cheque));

    constexpr int Times = 10;
    // An error on one marking does not stop that workstation's next ones.
    QStringList failed[2];
    const QStringList errors =
        RunOnTwoWorkstations(params, [&](Connection &connection, int workstation) {
            const ChequeSituation situation =
                workstation == 0 ? ChequeSituation::Cleared : ChequeSituation::Bounced;
            for (int i = 0; i < Times; ++i) {
                try {
                    SetChequeSituation(connection, ChequeKind::Received, registered.chequeId,
                                       situation, QDate::currentDate());
                } catch (const DbError &error) {
                    failed[workstation] << error.message();
                }
            }
        });
    QCOMPARE(errors + failed[0] + failed[1], QStringList());

    const QString situation =
        SelectValue(setup, "select COMPESADO from CHEQUE_RECEBIDO where ID = ?",
                    {registered.chequeId})
            .toString();
    const QString last = SelectValue(setup,
                                     "select first 1 HISTORICO from CHEQUE_HISTORICO "
                                     "where ID_CH = ? order by ID desc",
                                     {registered.chequeId})
                             .toString();
    const int billStatus =
        SelectValue(setup, "select STATUS from CONTASARECEBER where ID = ?", {*registered.billId})
            .toInt();
    QCOMPARE(last, situation);
    QCOMPARE(billStatus, situation == "CHEQUE COMPENSADO" ? 1 : 0);
    QCOMPARE(SelectValue(setup, "select count(*) from CHEQUE_HISTORICO where ID_CH = ?",
                         {registered.chequeId})
                 .toInt(),
             2 * Times);
}

QTEST_GUILESS_MAIN(TestChequeConcurrency)
#include "tst_chequeconcurrency.moc"
