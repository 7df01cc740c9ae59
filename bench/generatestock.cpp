// Products with their colours, the cost catalogue and its attachments, and
// the movement log.

#include "bench/datagenerator.h"
#include "bench/generatorcontext.h"
#include "data/money.h"

namespace {

// One kind of stock item: its category name, the three-letter prefix of its references, the sector
// and unit it is stored with, the item names to pick from, and the cost range used for stale costs
// and sale prices.
struct CategoryProfile
{
    QString name;
    QString prefix;
    QString sector;
    QString unit;
    QStringList items;
    double lowCost;
    double highCost;
};

// Built once on the first call and shared after that. Its order fixes the CAT_ESTOQUE IDs, so the
// first profile becomes category 1.
const QList<CategoryProfile> &categories()
{
    // clang-format off
    static const QList<CategoryProfile> list = {
        {"Camiseta", "CAM", "Vendas", "UN",
         {"Camiseta básica gola careca", "Camiseta gola V", "Camiseta polo piquet",
          "Regata canelada", "Camiseta manga longa"}, 8, 25},
        {"Calça", "CAL", "Vendas", "UN",
         {"Calça jeans skinny", "Calça moletom", "Calça de sarja", "Legging suplex"}, 20, 60},
        {"Bermuda", "BER", "Vendas", "UN",
         {"Bermuda jeans", "Bermuda tactel", "Bermuda moletom"}, 12, 35},
        {"Vestido", "VES", "Vendas", "UN",
         {"Vestido midi viscose", "Vestido tubinho", "Vestido longo estampado"}, 25, 80},
        {"Blusa", "BLU", "Vendas", "UN",
         {"Blusa de tricô", "Blusa cropped", "Bata de viscose"}, 15, 45},
        {"Saia", "SAI", "Vendas", "UN", {"Saia plissada", "Saia jeans", "Saia midi"}, 15, 40},
        {"Tecido", "TEC", "Produção", "KG",
         {"Malha algodão 30.1", "Moletom flanelado", "Ribana", "Viscolycra", "Tricoline",
          "Jeans 12 oz"}, 18, 45},
        {"Linha", "LIN", "Produção", "UN",
         {"Linha poliéster 120", "Linha overloque", "Fio de algodão"}, 3, 12},
        {"Elástico", "ELA", "Produção", "MT",
         {"Elástico chato 20mm", "Elástico roliço", "Elástico de cós 40mm"}, 0.2, 2},
        {"Aviamentos", "AVI", "Produção", "UN",
         {"Botão 4 furos", "Zíper invisível 20cm", "Etiqueta bordada", "Ilhós metal"},
         0.05, 1.5},
        {"Embalagem", "EMB", "Escritório", "UN",
         {"Saco plástico 30x40", "Caixa de papelão", "Tag de papel"}, 0.1, 2},
    };
    // clang-format on
    return list;
}

// Each product with colours takes two of these names. They are picked independently, so both can
// be the same.
const QStringList colourNames = {"Preto",        "Branco",         "Azul Marinho", "Vermelho",
                                 "Cinza Mescla", "Verde Bandeira", "Rosa Bebê",    "Amarelo",
                                 "Vinho",        "Off White"};
// There are five sizes, so a product's ten colour rows split into two colours of five sizes each.
const QStringList sizes = {"PP", "P", "M", "G", "GG"};
constexpr int ColoursPerProduct = 10;
// FABRICANTE is picked from this list at random, without regard to the category.
const QStringList makers = {"Santista", "Vicunha", "Canatiba",  "Coats Corrente",
                            "Zanotti",  "Própria", "Fio Bello", "Cedro Têxtil"};

// Formats a non-negative amount the way VALOR is stored. For 1234.5678 the whole part "1234" is
// read left to right, with a dot put in wherever the remaining digit count is a multiple of three,
// giving "1.234". The fraction 0.5678 prints as "0.568" and loses its "0.", so the result is
// "1.234,568".
QString CostItemValue(double value)
{
    // "#,###0.000": thousands with a dot, three decimals after a comma.
    const QString whole = QString::number(qint64(value));
    QString grouped;
    for (int i = 0; i < whole.size(); ++i) {
        if (i > 0 && (whole.size() - i) % 3 == 0) {
            grouped += QLatin1Char('.');
        }
        grouped += whole.at(i);
    }
    const QString fraction = QString::number(value - qint64(value), 'f', 3).mid(2);
    return grouped + QLatin1Char(',') + fraction;
}

// Text for M_LUCRO: a whole percent from 20 to 120. Seven times in ten it reads like "45%",
// otherwise it carries half a percent, like "45,50%".
QString Margin(BenchRandom &random)
{
    const int percent = random.between(20, 120);
    return random.chance(0.7) ? QStringLiteral("%1%").arg(percent)
                              : QStringLiteral("%1,50%").arg(percent);
}

} // namespace

