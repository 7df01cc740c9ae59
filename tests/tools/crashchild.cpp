// The process the crash campaign kills: it works on a database in a loop
// and says on standard output what it has committed, until it is killed.
//
//   crashchild write DATABASE
//       inserts customers one by one; "committed ID" after each commit.
//   crashchild sell DATABASE SHIRT_COLOUR TROUSERS SELLER
//       finishes sales of one shirt of that colour and one pair of trousers,
//       paid in cash; "sold ID" after each sale.
#include "data/configini.h"
#include "data/database.h"
#include "data/sharedops.h"
#include "sales/saledata.h"

#include <QCoreApplication>
#include <QTextStream>

namespace {

QTextStream &out()
{
    static QTextStream stream(stdout);
    return stream;
}

void say(const QString &line)
{
    out() << line << "\n";
    out().flush();
}

ConnectionParams paramsFor(const QString &database)
{
    ConnectionParams params;
    params.database = database;
    params.password = DatabasePassword();
    return params;
}

[[noreturn]] void writeCustomers(Connection &connection)
{
    for (int id = 1000000;; ++id) {
        ExecSql(connection, QStringLiteral("insert into CLIENTES (ID, NOME) values (?, ?)"),
                {id, QStringLiteral("Gravado durante a cópia %1").arg(id)});
        say(QStringLiteral("committed %1").arg(id));
    }
}

[[noreturn]] void sell(Connection &connection, int colour, int trousers, int seller)
{
    const int shirt =
        SelectValue(connection, QStringLiteral("select ID_PROD from COR where ID = ?"), {colour})
            .toInt();
    const QString colourName =
        SelectValue(connection, QStringLiteral("select COR || ' ' || TAM from COR where ID = ?"),
                    {colour})
            .toString();
    FinishSaleOptions cash;
    cash.paymentForm = CashPaymentForm;
    cash.commissionRate = QStringLiteral("5");
    for (;;) {
        const int sale = NewSale(connection);
        AddSaleLine(connection, sale,
                    {shirt, QStringLiteral("C100"), QStringLiteral("Camiseta"),
                     QStringLiteral("1"), QStringLiteral("R$ 50,00"), colour, colourName});
        AddSaleLine(connection, sale,
                    {trousers, QStringLiteral("S200"), QString::fromUtf8("Calça"),
                     QStringLiteral("2"), QStringLiteral("R$ 100,00"), std::nullopt, QString()});
        ExecSql(connection, QStringLiteral("update PONTOVENDA set ID_VEND = ? where ID = ?"),
                {seller, sale});
        FinishSale(connection, sale, cash);
        say(QStringLiteral("sold %1").arg(sale));
    }
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication application(argc, argv);
    const QStringList args = application.arguments().mid(1);
    try {
        if (args.size() == 2 && args.at(0) == QLatin1String("write")) {
            Connection connection;
            connection.open(paramsFor(args.at(1)));
            say(QStringLiteral("ready"));
            writeCustomers(connection);
        }
        if (args.size() == 5 && args.at(0) == QLatin1String("sell")) {
            Connection connection;
            connection.open(paramsFor(args.at(1)));
            say(QStringLiteral("ready"));
            sell(connection, args.at(2).toInt(), args.at(3).toInt(), args.at(4).toInt());
        }
    } catch (const DbError &error) {
        QTextStream(stderr) << error.message() << "\n";
        return 1;
    }
    QTextStream(stderr) << "uso: crashchild write BANCO | sell BANCO COR CALÇA VENDEDOR\n";
    return 2;
}
