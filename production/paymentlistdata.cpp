/*
 * Reads the operations whose STATUS_PG is 0 for the payment list and turns the chosen ones into
 * payable bills. SendToPayables runs everything in one RunAction. It rereads each operation under
 * its row lock and sets STATUS_PG to 1 right after inserting that operation's bill, so an
 * operation that is already marked gets no second bill.
 */
#include "production/paymentlistdata.h"

#include "accounts/accountsdata.h"
#include "data/money.h"

QList<PendingPayment> ReadPendingPayments(Connection &connection)
{
    QList<PendingPayment> rows;
    SqlQuery query(connection);
    query.exec(QStringLiteral("select ID, DESCRICAO, QTD, CUSTO, DATA_ENVIO, DATA_ENTREGA, "
                              "ENTREGUES, RESPONSAVEL, TOTAL_PAGAR from OPERACAO where "
                              "STATUS_PG = 0 order by ID"));
    // An empty cell stays empty, not 0.
    const auto text = [&](int column) {
        const QVariant value = query.value(column);
        return value.isNull() ? QString() : value.toString();
    };
    while (query.next()) {
        rows.append({query.value(0).toInt(), text(1), text(2), text(3), query.value(4).toDate(),
                     query.value(5).toDate(), text(6), text(7), text(8)});
    }
    return rows;
}

bool HasPendingPayments(Connection &connection)
{
    // First 1 stops at the first unpaid operation, so the check reads at most one row and counts
    // none.
    return SelectValue(connection,
                       QStringLiteral("select first 1 ID from OPERACAO where STATUS_PG = 0"))
        .isValid();
}

QString PaymentCashName(Connection &connection)
{
    // Among the cash types above access level 2, the lowest ID wins.
    return SelectValue(connection, QStringLiteral("select first 1 CAIXA from TIPOCAIXA where "
                                                  "NIVEL_ACESSO > 2 order by ID"))
        .toString();
}

QList<int> SendToPayables(Connection &connection, const QList<PaymentOrder> &orders,
                          const QString &cashName, const QDate &today)
{
    QList<int> bills;
    RunAction(connection, [&] {
        // Cleared at the start of the action, so a rerun of the lambda reports only the bills of
        // that run.
        bills.clear();
        for (const PaymentOrder &order : orders) {
            SqlQuery operation(connection);
            operation.exec(QStringLiteral("select ID_RESP, TIPO, RESPONSAVEL, DESCRICAO, "
                                          "TOTAL_PAGAR, STATUS_PG from OPERACAO where ID = ? "
                                          "with lock"),
                           {order.operationId});
            // A missing operation, or one whose STATUS_PG is no longer 0, is skipped without a
            // bill and without an error.
            if (!operation.next() || operation.value(5).toInt() != 0) {
                continue;
            }
            Bill bill;
            bill.responsibleId = operation.value(0).toInt();
            bill.type = operation.value(1).toString();
            bill.expense = QStringLiteral("PRODUÇÃO");
            bill.name = operation.value(2).toString();
            bill.origin = operation.value(3).toString();
            bill.entryDate = today;
            // TOTAL_PAGAR text goes through ParseMoney and FormatMoney, so the bill carries the
            // money format, not the raw text.
            bill.value = FormatMoney(ParseMoney(operation.value(4).toString()));
            bill.instalments = 1;
            bill.instalmentNumber = QStringLiteral("1");
            bill.dueDate = order.dueDate;
            bill.cashType = cashName;
            bill.status = 0;
            // Ends the locked read before InsertBill and the update use the same connection.
            operation.finish();
            bills.append(InsertBill(connection, BillTable::Payables, bill));
            ExecSql(connection, QStringLiteral("update OPERACAO set STATUS_PG = 1 where ID = ?"),
                    {order.operationId});
        }
    });
    return bills;
}
