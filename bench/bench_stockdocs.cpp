// The stock entry, exit and purchase order windows on the generated database
// (1,000,000 movement-log lines, 50,000 colours at scale 1): each window
// opened on its pending lines, "Listar Entrada" over every launched entry
// line, and a 50-line entry, exit and order (3 bills) launched, ours beside
// the naive form. Launches are rolled back after each run. With a private
// server named in SC_TEST_SERVER the launches are measured through it too.
//
//   SC_BENCH_DATABASE=/path/to/copy.fdb bench_stockdocs [RUNS]

#include "bench/benchmeasure.h"
#include "bench/benchprogram.h"
#include "data/clientdataset.h"
#include "data/dmconexao.h"
#include "data/money.h"
#include "data/sharedops.h"
#include "stock/pedidowindow.h"
#include "stock/stockdata.h"
#include "stock/stockdocument.h"
#include "stock/stockdocumentwindow.h"
#include "stock/stocknames.h"

#include <QApplication>

#include <cstdio>
#include <functional>

namespace {

// The document size: PickLines fails unless it finds exactly this many lines, and WriteDocument
// reserves this many consecutive IDs in one call, so 40 colour lines plus 10 plain lines must add
// up to it.
constexpr int LaunchLines = 50;
constexpr int ColourLines = 40; // the rest are products without colours

// Builds the window, shows it and lets pending events run, so its opening work is done inside the
// measured call; the window is destroyed on return. The counts are taken from the shared follow-up
// dataset after that opening, not from the window itself.
template <typename Window> QString OpenWindow(bool list = false)
{
    Window window;
    window.show();
    QApplication::processEvents();
    ClientDataSet &lines = SharedDataSet(StockFollowUpDataSet);
    // The if constexpr means ListarClick is only compiled for windows derived from
    // StockDocumentWindow; for any other Window the list flag has no effect.
    if constexpr (std::is_base_of_v<StockDocumentWindow, Window>) {
        if (list) {
            window.ListarClick();
            QApplication::processEvents();
        }
    }
    // While the dataset can still fetch more, the shown count is only a lower bound, e.g. "more
    // than 50 lines shown, 50 fetched"; once everything is fetched, recordCount is the full count.
    return QStringLiteral("%1 lines shown, %2 fetched")
        .arg(lines.canFetchMore() ? QStringLiteral("more than %1").arg(lines.fetchedCount())
                                  : QString::number(lines.recordCount()))
        .arg(lines.fetchedCount());
}

// Every launched line of the type read whole, as a dataset without fetching
// on demand would read it before the first screen.
QString NaiveList(Connection &connection, const QString &type)
{
    ClientDataSet lines(&connection);
    lines.setCommandText(QStringLiteral("select * from ACOMPANHAMENTO where TIPO = :TIPO and "
                                        "STATUS = 1 order by ID desc"));
    lines.setParam(QStringLiteral("TIPO"), type);
    // With fetching on demand off, open reads every matching row before it returns, so
    // fetchedCount is the whole count of launched lines of the type.
    lines.setFetchOnDemand(false);
    lines.open();
    return QStringLiteral("%1 lines fetched").arg(lines.fetchedCount());
}

// One line of the document to launch, with the values kept as text as read so they can be written
// back unchanged.
struct Pick
{
    QString ref;
    QString item;
    int colourId = 0; // 0: a product without colours
    QString colour;
    // "1,5" for fabric lines and empty otherwise; empty text is written as a null KG.
    QString weight;
    // The product's CUSTO as read; when it is empty, WriteDocument uses "10" as the unit value.
    QString cost;
};

// Forty colours of different products with stock for an exit of 2 pieces,
// and ten products without colours with stock too; fabric lines carry kilos.
QList<Pick> PickLines(Connection &connection)
{
    QList<Pick> picks;
    SqlQuery colours(connection);
    // Only the lowest-ID product of each REF qualifies, so a REF appears at most once. Each
    // product is paired with its lowest-ID colour holding at least 10 pieces, which leaves room
    // for an exit of 2. The inner join drops products with no such colour.
    colours.exec(QStringLiteral(
        "select first 40 E.REF, E.ITEM, C.ID, C.COR, E.CATEGORIA, E.CUSTO from ESTOQUE E "
        "join COR C on C.ID = (select first 1 X.ID from COR X where X.ID_PROD = E.ID and "
        "X.QTD >= 10 order by X.ID) "
        "where E.ID > 0 and E.ID = (select first 1 P.ID from ESTOQUE P where P.REF = E.REF "
        "order by P.ID) order by E.ID"));
    while (colours.next()) {
        picks << Pick{colours.value(0).toString(),
                      colours.value(1).toString(),
                      colours.value(2).toInt(),
                      colours.value(3).toString(),
                      colours.value(4).toString() == StockCategory::Fabric ? QStringLiteral("1,5")
                                                                           : QString(),
                      colours.value(5).toString()};
    }
    // Ends the first result set before the second query runs on the same connection.
    colours.finish();
    SqlQuery plain(connection);
    // Products that have no COR rows at all, with at least 10 pieces of their own and the same
    // one-per-REF rule; these lines adjust ESTOQUE directly.
    plain.exec(QStringLiteral(
        "select first 10 E.REF, E.ITEM, E.CUSTO from ESTOQUE E where E.ID > 0 and E.QTD >= 10 "
        "and not exists (select 1 from COR C where C.ID_PROD = E.ID) "
        "and E.ID = (select first 1 P.ID from ESTOQUE P where P.REF = E.REF order by P.ID) "
        "order by E.ID"));
    while (plain.next()) {
        picks << Pick{
            plain.value(0).toString(), plain.value(1).toString(), 0, QString(), QString(),
            plain.value(2).toString()};
    }
    // Fewer candidates than 50 in the database stop the bench with a DbError, rather than
    // launching a shorter document whose timings would not compare.
    if (picks.size() != LaunchLines) {
        throw DbError(QStringLiteral("%1 lines found for a %2-line document")
                          .arg(picks.size())
                          .arg(LaunchLines));
    }
    return picks;
}

// The document being launched: the other pending lines of its type are set
// aside (the run is rolled back) and the 50 lines written as the window
// stores them.
int WriteDocument(Connection &connection, StockDocumentKind kind, const QList<Pick> &picks)
{
    const QString type = StockDocumentType(kind);
    // Both launch forms work on every pending line of the type: NaiveLaunch selects all STATUS 0
    // lines of it. Removing the others first means exactly the 50 lines written here get launched.
    ExecSql(connection, QStringLiteral("delete from ACOMPANHAMENTO where TIPO = ? and STATUS = 0"),
            {type});
    int order = 0;
    // Only orders get a PEDIDO header. Its ID goes into each line's ID_OP and is returned; entries
    // and exits get a null ID_OP and a return value of 0.
    if (kind == StockDocumentKind::Order) {
        order = NextId(connection, QStringLiteral("PEDIDO"));
        ExecSql(connection,
                QStringLiteral("insert into PEDIDO (ID, ID_FORNECEDOR, FORNECEDOR, CAIXA, "
                               "STATUS, DATA) values (?, 1, 'Fornecedor', 'Loja', 0, ?)"),
                {order, QDate::currentDate()});
    }
    // The 50 lines take IDs firstId to firstId + 49 in pick order, so the colour lines come first.
    const int firstId = NextIds(connection, QStringLiteral("ACOMPANHAMENTO"), LaunchLines);
    for (int i = 0; i < picks.size(); ++i) {
        const Pick &pick = picks.at(i);
        // Each line is 2 pieces, so V_TOTAL is twice the unit value. For example, unit "10" gives
        // ParseMoney 10, times 2 gives NumberText(20).
        const QString unit = pick.cost.isEmpty() ? QStringLiteral("10") : pick.cost;
        ExecSql(connection,
                QStringLiteral("insert into ACOMPANHAMENTO (ID, ID_OP, REF, ITEM, TIPO, DATA, "
                               "QTD, ID_COR, COR, KG, V_UNI, V_TOTAL, STATUS) "
                               "values (?, ?, ?, ?, ?, ?, 2, ?, ?, ?, ?, ?, 0)"),
                {firstId + i, order > 0 ? QVariant(order) : QVariant(QMetaType(QMetaType::Int)),
                 pick.ref, pick.item, type, BrazilianDateText(QDate::currentDate()),
                 pick.colourId > 0 ? QVariant(pick.colourId) : QVariant(QMetaType(QMetaType::Int)),
                 pick.colour.isEmpty() ? QVariant(QMetaType(QMetaType::QString)) : pick.colour,
                 pick.weight.isEmpty() ? QVariant(QMetaType(QMetaType::QString)) : pick.weight,
                 unit, NumberText(2 * ParseMoney(unit))});
    }
    return order;
}

// Orders carry the delivery date and three bills due 30, 60 and 90 days from today. Entries and
// exits carry a document type instead ("Compras" for entries, "Venda" for exits) and the "Loja"
// cash.
StockLaunchOptions LaunchOptions(StockDocumentKind kind, int order)
{
    StockLaunchOptions options;
    options.kind = kind;
    if (kind == StockDocumentKind::Order) {
        options.orderId = order;
        options.deliveryDate = BrazilianDateText(QDate::currentDate());
        const QDate today = QDate::currentDate();
        options.bills = OrderBillsRequest{QStringLiteral("3"),
                                          QStringLiteral("123"),
                                          {BrazilianDateText(today.addDays(30)),
                                           BrazilianDateText(today.addDays(60)),
                                           BrazilianDateText(today.addDays(90))}};
    } else {
        options.documentType =
            kind == StockDocumentKind::Entry ? QStringLiteral("Compras") : QStringLiteral("Venda");
        options.cashType = QStringLiteral("Loja");
    }
    return options;
}

// The launch as the old program ran it: each line read, its colour and its
// product read and written back, every colour of the product summed here,
// the line marked, then the cash row or each bill, one statement at a time.
int NaiveLaunch(Connection &connection, StockDocumentKind kind, int order)
{
    // Exits take stock out; entries and orders add it.
    const int sign = kind == StockDocumentKind::Exit ? -1 : 1;
    const QString type = StockDocumentType(kind);
    struct Line
    {
        int id;
        QString ref;
        int quantity;
        int colourId;
        QString weight;
        QString unit;
    };
    // All pending lines are read into memory and the query is closed by the inner scope before any
    // per-line statement runs on the connection.
    QList<Line> lines;
    {
        SqlQuery query(connection);
        query.exec(QStringLiteral("select ID, REF, QTD, ID_COR, KG, V_UNI from ACOMPANHAMENTO "
                                  "where TIPO = ? and STATUS = 0 order by ID"),
                   {type});
        while (query.next()) {
            lines << Line{query.value(0).toInt(),    query.value(1).toString(),
                          query.value(2).toInt(),    query.value(3).toInt(),
                          query.value(4).toString(), query.value(5).toString()};
        }
    }
    double total = 0;
    for (const Line &line : std::as_const(lines)) {
        // The product is found by REF with the lowest ID, the same rule PickLines used to choose
        // it.
        const int product =
            SelectValue(connection,
                        QStringLiteral("select first 1 ID from ESTOQUE where REF = ? order by ID"),
                        {line.ref})
                .toInt();
        // A colour line first rewrites the colour's QTD and PESO. For example, 12 pieces with an
        // exit of 2 becomes 10. It then rebuilds the product's QTD and T_KG by reading and summing
        // every colour of the product, one statement per step.
        if (line.colourId > 0) {
            SqlQuery colour(connection);
            colour.exec(QStringLiteral("select QTD, PESO from COR where ID = ?"), {line.colourId});
            colour.next();
            const int pieces = colour.value(0).toInt() + sign * line.quantity;
            const double weight =
                ParseMoney(colour.value(1).toString()) + sign * ParseMoney(line.weight);
            colour.finish();
            ExecSql(connection, QStringLiteral("update COR set QTD = ?, PESO = ? where ID = ?"),
                    {pieces, NumberText(weight), line.colourId});
            int sum = 0;
            double kilos = 0;
            SqlQuery all(connection);
            all.exec(QStringLiteral("select QTD, PESO from COR where ID_PROD = ?"), {product});
            while (all.next()) {
                sum += all.value(0).toInt();
                kilos += ParseMoney(all.value(1).toString());
            }
            all.finish();
            ExecSql(connection,
                    QStringLiteral("update ESTOQUE set QTD = ?, T_KG = ?, ATUALIZADO = ? "
                                   "where ID = ?"),
                    {sum, NumberText(kilos), QDate::currentDate(), product});
        } else {
            // A line without a colour adjusts the product's own QTD and T_KG by the same signed
            // amounts.
            SqlQuery stock(connection);
            stock.exec(QStringLiteral("select QTD, T_KG from ESTOQUE where ID = ?"), {product});
            stock.next();
            const int pieces = stock.value(0).toInt() + sign * line.quantity;
            const double weight =
                ParseMoney(stock.value(1).toString()) + sign * ParseMoney(line.weight);
            stock.finish();
            ExecSql(connection,
                    QStringLiteral("update ESTOQUE set QTD = ?, T_KG = ? where ID = ?"),
                    {pieces, NumberText(weight), product});
        }
        // The line value is quantity times unit, e.g. 2 × 10 = 20. It is written to V_TOTAL and
        // added to the document total used for the cash row or the bills.
        const double value = line.quantity * ParseMoney(line.unit);
        total += value;
        ExecSql(connection,
                QStringLiteral("update ACOMPANHAMENTO set TIPO_ENTRADA = ?, DT_FILTRO = ?, "
                               "STATUS = 1, V_TOTAL = ? where ID = ?"),
                {kind == StockDocumentKind::Order ? QStringLiteral("PEDIDO")
                                                  : QStringLiteral("Compras"),
                 FilterDateText(QDate::currentDate()), NumberText(value), line.id});
    }
    if (kind == StockDocumentKind::Order) {
        // An order's total is split into three equal bills, numbered 1 to 3 and due 30, 60 and 90
        // days out, each with its own NextId. A total of 1000 gives three bills of
        // FormatMoney(333.33…). The order is then marked STATUS 1.
        for (int i = 1; i <= 3; ++i) {
            ExecSql(connection,
                    QStringLiteral("insert into CONTASAPAGAR (ID, ID_RESP, TIPO, DESPESA, NOME, "
                                   "ORIGEM, DT_ENTRADA, VALOR, QTD_PARCELA, PARCELA_N, VENC, "
                                   "CAIXA, STATUS) values (?, 1, 'FORNECEDOR', 'PEDIDO', "
                                   "'Fornecedor', ?, ?, ?, 3, ?, ?, 'Loja', 0)"),
                    {NextId(connection, QStringLiteral("CONTASAPAGAR")), OrderOrigin(order),
                     QDate::currentDate(), FormatMoney(total / 3), QString::number(i),
                     QDate::currentDate().addDays(30 * i)});
        }
        ExecSql(connection, QStringLiteral("update PEDIDO set STATUS = 1 where ID = ?"), {order});
    } else {
        // Entries and exits post one cash row of sign × total. An entry gives a positive DEBITO
        // row and an exit a negative CREDITO row.
        ExecSql(connection,
                QStringLiteral("insert into CAIXA (ID, ORIGEM, HISTORICO, VALOR, CAIXA, TIPO, "
                               "DATA) values (?, 'ESTOQUE', 'Estoque', ?, 'Loja', ?, ?)"),
                {NextId(connection, QStringLiteral("CAIXA")), FormatMoney(sign * total),
                 sign > 0 ? QStringLiteral("DEBITO") : QStringLiteral("CREDITO"),
                 QDate::currentDate()});
    }
    return int(lines.size());
}

// The picks are read once and reused for all three kinds. For each kind, our launch and the naive
// launch share the same write step. The lambdas capture order by reference, so the launch sees the
// order ID that write has just stored.
void MeasureLaunches(Connection &connection, int runs, const char *where, double goalMs)
{
    const QList<Pick> picks = PickLines(connection);
    const struct
    {
        StockDocumentKind kind;
        const char *name;
    } documents[] = {{StockDocumentKind::Entry, "entry"},
                     {StockDocumentKind::Exit, "exit"},
                     {StockDocumentKind::Order, "order (3 bills)"}};
    for (const auto &document : documents) {
        int order = 0;
        const auto write = [&] { order = WriteDocument(connection, document.kind, picks); };
        // The labels are kept in named QByteArrays because MeasureRolledBack receives only their
        // constData pointers.
        const QByteArray ours =
            QStringLiteral("50-line %1 launched, %2").arg(document.name, where).toUtf8();
        MeasureRolledBack(connection, runs, ours.constData(), goalMs, write, [&] {
            const StockLaunchResult result =
                LaunchStockDocument(connection, LaunchOptions(document.kind, order));
            return QStringLiteral("%1 lines, total %2, %3 bills")
                .arg(result.lineIds.size())
                .arg(FormatMoney(result.total))
                .arg(result.billIds.size());
        });
        const QByteArray naive =
            QStringLiteral("50-line %1 row by row (naive), %2").arg(document.name, where).toUtf8();
        MeasureRolledBack(connection, runs, naive.constData(), 0, write, [&] {
            return QStringLiteral("%1 lines").arg(NaiveLaunch(connection, document.kind, order));
        });
    }
}

} // namespace

