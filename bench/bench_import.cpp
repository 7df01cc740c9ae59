// 10,000 products with 50,000 colour rows imported from a spreadsheet file
// into an empty database: the import (every line checked, then one
// transaction) beside the naive form, each row committed on its own with
// its product's totals recomputed after every colour. The naive form takes
// minutes on the whole file, so by default it is timed on a tenth of it.
//
//   bench_import [PRODUCTS] [NAIVE_PRODUCTS]

#include "bench/benchmeasure.h"
#include "bench/benchprogram.h"
#include "data/datafolder.h"
#include "data/money.h"
#include "data/schema.h"
#include "data/sharedops.h"
#include "stock/stockdata.h"
#include "tools/csvread.h"
#include "tools/importdata.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <cstdio>

namespace {

// Each product becomes this many spreadsheet lines, and both tables of colours and sizes have this
// size.
constexpr int ColoursPerProduct = 5;

// What a shop's spreadsheet of products looks like: one line per colour.
QByteArray ProductFile(int products)
{
    // Colours and sizes are indexed by the same number, so the colour at index 2 always comes with
    // the size at index 2.
    static const char *const colours[ColoursPerProduct] = {"Azul", "Verde", "Preto", "Branco",
                                                           "Rosa"};
    static const char *const sizes[ColoursPerProduct] = {"P", "M", "G", "GG", "XG"};
    // Fields are separated by semicolons and lines end in CRLF; the columns are numbered 0 (REF)
    // to 11 (PESO), which is how NaiveImport reads them.
    QByteArray file = "REF;ITEM;CATEGORIA;UN;SETOR;PRECO_VENDA;CUSTO;COD;COR;TAM;QTD;PESO\r\n";
    for (int product = 1; product <= products; ++product) {
        const QByteArray ref = "R" + QByteArray::number(product);
        // The item is quoted because it contains the field separator.
        const QByteArray item = "\"Camiseta; modelo " + QByteArray::number(product) + "\"";
        // Every third product gets the category "Tecido".
        const QByteArray category = product % 3 == 0 ? "Tecido" : "Camisetas";
        for (int colour = 0; colour < ColoursPerProduct; ++colour) {
            // For product 7 and colour 2 this gives R7;"Camiseta; modelo 7";Camisetas;UN;Vendas;R$
            // 17,90;12,5;02;Preto;G;9;1,25, with price 10+7%90, cost 5+7%40 and quantity (7+2)%20.
            file += ref + ';' + item + ';' + category + ";UN;Vendas;R$ " +
                    QByteArray::number(10 + product % 90) + ",90;" +
                    QByteArray::number(5 + product % 40) + ",5;0" + QByteArray::number(colour) +
                    ';' + colours[colour] + ';' + sizes[colour] + ';' +
                    QByteArray::number((product + colour) % 20) + ";1,25\r\n";
        }
    }
    return file;
}

// Each call creates a new database file with the schema inside the temporary folder.
ConnectionParams EmptyDatabase(const QTemporaryDir &folder, const char *name)
{
    ConnectionParams params;
    params.database = folder.filePath(QString::fromLatin1(name));
    CreateDatabaseWithSchema(params);
    return params;
}

QString Counts(Connection &connection)
{
    // The sum of QTD over ESTOQUE is read as a long long, separately from the row counts.
    return QStringLiteral("%1 products, %2 colours, %3 pieces")
        .arg(SelectValue(connection, QStringLiteral("select count(*) from ESTOQUE")).toInt())
        .arg(SelectValue(connection, QStringLiteral("select count(*) from COR")).toInt())
        .arg(SelectValue(connection, QStringLiteral("select sum(QTD) from ESTOQUE")).toLongLong());
}

// Each statement commits on its own, as windows applying one row at a time do.
void NaiveImport(Connection &connection, const QByteArray &file)
{
    const CsvTable table = ReadCsv(file);
    QHash<QString, int> products;
    for (const CsvRecord &record : table.records) {
        const QStringList &f = record.fields;
        // A value of 0 from the hash means this REF has not been inserted yet in this pass.
        int product = products.value(f.at(0));
        if (product == 0) {
            product = NextId(connection, QStringLiteral("ESTOQUE"));
            ExecSql(connection,
                    QStringLiteral("insert into ESTOQUE (ID, REF, ITEM, CATEGORIA, UN, SETOR, "
                                   "PRECO_VENDA, CUSTO) values (?,?,?,?,?,?,?,?)"),
                    {product, f.at(0), f.at(1), f.at(2), f.at(3), f.at(4),
                     FormatMoney(ParseMoney(f.at(5))), NumberText(ParseMoney(f.at(6)))});
            products.insert(f.at(0), product);
        }
        // Each colour takes its own ID from NextId, and every colour row gets the situation
        // "estoque".
        ExecSql(connection,
                QStringLiteral("insert into COR (ID, ID_PROD, COD, COR, TAM, QTD, PESO, SITUACAO) "
                               "values (?,?,?,?,?,?,?,?)"),
                {NextId(connection, QStringLiteral("COR")), product, f.at(7), f.at(8), f.at(9),
                 f.at(10).toInt(), NumberText(ParseMoney(f.at(11))), QStringLiteral("estoque")});
        // Totals are recomputed after every colour line, so a product with five colours is
        // recomputed five times.
        RecomputeProductTotals(connection, product);
    }
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication application(argc, argv);
    // At least 1 product, with 10000 by default.
    const int products = argc > 1 ? qMax(1, atoi(argv[1])) : 10000;
    // By default a tenth of the products, at least 1: 10000 gives 1000, and 5 gives 1.
    const int naiveProducts = argc > 2 ? qMax(1, atoi(argv[2])) : qMax(1, products / 10);
    QTemporaryDir folder;
    DataFolder::setPathForTests(folder.path());
    try {
        const QByteArray file = ProductFile(products);
        std::printf("file: %d products, %d colour lines, %lld bytes\n", products,
                    products * ColoursPerProduct, qlonglong(file.size()));

        QList<double> checkTimes;
        QList<double> importTimes;
        QString said;
        // Each of the three runs uses a new empty database, so the check and the import always
        // start from the same state.
        for (int run = 0; run < 3; ++run) {
            const ConnectionParams params = EmptyDatabase(
                folder, QStringLiteral("ours%1.fdb").arg(run).toLatin1().constData());
            Connection connection;
            connection.open(params);
            QElapsedTimer timer;
            timer.start();
            // The call with true is the checking pass, reported as --dry-run; the call with false
            // writes the data on the same connection.
            const ImportOutcome checked =
                ImportSpreadsheet(connection, ImportKind::Products, file, true);
            checkTimes << timer.nsecsElapsed() / 1e6;
            timer.restart();
            const ImportOutcome outcome =
                ImportSpreadsheet(connection, ImportKind::Products, file, false);
            importTimes << timer.nsecsElapsed() / 1e6;
            // Stops if the checking pass reported problems or the writing pass wrote nothing.
            if (!checked.problems.isEmpty() || !outcome.written) {
                std::fprintf(stderr, "%s\n",
                             qPrintable(outcome.problems.isEmpty()
                                            ? QStringLiteral("nothing written")
                                            : outcome.problems.first().text()));
                return 1;
            }
            // Only the last run's counts are kept for the report.
            said = Counts(connection);
            connection.close();
            // The file is deleted so the temporary folder does not keep one database per run.
            QFile::remove(params.database);
        }
        ReportTimes("import --dry-run: every line checked", checkTimes, 0, QString());
        ReportTimes("import: checked, then one transaction", importTimes, 10000, said);

        // The same through the private server of bench/run.sh, when it runs.
        if (!qEnvironmentVariableIsEmpty("SC_TEST_SERVER")) {
            // A fresh database, reached through BenchServerParams, times the import over the
            // server connection.
            const QString path = EmptyDatabase(folder, "server.fdb").database;
            Connection connection;
            connection.open(BenchServerParams(path));
            QElapsedTimer timer;
            timer.start();
            const ImportOutcome outcome =
                ImportSpreadsheet(connection, ImportKind::Products, file, false);
            const double elapsed = timer.nsecsElapsed() / 1e6;
            ReportTimes("import through the server", {elapsed}, 10000,
                        outcome.written ? Counts(connection) : QStringLiteral("nothing written"));
            connection.close();
            QFile::remove(path);
        }

        // The full file is reused when the naive count equals the product count.
        const QByteArray naiveFile = naiveProducts == products ? file : ProductFile(naiveProducts);
        const ConnectionParams params = EmptyDatabase(folder, "naive.fdb");
        Connection connection;
        connection.open(params);
        QElapsedTimer timer;
        timer.start();
        NaiveImport(connection, naiveFile);
        const double naiveMs = timer.nsecsElapsed() / 1e6;
        ReportTimes("naive: each row committed on its own", {naiveMs}, 0, Counts(connection));
        if (naiveProducts != products) {
            // Extrapolated linearly: 1000 naive products in 60000 ms gives about 600000 ms for
            // 10000.
            std::printf("naive form for all %d products: about %.0f ms\n", products,
                        naiveMs * products / naiveProducts);
        }
        std::printf("peak memory: %lld KB\n", ReadMemoryStatus().peakKb);
        connection.close();
        QFile::remove(params.database);
    } catch (const DbError &error) {
        std::fprintf(stderr, "%s\n", qPrintable(error.message()));
        return 1;
    }
    return 0;
}