// Writes the cost categories, the cost catalogue and each catalogue item's attachment to a
// product, and fills context.productCosts. GenerateProducts reads that list, so this has to run
// first.
void GenerateCosts(GeneratorContext &context)
{
    BenchRandom &random = context.random;
    const QStringList costCategories = {"Mão de obra", "Matéria-prima", "Aviamentos",
                                        "Embalagem",   "Terceirização", "Transporte"};
    BulkInserter categoryRows(context, "CAT_CUSTOS", {"ID", "CATEGORIA"});
    for (int i = 0; i < costCategories.size(); ++i) {
        // Category IDs are 1-based in list order. Catalogue items store the category name, not the
        // ID.
        categoryRows.add({i + 1, costCategories.at(i)});
    }
    categoryRows.finish();

    const QStringList tasks = {"Corte",   "Costura reta", "Overloque", "Acabamento", "Bordado",
                               "Estampa", "Botão",        "Etiqueta",  "Embalagem",  "Frete"};
    // itemValues, itemNames and itemCategories run in parallel by item index, which is the ID
    // minus one. This lets an attachment copy the catalogue row it points to.
    const int itemCount = context.count(200);
    QList<double> itemValues;
    QStringList itemNames;
    QStringList itemCategories;
    BulkInserter items(context, "CUSTOS_ALL", {"ID", "CATEGORIA", "NOME", "VALOR", "DATA", "ST"});
    for (int id = 1; id <= itemCount; ++id) {
        // About one item in fifty is a large amount from 1000 to 2500, which brings the thousands
        // dot of CostItemValue into play. The rest fall between 0.05 and 12.
        const double value =
            random.chance(0.02) ? random.amount(1000, 2500) : random.amount(0.05, 12);
        itemValues << value;
        // Task names repeat, but the ID keeps every name distinct, e.g. "Corte 17".
        itemNames << QStringLiteral("%1 %2").arg(random.pick(tasks)).arg(id);
        itemCategories << random.pick(costCategories);
        items.add({id, itemCategories.last(), itemNames.last(), CostItemValue(value),
                   context.dayOf(random.below(1000), 1000), 0});
    }
    items.finish();

    // Every product gets at least one item while there are enough; the rest
    // are spread at random, about five per product.
    const int products = context.count(10000);
    const int attachments = context.count(50000);
    // Index i holds the cost of product ID i + 1. The list is sized by count(10000), the same
    // count GenerateProducts uses.
    context.productCosts = QList<double>(products, 0.0);
    BulkInserter attached(context, "CUSTOS",
                          {"ID", "ID_CUSTO", "ID_PROD", "CATEGORIA", "NOME", "DATA", "ST"});
    for (int id = 1; id <= attachments; ++id) {
        // At scale 1, attachment IDs 1 to 10,000 map one to one onto products. IDs 10,001 to
        // 50,000 pick any product.
        const int product = id <= products ? id : random.between(1, products);
        const int item = random.below(itemCount);
        // Adds the value parsed back from its stored text rather than the raw double. The sum then
        // matches what NaiveRecomputeProductCosts gets by summing the VALOR text.
        context.productCosts[product - 1] += ParseMoney(CostItemValue(itemValues.at(item)));
        attached.add({id, item + 1, product, itemCategories.at(item), itemNames.at(item),
                      context.dayOf(random.below(1000), 1000), 0});
    }
    attached.finish();
}

