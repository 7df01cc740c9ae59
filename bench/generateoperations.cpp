// Cutting and outsourced operations, their reference and colour lines and
// the pool of cut pieces, over the generated products of the sales sector.
#include "bench/datagenerator.h"
#include "bench/generatorcontext.h"
#include "data/money.h"

namespace {

// Ten colour names. COR_OP rows cycle through them by row ID, and ALL_COR_OP rows move to the next
// one after each full pass over the sales products.
const QStringList PoolColours = {"Preto",        "Branco",         "Azul Marinho", "Vermelho",
                                 "Cinza Mescla", "Verde Bandeira", "Rosa Bebê",    "Amarelo",
                                 "Vinho",        "Off White"};
// Every operation that is not a cutting one takes its TIPO from these three types.
const QStringList ProductionTypes = {"FACÇÃO", "ESTAMPARIA", "FABRICA"};
// Products whose category appears here are left out of salesProducts, so references, colour lines
// and the pool only name the other products.
const QStringList MaterialCategories = {"Tecido", "Linha", "Elástico", "Aviamentos", "Embalagem"};

// Keeps what each REF_OP row needs to pass on to its COR_OP rows, because those rows are generated
// in a later pass.
struct RefLine
{
    int operation = 0;
    int product = 0;
    // The quantity sent for the reference line. The colour lines' forecast is derived from it.
    int sent = 0;
};

} // namespace