int main(int argc, char *argv[])
{
    // The server pass measures only the launches, with a 100 ms goal; the embedded pass below
    // measures everything and holds the launches to 40 ms.
    return RunBenchProgram(
        argc, argv,
        {.user = QStringLiteral("benchestoque"),
         .defaultRuns = 7,
         .throughServer = [](Connection &through,
                             int runs) { MeasureLaunches(through, runs, "server", 100); },
         .withoutServer = "launches through a server"},
        [](BenchSession &session) {
            Connection &connection = session.connection;
            const int runs = session.runs;
            // The table sizes are printed first, so every timing can be read against the amount of
            // data actually present.
            std::printf(
                "%d log lines, %d launched entry lines, %d pending entry / exit / order lines, "
                "%d orders\n",
                SelectValue(connection, "select count(*) from ACOMPANHAMENTO").toInt(),
                SelectValue(connection,
                            "select count(*) from ACOMPANHAMENTO where TIPO = 'ENTRADA' and "
                            "STATUS = 1")
                    .toInt(),
                SelectValue(
                    connection,
                    "select count(*) from ACOMPANHAMENTO where TIPO in ('ENTRADA', 'SAIDA', "
                    "'PEDIDO') and STATUS = 0")
                    .toInt(),
                SelectValue(connection, "select count(*) from PEDIDO").toInt());

            // Opening a window writes nothing, so these runs need no setup step and pass Nothing.
            MeasureRolledBack(connection, runs, "TfrmEntrada opened", 100, Nothing,
                              [] { return OpenWindow<TfrmEntrada>(); });
            MeasureRolledBack(connection, runs, "TfrmSaida opened", 100, Nothing,
                              [] { return OpenWindow<TfrmSaida>(); });
            MeasureRolledBack(connection, runs, "TfrmPedido opened", 100, Nothing,
                              [] { return OpenWindow<TfrmPedido>(); });
            MeasureRolledBack(connection, runs, "TfrmEntrada opened, \"Listar Entrada\"", 100,
                              Nothing, [] { return OpenWindow<TfrmEntrada>(true); });
            // Reading every launched entry line is the slowest measurement, so it runs at most 3
            // times whatever RUNS says.
            MeasureRolledBack(connection, qMin(runs, 3), "launched entry lines read whole (naive)",
                              0, Nothing, [&] { return NaiveList(connection, "ENTRADA"); });
            MeasureLaunches(connection, runs, "embedded", 40);
        });
}