// Writes the stock categories, the products, the colour rows of every odd product and the price
// tiers of every fifth product. Each product and each colour text is also kept in the context for
// the movement log. Reads context.productCosts, so GenerateCosts must have run first.
void GenerateProducts(GeneratorContext &context)
{
    BenchRandom &random = context.random;
    BulkInserter categoryRows(context, "CAT_ESTOQUE", {"ID", "CATEGORIA"});
    for (int i = 0; i < categories().size(); ++i) {
        categoryRows.add({i + 1, categories().at(i).name});
    }
    categoryRows.finish();

    const int count = context.count(10000);
    BulkInserter products(context, "ESTOQUE",
                          {"ID",
                           "REF",
                           "FORNECEDOR",
                           "CATEGORIA",
                           "FABRICANTE",
                           "ITEM",
                           "SETOR",
                           "RENDIMENTO",
                           "UN",
                           "QTD",
                           "T_KG",
                           "MINIMO",
                           "CUSTO",
                           "M_LUCRO",
                           "PRECO_VENDA",
                           "OBS",
                           "PRODUCAO_SEMANAL",
                           "GASTO_PECA",
                           "COD_BARRAS",
                           "ATUALIZADO"});
    BulkInserter colours(
        context, "COR",
        {"ID", "ID_PROD", "COD", "COR", "TAM", "QTD", "TRANSFER", "PESO", "SITUACAO", "STATUS"});
    int colourId = 0;
    for (int id = 1; id <= count; ++id) {
        // Every profile is equally likely, whatever its number of items.
        const CategoryProfile &profile = categories().at(random.below(int(categories().size())));
        GeneratedProduct product;
        product.id = id;
        // The reference joins the prefix to the ID padded to five digits, so shirt ID 42 becomes
        // "CAM-00042".
        product.ref = QStringLiteral("%1-%2").arg(profile.prefix).arg(id, 5, 10, QLatin1Char('0'));
        product.item = random.pick(profile.items);
        product.category = profile.name;
        // value() yields 0 when the cost list is shorter than the product count, which happens
        // when GenerateCosts has not run.
        const double cost = context.productCosts.value(id - 1);
        // Most costs are what the cost window last wrote; some are stale.
        const double storedCost =
            random.chance(0.9) ? cost : random.amount(profile.lowCost, profile.highCost);
        // Six times in ten the cost is stored as NumberText, otherwise in money form 2 such as "R$
        // 1234,50". Anything reading CUSTO must accept both.
        product.cost = random.chance(0.6) ? NumberText(storedCost) : MoneyForm(storedCost, 2);
        // The sale price ranges from 1.8 times the profile's low cost to 2.2 times its high cost.
        product.priceValue = random.amount(profile.lowCost * 1.8, profile.highCost * 2.2);
        product.price = random.chance(0.7) ? FormatMoney(product.priceValue)
                                           : MoneyForm(product.priceValue, 2);

        int quantity = random.between(0, 400);
        // Only products counted in kilos start with a weight; all others store zero.
        double weight = profile.unit == QLatin1String("KG") ? random.amount(0, 300) : 0;
        if (id % 2 == 1) {
            // Half the products keep their stock per colour and size: two
            // colours in five sizes, 50,000 colour rows at scale 1.
            product.firstColour = colourId + 1;
            product.colourCount = ColoursPerProduct;
            // Both are reset so that the product's quantity and weight become the sums of its
            // colour rows.
            quantity = 0;
            weight = 0;
            const QStringList pair = {random.pick(colourNames), random.pick(colourNames)};
            const bool elastic = profile.name == QLatin1String("Elástico");
            for (int c = 0; c < ColoursPerProduct; ++c) {
                const int pieces = random.between(0, 120);
                const double kilos = profile.unit == QLatin1String("KG") ? random.amount(0, 60)
                                                                         : random.amount(0, 3);
                // c / 5 takes the first colour for c from 0 to 4 and the second for 5 to 9, while
                // c % 5 walks from PP to GG. For example, c = 7 is the second colour in size M.
                const QString name = pair.at(c / int(sizes.size()));
                // Elastic rows use a length of 25, 50 or 100 as their size and a random code from
                // 0 to 40. Other rows use the product ID followed by the colour number as the
                // code, so product 7, colour 3 gives "73".
                const QString size = elastic
                                         ? QString::number(random.pick(QList<int>{25, 50, 100}))
                                         : sizes.at(c % sizes.size());
                const QString code = elastic ? QString::number(random.between(0, 40))
                                             : QStringLiteral("%1%2").arg(id).arg(c + 1);
                quantity += pieces;
                weight += kilos;
                // colourId counts every COR row written. After the increment it is this row's ID,
                // and colourTexts.at(ID - 1) holds its name and size cut to 20 characters.
                ++colourId;
                context.colourTexts << (name + QLatin1Char(' ') + size).left(20);
                colours.add(
                    {colourId, id, code, name, size, pieces, 0, NumberText(kilos), "estoque", 0});
            }
        }
        const QDate updated = context.dayOf(random.below(1000), 1000);
        products.add(
            {id,
             product.ref,
             random.pick(context.suppliers).left(30),
             profile.name,
             random.pick(makers),
             product.item,
             profile.sector,
             profile.name == QLatin1String("Tecido") ? QVariant(random.between(2, 9)) : QVariant(),
             profile.unit,
             quantity,
             NumberText(weight),
             random.chance(0.3) ? random.between(5, 50) : 0,
             product.cost,
             Margin(random),
             product.price,
             random.chance(0.1) ? QVariant(QStringLiteral("Conferir com o fornecedor"))
                                : QVariant(),
             random.chance(0.2) ? QVariant(NumberText(random.between(10, 400))) : QVariant(),
             random.chance(0.2) ? QVariant(NumberText(random.amount(0.05, 1.2))) : QVariant(),
             updated.toString(QStringLiteral("yyyyMMdd")) +
                 QStringLiteral("%1").arg(id % 240000, 6, 10, QLatin1Char('0')),
             updated});
        context.products << product;
    }
    products.finish();
    colours.finish();

    BulkInserter prices(context, "PRECOS_PROD", {"ID", "ID_PROD", "PRECO1", "PRECO2", "PRECO3"});
    int priceId = 0;
    // Runs after every product exists, using the list kept in the context. Each product whose ID
    // is a multiple of five gets one PRECOS_PROD row. Its three tiers are 95, 90 and 85 percent of
    // the price, in money forms 0, 1 and 2.
    for (const GeneratedProduct &product : std::as_const(context.products)) {
        if (product.id % 5 == 0) {
            prices.add({++priceId, product.id, MoneyForm(product.priceValue * 0.95, 0),
                        MoneyForm(product.priceValue * 0.9, 1),
                        MoneyForm(product.priceValue * 0.85, 2)});
        }
    }
    prices.finish();
}