void GenerateOperations(GeneratorContext &context)
{
    BenchRandom &random = context.random;
    QList<int> salesProducts;
    for (const GeneratedProduct &product : std::as_const(context.products)) {
        if (!MaterialCategories.contains(product.category)) {
            salesProducts << product.id;
        }
    }
    // Nothing is written when no product qualifies. The later steps index salesProducts by a
    // random index below its size and by id modulo its size, so an empty list cannot be used.
    if (salesProducts.isEmpty()) {
        return;
    }
    const int operations = context.count(5000);
    const int refLines = context.count(21000);
    const int colourLines = context.count(60000);
    const int poolRows = context.count(50000);
    // The newest operations are still to be paid.
    const int paidUpTo = operations * 6 / 10;

    // With 5000 operations, paidUpTo is 3000. Operations 1 to 3000 are always delivered and paid,
    // and later ones are delivered on a coin toss and are never paid.
    BulkInserter operationRows(context, "OPERACAO",
                               {"ID", "TIPO", "DESCRICAO", "QTD", "CUSTO", "ENTREGUES", "ID_RESP",
                                "RESPONSAVEL", "TOTAL_PAGAR", "STATUS", "STATUS_PG", "DATA_ENVIO",
                                "DATA_ENTREGA", "DT_EV_PROD"});
    for (int id = 1; id <= operations; ++id) {
        // Every fifth ID is a cutting operation. The same rule, operation % 5 == 0, later decides
        // which reference lines get a PORCENTAGEM.
        const bool cutting = id % 5 == 0;
        const QDate sent = context.dayOf(id - 1, operations);
        const bool delivered = id <= paidUpTo || random.chance(0.5);
        // Supplier IDs are 1-based positions in context.suppliers, so the name read at supplier -
        // 1 matches ID_RESP. The list must already be filled by GenerateRegistries.
        const int supplier = random.between(1, int(context.suppliers.size()));
        const int pieces = random.between(20, 600);
        const double unit = random.amount(0.5, 6);
        // ENTREGUES is the pieces less zero to four when delivered, and 0 otherwise. TOTAL_PAGAR
        // is unit × pieces. DT_EV_PROD is set only for delivered cutting operations, 21 days after
        // sending.
        operationRows.add({id, cutting ? QStringLiteral("CORTE") : random.pick(ProductionTypes),
                           QStringLiteral("Operação %1").arg(id), pieces, NumberText(unit),
                           delivered ? pieces - random.below(5) : 0, supplier,
                           context.suppliers.at(supplier - 1).left(50), NumberText(unit * pieces),
                           delivered ? 1 : 0, id <= paidUpTo ? 1 : 0, sent,
                           delivered ? QVariant(sent.addDays(random.between(3, 20))) : QVariant(),
                           cutting && delivered ? QVariant(sent.addDays(21)) : QVariant()});
    }
    operationRows.finish();

    QList<RefLine> lines;
    lines.reserve(refLines);
    BulkInserter refRows(context, "REF_OP",
                         {"ID", "ID_OP", "ID_PROD", "QUANTPREV", "RECEBIDA", "PORCENTAGEM",
                          "DIFERENCA", "APROVENTAMENTO", "V_UNI", "TOTAL", "A_RECEBER",
                          "LANCADO_ESTOQUE"});
    for (int id = 1; id <= refLines; ++id) {
        const int operation = 1 + int(qint64(id - 1) * operations / refLines);
        const int product = salesProducts.at(random.below(int(salesProducts.size())));
        const int sent = random.between(10, 200);
        // Paid operations receive nearly everything sent, losing zero to three pieces. The others
        // have received fewer than sent.
        const int received = operation <= paidUpTo ? sent - random.below(4) : random.below(sent);
        const double unit = random.amount(0.5, 6);
        lines << RefLine{operation, product, sent};
        // APROVENTAMENTO is the received share in percent; for example, 198 received of 200 gives
        // 99. DIFERENCA and A_RECEBER both hold the shortfall, and LANCADO_ESTOQUE counts the
        // received pieces only for paid operations.
        refRows.add({id, operation, product, sent, QString::number(received),
                     operation % 5 == 0 ? QString::number(random.between(10, 60)) : QString(),
                     QString::number(sent - received), NumberText(100.0 * received / sent),
                     NumberText(unit), NumberText(unit * received),
                     QString::number(sent - received), operation <= paidUpTo ? received : 0});
    }
    refRows.finish();

    BulkInserter colourRows(
        context, "COR_OP",
        {"ID", "COR", "ID_REF_OP", "ID_OP", "ID_PROD", "QTD_PREV", "RECEBIDO", "DISPONIVEL"});
    for (int id = 1; id <= colourLines; ++id) {
        // Maps colour lines onto reference lines the same way. 60000 over 21000 gives each
        // reference two or three colours. lineIndex + 1 is the REF_OP ID because those IDs were
        // assigned 1, 2, … in the order of lines.
        const int lineIndex = int(qint64(id - 1) * refLines / colourLines);
        const RefLine &line = lines.at(lineIndex);
        // The forecast per colour is a third of the sent quantity, but never below 1. Sent 10
        // gives a forecast of 3, with 0 to 3 received.
        const int forecast = std::max(1, line.sent / 3);
        const int received = random.below(forecast + 1);
        colourRows.add({id, PoolColours.at(id % PoolColours.size()), lineIndex + 1, line.operation,
                        line.product, QString::number(forecast), QString::number(received),
                        QString::number(forecast - received)});
    }
    colourRows.finish();

    BulkInserter poolRowsInsert(
        context, "ALL_COR_OP",
        {"ID", "COR", "ID_PROD", "QTD_PREV", "RECEBIDO", "UTILIZADO", "DISPONIVEL"});
    // Sums what is left of each pool row (received minus used). After the loop this single total
    // is written to ALL_OP_CORTE.
    qint64 available = 0;
    const int productCount = int(salesProducts.size());
    for (int id = 1; id <= poolRows; ++id) {
        // The product changes fastest and the colour only after a full pass over the products.
        // With 300 products, rows 1–300 are the first colour and 301–600 the second. Pairs repeat
        // once the rows pass products × ten.
        const int product = salesProducts.at((id - 1) % productCount);
        const QString colour = PoolColours.at(((id - 1) / productCount) % PoolColours.size());
        const int received = random.between(5, 400);
        const int used = random.below(received + 1);
        available += received - used;
        poolRowsInsert.add({id, colour, product, QString::number(received),
                            QString::number(received), QString::number(used),
                            QString::number(received - used)});
    }
    poolRowsInsert.finish();
    // The one upsert is wrapped in beginRow and rowWritten like the payroll's single-row updates,
    // then committed.
    context.beginRow();
    // "update or insert … matching (ID)" keeps a single row with ID 1, so a rerun replaces the
    // total instead of adding a row.
    ExecSql(context.connection,
            QStringLiteral("update or insert into ALL_OP_CORTE (ID, TOTAL) values (1, ?) "
                           "matching (ID)"),
            {QString::number(available)});
    context.rowWritten();
    context.commit();
}
