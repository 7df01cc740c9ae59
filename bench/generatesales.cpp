// Suppliers, customers, sellers and cash types; sales with their lines.

#include "bench/datagenerator.h"
#include "bench/generatorcontext.h"
#include "data/money.h"

#include <cmath>

namespace {

// Name, city and street lists shared by the registries. Only the city list also names the cities
// of suppliers.
const QStringList firstNames = {"Ana",     "Bruno",    "Carla",   "Daniel",  "Eduarda",
                                "Fábio",   "Gabriela", "Heitor",  "Isabela", "João",
                                "Larissa", "Marcos",   "Natália", "Otávio",  "Patrícia",
                                "Rafael",  "Sabrina",  "Thiago",  "Vanessa", "Wagner"};
const QStringList lastNames = {"Silva",    "Santos",  "Oliveira", "Souza",    "Rodrigues",
                               "Ferreira", "Almeida", "Pereira",  "Lima",     "Gomes",
                               "Costa",    "Ribeiro", "Martins",  "Carvalho", "Araújo"};
const QStringList cities = {"Cianorte", "Maringá",      "Londrina", "Apucarana",
                            "Umuarama", "Campo Mourão", "Paranavaí"};
const QStringList streets = {"Rua das Flores", "Av. Brasil",    "Rua Goiás",
                             "Av. Paraná",     "Rua São Paulo", "Rua XV de Novembro"};

// A first name followed by two surnames, which may be the same one twice.
QString PersonName(BenchRandom &random)
{
    return random.pick(firstNames) + QLatin1Char(' ') + random.pick(lastNames) + QLatin1Char(' ') +
           random.pick(lastNames);
}

// Lines per sale: one to nine, about five, exactly `lines` in all, and one
// sale in the middle with the twenty lines of a big order.
QList<int> LinesPerSale(BenchRandom &random, int sales, int lines)
{
    QList<int> counts(sales);
    qint64 total = 0;
    for (int &count : counts) {
        count = random.between(1, 9);
        total += count;
    }
    // The 20-line sale is forced only when every other sale can still keep at least one line, that
    // is, when lines ≥ (sales − 1) + 20.
    if (sales > 1 && lines >= sales + 19) {
        total += 20 - counts[sales / 2];
        counts[sales / 2] = 20;
    }
    // Nudges random sales other than the middle one up or down by one, keeping them between 1 and
    // 9, until the total matches. At 200000 sales and 1000000 lines the random start already
    // averages five per sale, so few steps are needed. The guard stops the loop after 50 tries per
    // sale.
    for (int guard = 0; total != lines && guard < 50 * sales; ++guard) {
        const int index = random.below(sales);
        if (index == sales / 2) {
            continue;
        }
        if (total < lines && counts[index] < 9) {
            ++counts[index];
            ++total;
        } else if (total > lines && counts[index] > 1) {
            --counts[index];
            --total;
        }
    }
    return counts;
}

} // namespace

// Fills context.suppliers, customers, sellers, sellerCommissions and cashTypes, whose positions
// plus one are the rows' IDs. GenerateOperations and GenerateSales index these lists, so this must
// run first.
void GenerateRegistries(GeneratorContext &context)
{
    BenchRandom &random = context.random;
    BulkInserter suppliers(
        context, "FORNECEDOR",
        {"ID", "CATEGORIA", "NOME", "CIDADE", "ESTADO", "TELEFONE", "CNPJ", "STATUS", "DATA"});
    const QStringList kinds = {"Tecidos", "Aviamentos", "Facção", "Embalagens"};
    // Supplier IDs run 1..n in the same order the names are appended, which keeps ID − 1 a valid
    // index into context.suppliers.
    for (int id = 1; id <= context.count(100); ++id) {
        const QString name = random.pick(lastNames) + QStringLiteral(" Têxtil Ltda");
        context.suppliers << name;
        suppliers.add({id, random.pick(kinds), name, random.pick(cities), "PR",
                       "(44) 3" + RandomDigits(random, 7), RandomDigits(random, 14), 1,
                       context.dayOf(random.below(100), 100)});
    }
    suppliers.finish();

    BulkInserter customers(context, "CLIENTES",
                           {"ID", "NOME", "ENDERECO", "BAIRRO", "CIDADE", "ESTADO", "CEP",
                            "TELEFONE", "CELULAR", "CPF", "EMAIL", "STATUS", "DT_NASC", "DATA"});
    for (int id = 1; id <= context.count(2000); ++id) {
        const QString name = PersonName(random);
        // The customer at index i has ID i + 1, which GenerateSales relies on when it writes
        // ID_CLIENTE.
        context.customers << name;
        customers.add(
            {id, name,
             QStringLiteral("%1, %2").arg(random.pick(streets)).arg(random.between(1, 2000)),
             "Centro", random.pick(cities), "PR", "87200-" + RandomDigits(random, 3),
             "(44) 3" + RandomDigits(random, 7), "(44) 9" + RandomDigits(random, 8),
             RandomDigits(random, 11), QStringLiteral("cliente%1@exemplo.com.br").arg(id), 1,
             QDate(1960, 1, 1).addDays(random.below(16000)),
             context.dayOf(random.below(1000), 1000)});
    }
    customers.finish();

    BulkInserter sellers(context, "VENDEDOR", {"ID", "NOME", "COMISSAO", "TIPO"});
    for (int id = 1; id <= context.count(50); ++id) {
        context.sellers << PersonName(random);
        // Commission percentages are kept as text, some with a decimal comma. GenerateSales parses
        // them back with ParseMoney.
        context.sellerCommissions << random.pick(QStringList{"5", "3", "2,5", "7,5", "10"});
        sellers.add({id, context.sellers.last(), context.sellerCommissions.last(),
                     random.chance(0.8) ? "Interno" : "Externo"});
    }
    sellers.finish();

    context.cashTypes = QStringList{"Loja", "Financeiro", "Banco do Brasil", "Caixa Econômica"};
    BulkInserter cashTypes(context, "TIPOCAIXA", {"ID", "CAIXA", "NIVEL_ACESSO"});
    for (int i = 0; i < context.cashTypes.size(); ++i) {
        // The first cash type gets access level 1 and the rest get 3.
        cashTypes.add({i + 1, context.cashTypes.at(i), i == 0 ? 1 : 3});
    }
    cashTypes.finish();
}

