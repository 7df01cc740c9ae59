// Employees and their piece-work production: 200 employees of the factory,
// each with a few references and their functions, 100,000 piece-work entries
// (most already sent to payables, a few dozen open per employee) and four
// launches of history per entry.
#include "bench/datagenerator.h"
#include "bench/generatorcontext.h"
#include "data/money.h"

#include <cmath>

namespace {

// Returns max(ID) + 1, or 1 for an empty table. Callers here use the value first and increment
// afterwards.
int FirstFreeId(Connection &connection, const QString &table)
{
    return SelectValue(connection, QStringLiteral("select coalesce(max(ID), 0) + 1 from ") + table)
        .toInt();
}

// A piece-work function and its cost row. rate is the text as stored in CUSTOS_ALL and
// PRODUCAO_FUNC, and rateValue is the number used to compute totals.
struct Function
{
    int id;
    QString name;
    QString rate;
    double rateValue;
};

struct Assignment
{
    // Points into context.products, which must not be resized while work is in use.
    const GeneratedProduct *product;
    QList<int> functions; // indexes into the function list
};

} // namespace

void GenerateProduction(GeneratorContext &context)
{
    Connection &connection = context.connection;
    BenchRandom &random = context.random;
    // Returns early because every assignment picks from context.products, and that pick needs a
    // non-empty list.
    if (context.products.isEmpty()) {
        return;
    }
    const QStringList firstNames = {"MARIA", "JOSÉ",   "ANA",   "JOÃO",   "ROSA",    "PAULO",
                                    "LÚCIA", "CARLOS", "SÔNIA", "MARCOS", "VERA",    "ANTÔNIO",
                                    "RITA",  "PEDRO",  "CÉLIA", "LUIZ",   "ADRIANA", "FÁBIO"};
    const QStringList lastNames = {"SILVA",   "SOUZA",   "OLIVEIRA",  "SANTOS", "PEREIRA",
                                   "COSTA",   "ALVES",   "RODRIGUES", "LIMA",   "GOMES",
                                   "RIBEIRO", "MARTINS", "CARVALHO",  "ROCHA",  "DIAS"};

    const int employeeCount = context.count(200);
    const int firstEmployee = FirstFreeId(connection, QStringLiteral("FUNC"));
    {
        BulkInserter employees(context, QStringLiteral("FUNC"),
                               {"ID", "NOME", "FUNCAO", "SETOR", "STATUS", "ADMISSAO"});
        for (int i = 0; i < employeeCount; ++i) {
            // The trailing sequence number keeps names distinct within one run even when the
            // random parts repeat.
            const QString name = random.pick(firstNames) + QLatin1Char(' ') +
                                 random.pick(lastNames) + QLatin1Char(' ') +
                                 random.pick(lastNames) + QStringLiteral(" %1").arg(i + 1);
            // IDs continue from the first free FUNC ID. ADMISSAO is a day within 1800 days of the
            // fixed start, in Brazilian date text.
            employees.add({firstEmployee + i, name,
                           random.pick(QStringList{"Costureira", "Arrematadeira", "Overloquista",
                                                   "Passadeira"}),
                           QStringLiteral("Produção"), random.chance(0.95) ? 1 : 0,
                           BrazilianDateText(QDate(2020, 1, 1).addDays(random.below(1800)))});
        }
        employees.finish();
    }

    QList<Function> functions;
    {
        const QList<QPair<QString, double>> steps = {
            {"Costura lateral", 0.25}, {"Overloque", 0.18},
            {"Bainha", 0.12},          {"Gola", 0.35},
            {"Arremate", 0.08},        {"Travete", 0.05},
            {"Passadoria", 0.10},      {"Pregar etiqueta", 0.04}};
        BulkInserter costs(context, QStringLiteral("CUSTOS_ALL"),
                           {"ID", "CATEGORIA", "NOME", "VALOR", "DATA", "ST"});
        int id = FirstFreeId(connection, QStringLiteral("CUSTOS_ALL"));
        for (const auto &[name, rate] : steps) {
            // Rates typed both ways, as the windows accept them.
            const QString text =
                random.chance(0.5) ? NumberText(rate) : QString::number(rate, 'f', 2);
            // The cost row's ID is kept with the function, so FUNCOES_FUNC's ID_CUSTO points at
            // the matching CUSTOS_ALL row.
            functions.append({id, name, text, rate});
            costs.add({id++, QStringLiteral("Mão de obra"), name, text, QDate(2024, 1, 2), 0});
        }
        costs.finish();
    }

    // Each employee works on three to five references, two or three functions each.
    QList<QList<Assignment>> work(employeeCount);
    {
        BulkInserter refs(context, QStringLiteral("REF_FUNC"), {"ID", "ID_REF", "ID_FUNC"});
        BulkInserter steps(context, QStringLiteral("FUNCOES_FUNC"),
                           {"ID", "ID_FUNC", "ID_CUSTO", "ID_REF"});
        int refId = FirstFreeId(connection, QStringLiteral("REF_FUNC"));
        int stepId = FirstFreeId(connection, QStringLiteral("FUNCOES_FUNC"));
        for (int e = 0; e < employeeCount; ++e) {
            // Products and functions are drawn with replacement, so an employee can get the same
            // reference twice and an assignment can repeat a function.
            const int count = random.between(3, 5);
            for (int r = 0; r < count; ++r) {
                const GeneratedProduct &product = random.pick(context.products);
                Assignment assignment{&product, {}};
                refs.add({refId++, product.id, firstEmployee + e});
                const int stepCount = random.between(2, 3);
                for (int s = 0; s < stepCount; ++s) {
                    const int function = random.below(int(functions.size()));
                    assignment.functions << function;
                    steps.add(
                        {stepId++, firstEmployee + e, functions.at(function).id, product.id});
                }
                work[e] << assignment;
            }
        }
        refs.finish();
        steps.finish();
    }

    const int entryCount = context.count(100000);
    const int historyPerEntry = 4;
    BulkInserter entries(
        context, QStringLiteral("PRODUCAO_FUNC"),
        {"ID", "ID_FUNC", "REF", "FUNCAO", "CUSTO", "QTD", "TOTAL", "STATUS", "COR", "DATA"});
    BulkInserter history(
        context, QStringLiteral("HIST_PRODUCAO_FUNC"),
        {"ID", "ID_FUNC", "REF", "TIPO", "QTD", "STATUS", "COR", "OP", "ID_PROD", "DATA"});
    int entryId = FirstFreeId(connection, QStringLiteral("PRODUCAO_FUNC"));
    int historyId = FirstFreeId(connection, QStringLiteral("HIST_PRODUCAO_FUNC"));
    // Gives each employee an equal block of entries: 100000 over 200 gives 500. The min() puts any
    // remainder on the last employee. For example, 1050 entries over 200 employees give blocks of
    // 5, and entries 1000–1049 all go to employee 199.
    const int perEmployee = std::max(1, entryCount / employeeCount);
    for (int i = 0; i < entryCount; ++i) {
        const int e = std::min(employeeCount - 1, i / perEmployee);
        const int within = i - e * perEmployee;
        // The last few dozen of each employee are still open.
        const bool open =
            within >= perEmployee - std::min(25, perEmployee / 4 + 1) || e == employeeCount - 1;
        const Assignment &assignment = random.pick(work.at(e));
        const Function &function = functions.at(random.pick(assignment.functions));
        const GeneratedProduct &product = *assignment.product;
        // firstColour is 1-based into context.colourTexts. A product without colours gets an empty
        // colour.
        const QString colour = product.colourCount > 0
                                   ? context.colourTexts.at(product.firstColour - 1 +
                                                            random.below(product.colourCount))
                                   : QString();
        // Each employee's block covers the same span of days. The last employee's extra entries
        // wrap around that span.
        const QDate day = context.dayOf(i % perEmployee, perEmployee);
        // Four launches of 5 to 60 pieces each, so an entry totals 20 to 240 pieces.
        int launches[historyPerEntry];
        int pieces = 0;
        for (int &launch : launches) {
            launch = random.between(5, 60);
            pieces += launch;
        }
        // Rounded to cents: a rate of 0.25 over 123 pieces gives 30.75.
        const double total = std::round(function.rateValue * pieces * 100.0) / 100.0;
        entries.add({entryId, firstEmployee + e, product.ref, function.name, function.rate,
                     QString::number(pieces), NumberText(total), open ? 0 : 1, colour, day});
        for (int launch : launches) {
            // Each launch is written as a history row that carries the entry's ID in ID_PROD and
            // the function name in OP. The reference is cut to 25 characters.
            history.add({historyId++, firstEmployee + e, product.ref.left(25),
                         QStringLiteral("ENTRADA"), QString::number(launch), open ? 0 : 1, colour,
                         function.name, entryId, day});
        }
        // Incremented only after the history rows, because they reuse the entry's ID.
        ++entryId;
    }
    entries.finish();
    history.finish();
}