namespace {

// The documents being built when the shop closed, after the entry's lines.
constexpr int PendingExitLines = 20;
constexpr int PendingOrderLines = 20;

// Running totals of one purchase order's log lines: their value in cents, the earliest and latest
// line day (both invalid until the first line arrives), and the line count.
struct OrderTotals
{
    qint64 cents = 0;
    QDate first;
    QDate last;
    int lines = 0;
};

// The purchase orders the log's "PEDIDO" lines belong to: every one of them
// received, and one more still open holding the pending order lines.
void GenerateOrders(GeneratorContext &context, const QList<OrderTotals> &orders)
{
    // The order at index i gets ID i + 1, and its supplier ID is the supplier's list position plus
    // one.
    BenchRandom &random = context.random;
    BulkInserter rows(context, "PEDIDO",
                      {"ID", "ID_FORNECEDOR", "FORNECEDOR", "PREVISAO", "PRAZO_PAG", "TOTAL",
                       "N_DOC", "CAIXA", "STATUS", "DATA", "DT_ENTREGA"});
    for (int index = 0; index < orders.size(); ++index) {
        const OrderTotals &order = orders.at(index);
        // Only the last entry is the open order. It gets STATUS 0 and no delivery day; every other
        // order gets STATUS 1 and its latest line's day.
        const bool open = index == orders.size() - 1;
        const int supplier = random.below(int(context.suppliers.size()));
        // An order is placed 3 to 20 days before its first line, and an order without lines falls
        // back to the last generated day. PREVISAO falls 10 to 30 days after the order is placed.
        const QDate ordered = order.first.isValid() ? order.first.addDays(-random.between(3, 20))
                                                    : GeneratedLandmarks::lastDay();
        rows.add({index + 1, supplier + 1, context.suppliers.at(supplier),
                  BrazilianDateText(ordered.addDays(random.between(10, 30))),
                  random.pick(QStringList{"30", "30/60", "30/60/90", "A vista"}),
                  FormatMoney(double(order.cents) / 100), random.between(1000, 99999),
                  random.pick(context.cashTypes), open ? 0 : 1, ordered,
                  open || !order.last.isValid() ? QVariant(QMetaType(QMetaType::QDate))
                                                : QVariant(order.last)});
    }
    rows.finish();
}

} // namespace

