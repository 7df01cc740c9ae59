// Two workstations marking one cheque cleared and bounced at the same moment,
// each a process of its own with its own connection to the local Firebird
// server: the cheque, its last history entry and its bill end in agreement.
#include "cheques/chequedata.h"
#include "tests/support/testdatabase.h"
#include "tests/support/workstationprocesses.h"

#include <QtTest>

namespace {

// Arguments: cheque, "cleared" or "bounced", times. An error on one marking
// does not stop the next ones; gives the errors.
const RegisterWorkstationScenario markCheque(
    QStringLiteral("mark cheque"), [](Connection &connection, const QStringList &arguments) {
        const ChequeSituation situation =
            arguments.value(1) == "cleared" ? ChequeSituation::Cleared : ChequeSituation::Bounced;
        QStringList failed;
        for (int i = 0; i < arguments.value(2).toInt(); ++i) {
            try {
                SetChequeSituation(connection, ChequeKind::Received, arguments.value(0).toInt(),
                                   situation, QDate::currentDate());
            } catch (const DbError &error) {
                failed << error.message();
            }
        }
        return failed;
    });

} // namespace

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
    const QString id = QString::number(registered.chequeId);
    const QString times = QString::number(Times);
    const WorkstationsOutcome outcome =
        RunWorkstationProcesses(params, {{"mark cheque", {id, "cleared", times}},
                                         {"mark cheque", {id, "bounced", times}}});
    QCOMPARE(outcome.failures + outcome.results[0] + outcome.results[1], QStringList());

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

SC_WORKSTATION_TEST_MAIN(TestChequeConcurrency)
#include "tst_chequeconcurrency.moc"