void GenerateSales(GeneratorContext &context)
{
    BenchRandom &random = context.random;
    const int saleCount = context.count(200000);
    // Never fewer lines than sales, so LinesPerSale can give every sale at least one line.
    const int lineCount = std::max(context.count(1000000), saleCount);
    const QList<int> linesPerSale = LinesPerSale(random, saleCount, lineCount);
    BulkInserter sales(context, "PONTOVENDA",
                       {"ID", "TIPO", "DT_SAIDA", "ID_CLIENTE", "CLIENTE", "DESCONTO",
                        "RECEBIMENTO", "VENDEDOR", "ID_VEND", "FORMA_PGTO", "TIPO_PAG", "TOTAL",
                        "STATUS", "ENTRADA", "DT_FILTRO", "V_PAGO", "TROCO", "COMISSAO1"});
    BulkInserter lines(context, "LISTAVENDA",
                       {"ID", "REF", "ID_COMPRA", "QUANT", "ITEM", "ID_COR", "COR", "VALOR_UNI",
                        "VALOR_TOTAL", "ID_PROD"});
    int lineId = 0;
    for (int id = 1; id <= saleCount; ++id) {
        const QDate day = context.dayOf(id - 1, saleCount);
        double sum = 0;
        for (int n = 0; n < linesPerSale.at(id - 1); ++n) {
            const GeneratedProduct &product = random.pick(context.products);
            const int quantity = random.chance(0.7) ? 1 : random.between(2, 12);
            // The price as the product had it, or as the seller typed it.
            const QString unit = random.chance(0.9)
                                     ? product.price
                                     : NumberText(std::round(product.priceValue * 90) / 100);
            // The total is parsed back from the unit text actually stored, so the line total
            // agrees with that text.
            const double total = quantity * ParseMoney(unit);
            sum += total;
            QVariant colourId;
            QVariant colourText;
            if (product.colourCount > 0) {
                const int colour = product.firstColour + random.below(product.colourCount);
                colourId = colour;
                colourText = context.colourTexts.at(colour - 1);
            }
            lines.add({++lineId, product.ref.left(20), id, QString::number(quantity), product.item,
                       colourId, colourText, unit, NumberText(total), product.id});
        }
        const bool quote = random.chance(0.05);
        // Quotes (about 5%) and the last three sales stay open. Open sales get STATUS 0 and no
        // paid amount, change or commission.
        const bool open = quote || id > saleCount - 3;
        const int discount = random.chance(0.7) ? 0 : random.pick(QList<int>{5, 10, 15});
        // The discount is a percentage taken off the lines' sum: 200 at 10% gives 180.
        const double total = sum - sum / 100 * discount;
        const bool detailed = random.chance(0.3);
        const int seller = random.below(int(context.sellers.size()));
        const bool hasCustomer = detailed || random.chance(0.4);
        const int customer = random.below(int(context.customers.size()));
        // The customer pays the total rounded up to the next 10, so 183.40 gives 190 paid and 6.60
        // in TROCO.
        const double paid = std::ceil(total / 10) * 10;
        // The commission is a percentage of the discounted total: 180 at "2,5" gives 4.50.
        const double commission = total / 100 * ParseMoney(context.sellerCommissions.at(seller));
        // Detailed sales fill RECEBIMENTO and TIPO_PAG and leave FORMA_PGTO empty; the others do
        // the opposite. Half of the open sales store TOTAL as formatted money, and all others
        // store plain two-decimal text.
        sales.add(
            {id, quote ? "Orçamento" : "Venda", BrazilianDateText(day),
             hasCustomer ? customer + 1 : 0,
             hasCustomer ? QVariant(context.customers.at(customer)) : QVariant(),
             discount == 0 ? QVariant() : QVariant(QString::number(discount)),
             detailed ? QVariant(random.pick(QStringList{"Dinheiro", "Cartão", "Cheque",
                                                         "Cobrança Bancária", "Promissória"}))
                      : QVariant(),
             context.sellers.at(seller), seller + 1,
             detailed
                 ? QVariant()
                 : QVariant(random.pick(QStringList{"1- DINHEIRO", "2- CHEQUE", "3- CARTÃO"})),
             detailed
                 ? QVariant(random.pick(QStringList{"A vista", "A prazo", "A prazo com  entrada"}))
                 : QVariant(),
             open && random.chance(0.5) ? FormatMoney(total) : TwoDecimals(total), open ? 0 : 1,
             "0", FilterDateText(day), open ? QVariant() : QVariant(NumberText(paid)),
             open ? QVariant() : QVariant(NumberText(paid - total)),
             open ? QVariant() : QVariant(NumberText(commission))});
    }
    sales.finish();
    lines.finish();
}