// Writes the movement log in date order, ending with the lines of the documents left pending.
// Along the way it sums each purchase order's lines, so the PEDIDO rows written afterward agree
// with the log.
void GenerateMovementLog(GeneratorContext &context)
{
    BenchRandom &random = context.random;
    constexpr int PendingLines =
        GeneratedLandmarks::PendingEntryLines + PendingExitLines + PendingOrderLines;
    // The log always has at least one line more than the pending block, so pendingFrom is 2 or
    // more and at least one ordinary line exists.
    const int count = std::max(context.count(1000000), PendingLines + 1);
    // The last PendingLines IDs, from pendingFrom to count, form the pending block. It holds the
    // entry's lines first, then 20 exit lines, then 20 order lines.
    const int pendingFrom = count - PendingLines + 1;
    // Received orders, then the open one.
    QList<OrderTotals> orders(context.count(5000) + 1);
    // openOrder equals the size, which is the 1-based ID of the last slot. Since count() is never
    // below 1, there is always at least one received order for launched lines to pick.
    const int openOrder = int(orders.size());
    BulkInserter log(context, "ACOMPANHAMENTO",
                     {"ID", "ID_OP", "REF", "ITEM", "TIPO", "TIPO_ENTRADA", "DATA", "QTD",
                      "ID_COR", "COR", "KG", "V_UNI", "V_TOTAL", "STATUS", "DT_FILTRO", "CONE",
                      "MT_CONE"});
    const int sales = context.count(200000);
    for (int id = 1; id <= count; ++id) {
        const GeneratedProduct &product = random.pick(context.products);
        // Days follow the line's position, so IDs rise together with the date.
        const QDate day = context.dayOf(id - 1, count);
        // Out of 100: 50 are sales, 15 entries, 10 exits, 5 orders, 15 production lines and 5
        // returns.
        const int roll = random.below(100);
        QString type = roll < 50   ? "VENDA"
                       : roll < 65 ? "ENTRADA"
                       : roll < 75 ? "SAIDA"
                       : roll < 80 ? "PEDIDO"
                       : roll < 95 ? "PRODUÇÃO"
                                   : "DEVOLUÇÃO";
        // Ordinary sales are written unlaunched with STATUS 0. Every other ordinary type is
        // launched with STATUS 1.
        bool launched = type != QLatin1String("VENDA");
        if (id >= pendingFrom) {
            // The entry, the exit and the order being built when the shop closed.
            const int pending = id - pendingFrom;
            type = pending < GeneratedLandmarks::PendingEntryLines ? QStringLiteral("ENTRADA")
                   : pending < GeneratedLandmarks::PendingEntryLines + PendingExitLines
                       ? QStringLiteral("SAIDA")
                       : QStringLiteral("PEDIDO");
            // Pending lines are unlaunched, so they get no entry type and no DT_FILTRO, and their
            // order lines go to the open order.
            launched = false;
        }
        QString entryType;
        if (launched && type == QLatin1String("ENTRADA")) {
            entryType = random.pick(QStringList{"Compras", "Consignação", "Alteração", "Outros"});
        } else if (launched && type == QLatin1String("SAIDA")) {
            entryType = random.pick(QStringList{"Venda", "Consignação", "Devolução", "Alteração"});
        } else if (launched && type == QLatin1String("PEDIDO")) {
            entryType = QStringLiteral("PEDIDO");
        }
        // Sales move 1 to 6 pieces; every other type moves 1 to 60.
        const int quantity = random.between(1, type == QLatin1String("VENDA") ? 6 : 60);
        QVariant colourId;
        QVariant colourText;
        // For products without colours, ID_COR and COR stay null.
        if (product.colourCount > 0) {
            const int colour = product.firstColour + random.below(product.colourCount);
            colourId = colour;
            // Production lines widen the space in the colour text, so "Preto M" becomes "Preto -
            // M".
            colourText = type == QLatin1String("PRODUÇÃO")
                             ? QString(context.colourTexts.at(colour - 1))
                                   .replace(QLatin1Char(' '), QStringLiteral(" - "))
                             : context.colourTexts.at(colour - 1);
        }
        // A sale's lines carry its day, as finishing a sale writes them.
        const bool sold = type == QLatin1String("VENDA");
        const bool sale =
            sold || type == QLatin1String("DEVOLUÇÃO") || type == QLatin1String("SAIDA");
        // Sales, returns and exits are valued at the stored sale price. Everything else uses the
        // stored cost text, in whichever form it was saved.
        const QString unit = sale ? product.price : product.cost;
        const bool elastic = product.category == QLatin1String("Elástico");
        QVariant operation;
        if (type == QLatin1String("PEDIDO")) {
            // Launched order lines pick a received order at random, while pending ones all go to
            // the open order.
            const int order = launched ? random.between(1, openOrder - 1) : openOrder;
            operation = order;
            OrderTotals &totals = orders[order - 1];
            // The value is kept in whole cents, so 3 pieces at 12,50 add 3750.
            totals.cents += qRound64(quantity * ParseMoney(unit) * 100);
            // first and last widen to take in this line's day. An invalid date means the order has
            // no line yet.
            totals.first = totals.first.isValid() ? std::min(totals.first, day) : day;
            totals.last = totals.last.isValid() ? std::max(totals.last, day) : day;
            ++totals.lines;
        } else if (type == QLatin1String("PRODUÇÃO")) {
            operation = random.between(1, 5000);
        } else if (type == QLatin1String("DEVOLUÇÃO")) {
            // Returns point at a sale ID no higher than the sales volume, count(200000).
            operation = random.between(1, sales);
        }
        // DT_FILTRO is set for launched lines and for sales. CONE and MT_CONE are filled only for
        // elastic, and KG only for fabric.
        log.add(
            {id, operation, product.ref.left(20), product.item, type,
             entryType.isEmpty() ? QVariant() : QVariant(entryType), BrazilianDateText(day),
             quantity, colourId, colourText,
             product.category == QLatin1String("Tecido")
                 ? QVariant(NumberText(random.amount(0.5, 40)))
                 : QVariant(),
             unit, NumberText(quantity * ParseMoney(unit)), launched ? 1 : 0,
             launched || sold ? QVariant(FilterDateText(day)) : QVariant(),
             elastic ? QVariant(NumberText(random.between(1, 20))) : QVariant(),
             elastic ? QVariant(NumberText(random.pick(QList<int>{25, 50, 100}))) : QVariant()});
    }
    log.finish();
    // Called only after the whole log is written, because only then are every order's totals and
    // dates complete.
    GenerateOrders(context, orders);
}
