/*
 * Fills a demonstration database with bills, all inside one RunAction. Late-fee rates are saved
 * first. Then come payables in several states: overdue, due today, settled, part-paid, in
 * instalments and fixed. Then receivables, including a settled first instalment and a part-paid
 * order. Each settle or part-payment needs the ID returned by the preceding insert. UpdateLateFees
 * runs last for today, once every bill is in place.
 */
#include "accounts/accountsdemo.h"

#include "accounts/accountsdata.h"
#include "accounts/billoperations.h"
#include "data/database.h"

namespace {

// Fills the fields every demo bill shares. Value, due date, instalment count and number are left
// for single or InstalmentSeries to set.
Bill demoBill(const QString &name, const QString &origin, const QString &expense,
              const QDate &entry)
{
    Bill bill;
    bill.type = QStringLiteral("SAIDA");
    bill.expense = expense;
    bill.name = name;
    bill.origin = origin;
    bill.entryDate = entry;
    bill.paymentForm = QStringLiteral("BOLETO");
    bill.category = QStringLiteral("OUTROS PAGAMENTOS");
    bill.cashType = QStringLiteral("Financeiro");
    bill.frequency = QStringLiteral("Mensal");
    return bill;
}

// Stores one single-instalment bill and returns its ID. The bill is taken by value, so the
// demoBill result used as its model stays unchanged.
int single(Connection &connection, BillTable table, Bill bill, const QString &value,
           const QDate &due)
{
    bill.value = value;
    bill.instalments = 1;
    bill.instalmentNumber = QStringLiteral("1");
    bill.dueDate = due;
    return InsertBill(connection, table, bill);
}

} // namespace

void FillAccountsDemoData(Connection &connection, const QDate &today)
{
    RunAction(connection, [&] {
        // Every demo bill has an entry date 40 days before today.
        const QDate entry = today.addDays(-40);
        // Parsed later with readRate, so the texts must be plain numbers.
        SaveLateFeeRates(connection, QStringLiteral("2"), QStringLiteral("10"));

        // Bills to pay.
        single(connection, BillTable::Payables,
               demoBill(QStringLiteral("Companhia de Energia"), QStringLiteral("Conta de luz"),
                        QStringLiteral("Única"), entry),
               QStringLiteral("R$ 412,37"), today.addDays(-2));
        single(connection, BillTable::Payables,
               demoBill(QStringLiteral("Malharia Sul"), QStringLiteral("Malha PV 120 kg"),
                        QStringLiteral("Única"), entry),
               QStringLiteral("R$ 2.340,00"), today);
        // Due ten days ago and settled on that day, with the payment posted to cash.
        const int paid =
            single(connection, BillTable::Payables,
                   demoBill(QStringLiteral("Aviamentos Centro"),
                            QStringLiteral("Botões e zíperes"), QStringLiteral("Única"), entry),
                   QStringLiteral("R$ 186,90"), today.addDays(-10));
        SettleBill(connection, BillTable::Payables, paid,
                   {.date = today.addDays(-10), .postToCash = true, .today = today});
        const int part =
            single(connection, BillTable::Payables,
                   demoBill(QStringLiteral("Tecelagem Norte"), QStringLiteral("Moletom flanelado"),
                            QStringLiteral("Única"), entry),
                   QStringLiteral("R$ 1.000,00"), today.addDays(5));
        // 400 of the 1.000,00 is paid yesterday as "Entrada", leaving the bill part-paid.
        PayPartOfBill(connection, BillTable::Payables,
                      {part, QStringLiteral("Entrada"), QStringLiteral("400"), today.addDays(-1)});
        // 1000 in 3 gives 333,33, 333,33 and 333,34, due today+7, today+37 and today+67, since
        // "Mensal" steps 30 days.
        QList<Bill> machine = InstalmentSeries(demoBill(QStringLiteral("Máquinas Costura Ltda"),
                                                        QStringLiteral("Máquina overloque"),
                                                        QStringLiteral("Parcelado"), entry),
                                               1000.0, 3, today.addDays(7));
        // InsertBills writes the new IDs back into machine.
        InsertBills(connection, BillTable::Payables, machine);
        // A "Fixa" expense stored as a single row with its own category.
        Bill rent = demoBill(QStringLiteral("Imobiliária Central"), QStringLiteral("Aluguel"),
                             QStringLiteral("Fixa"), entry);
        rent.category = QStringLiteral("MORADIA");
        single(connection, BillTable::Payables, rent, QStringLiteral("R$ 1.800,00"),
               today.addDays(3));

        // Bills to receive.
        single(connection, BillTable::Receivables,
               demoBill(QStringLiteral("Loja Bela Moda"), QStringLiteral("Pedido 311"),
                        QStringLiteral("Única"), entry),
               QStringLiteral("R$ 300,00"), today.addDays(-10));
        single(connection, BillTable::Receivables,
               demoBill(QStringLiteral("Maria Souza"), QStringLiteral("Compra no balcão"),
                        QStringLiteral("Única"), entry),
               QStringLiteral("R$ 150,50"), today);
        // 100 in 3 gives 33,33, 33,33 and 33,34, due five days ago, then in 25 and in 55 days.
        QList<Bill> notes = InstalmentSeries(demoBill(QStringLiteral("Joana Lima"),
                                                      QStringLiteral("Compra de tecidos"),
                                                      QStringLiteral("Parcelado"), entry),
                                             100.0, 3, today.addDays(-5));
        InsertBills(connection, BillTable::Receivables, notes);
        // notes.at(0).id is valid only because InsertBills wrote the IDs back into notes.
        SettleBill(connection, BillTable::Receivables, notes.at(0).id,
                   {.date = today.addDays(-5), .postToCash = true, .today = today});
        const int partReceived =
            single(connection, BillTable::Receivables,
                   demoBill(QStringLiteral("Boutique Aurora"), QStringLiteral("Pedido 298"),
                            QStringLiteral("Única"), entry),
                   QStringLiteral("R$ 640,00"), today.addDays(12));
        // 240 of the 640,00 is received today as "Sinal".
        PayPartOfBill(connection, BillTable::Receivables,
                      {partReceived, QStringLiteral("Sinal"), QStringLiteral("240"), today});
        // Runs after every bill and payment exists, so it sees all of them.
        UpdateLateFees(connection, today);
    });
}
