/*
 * Defines the benchmark actions, each timing one user-visible operation in up to three forms: ours
 * (the program's code), naive (the same work as older, whole-dataset code does it) and sometimes a
 * floor (the minimum writes as one statement). Each form is a set of optional steps (prepare,
 * beforeRun, run, afterRun) that share one BenchContext. The run reports through rowsFetched,
 * rowsChanged, state or widget, and later steps and the destructor release what earlier steps
 * created. Actions whose server flag is set are variants run through a server. BenchActions lists
 * them all.
 */
#include "bench/benchactions.h"

#include "app/mainwindow.h"
#include "app/shareddatasets.h"
#include "bench/datagenerator.h"
#include "bench/naiveforms.h"
#include "cash/cashbook.h"
#include "cash/cashnames.h"
#include "cash/cashsources.h"
#include "data/datafolder.h"
#include "data/datasetops.h"
#include "data/dmconexao.h"
#include "data/loggeduser.h"
#include "data/money.h"
#include "data/sharedops.h"
#include "sales/saledata.h"
#include "stock/stocknames.h"
#include "stock/stockwindow.h"
#include "ui/dbgrid.h"
#include "ui/scripteddialogs.h"
#include "users/userdata.h"

#include <QCoreApplication>
#include <QTemporaryDir>

namespace {

// Used both as the filter text and inside FilteredLog's remark, so the two cannot drift apart.
const QString PendingEntries = QStringLiteral("tipo='ENTRADA' AND status=0");

// Start-up as the program does it: attach, declare every shared dataset and
// open those opened at creation. The naive form reads each of them whole.
void StartModule(BenchContext &context, bool naive)
{
    // Start-up gets a connection of its own, opened from the context's parameters, separate from
    // context.connection. The module is built on it, so ReleaseModule can tear both down between
    // runs.
    context.ownConnection = std::make_unique<Connection>();
    context.ownConnection->open(context.params);
    context.module = std::make_unique<DMconexao>(*context.ownConnection);
    DeclareAllSharedDatasets(*context.module);
    // Fetching on demand must be switched off before openAtCreation; otherwise the datasets would
    // already be open and reading on demand.
    if (naive) {
        for (ClientDataSet *dataset : context.module->all()) {
            dataset->setFetchOnDemand(false);
        }
    }
    context.module->openAtCreation();
}

// Released in dependency order: widget first, then the module its datasets live in, then the
// connection the module uses.
void ReleaseModule(BenchContext &context)
{
    context.widget.reset();
    context.module.reset();
    context.ownConnection.reset();
}

BenchForm StartupForm(bool naive)
{
    BenchForm form;
    // rowsFetched sums what every shared dataset fetched, so the naive form's whole reads show up
    // as a much larger count. Whole reads also explain why naive runs 3 times against ours' 7.
    form.run = [naive](BenchContext &context) {
        StartModule(context, naive);
        context.rowsFetched = 0;
        for (ClientDataSet *dataset : context.module->all()) {
            context.rowsFetched += dataset->fetchedCount();
        }
    };
    form.afterRun = ReleaseModule;
    form.runs = naive ? 3 : 7;
    return form;
}

BenchAction Startup(bool server)
{
    BenchAction action;
    action.key = server ? "startup-server" : "startup";
    action.title = "Opening the shared datasets at start-up";
    action.goal = "< 1 s";
    action.goalMs = 1000;
    action.server = server;
    action.remark = "Attaching the database and opening the shared datasets opened at "
                    "creation; login and the main window are not included.";
    action.ours = StartupForm(false);
    action.naive = StartupForm(true);
    return action;
}

// (ID, CUSTO) pairs written as updates in execute blocks as large as a
// statement may be (each update takes two of its 255 contexts), one transaction.
int WriteInBlocks(Connection &connection, const QVariantList &pairs)
{
    // 125 updates use 250 of the 255 contexts. Ten thousand products give 20,000 bound values and
    // 80 full blocks.
    constexpr int BlockSize = 125;
    // Builds numbered parameters and updates. For rows = 2 it gives "execute block (I0 integer =
    // ?, C0 varchar(15) = ?, I1 integer = ?, C1 varchar(15) = ?) as begin update ESTOQUE set CUSTO
    // = :C0 where ID = :I0; update … :C1 where ID = :I1; end".
    const auto blockSql = [](int rows) {
        QStringList parameters;
        QStringList body;
        for (int i = 0; i < rows; ++i) {
            parameters << QStringLiteral("I%1 integer = ?, C%1 varchar(15) = ?").arg(i);
            body << QStringLiteral("update ESTOQUE set CUSTO = :C%1 where ID = :I%1;").arg(i);
        }
        return QStringLiteral("execute block (%1) as begin %2 end")
            .arg(parameters.join(QStringLiteral(", ")), body.join(QLatin1Char(' ')));
    };
    // The pairs are a flat list of ID, cost, ID, cost…, so the row count is half its size.
    const int rows = int(pairs.size() / 2);
    RunAction(connection, [&] {
        SqlQuery block(connection);
        for (int start = 0; start < rows; start += BlockSize) {
            const int count = qMin(BlockSize, rows - start);
            // The statement is prepared again for each block because the last block can be
            // shorter. For example, 10,001 rows end with a one-row block.
            block.prepare(blockSql(count));
            for (int i = 0; i < 2 * count; ++i) {
                // Values are bound in the pair order the parameters were declared, starting at
                // pair start: I0 takes 2 × start, C0 takes 2 × start + 1, and so on.
                block.bindValue(i, pairs.at(2 * start + i));
            }
            block.exec();
        }
    });
    return rows;
}

BenchAction RecomputeCosts()
{
    BenchAction action;
    action.key = "recompute";
    action.title = "RecomputeProductCosts (every cost stale)";
    action.goal = "< 400 ms, 30x naive";
    action.goalMs = 400;
    action.minRatio = 30;
    action.remark = "Before each run every product's CUSTO is set to \"R$ 0,00\", so every "
                    "product is rewritten: the worst case. Floor: the 10,000 costs worked out "
                    "beforehand, written in execute blocks of 125 updates.";
    // Every form starts from the same stale costs, so each run rewrites all products.
    const auto stale = [](BenchContext &context) {
        ExecSql(context.connection, QStringLiteral("update ESTOQUE set CUSTO = ? where ID > 0"),
                {QStringLiteral("R$ 0,00")});
    };
    action.ours.beforeRun = stale;
    action.ours.run = [](BenchContext &context) {
        context.rowsChanged = RecomputeProductCosts(context.connection);
    };
    action.naive.beforeRun = stale;
    action.naive.run = [](BenchContext &context) {
        context.rowsChanged = NaiveRecomputeProductCosts(context.connection);
    };
    action.naive.runs = 3;
    action.maxFloorRatio = FloorRatioGoal;
    // The costs are worked out in beforeRun, so the floor run only writes. Cost items are summed
    // per product; a product with no items gets sums.value's default of 0.
    action.floor.beforeRun = [stale](BenchContext &context) {
        stale(context);
        QHash<int, double> sums;
        SqlQuery items(context.connection);
        items.exec(QStringLiteral("select c.ID_PROD, a.VALOR from CUSTOS c "
                                  "join CUSTOS_ALL a on a.ID = c.ID_CUSTO"));
        while (items.next()) {
            sums[items.value(0).toInt()] += ParseMoney(items.value(1).toString());
        }
        QVariantList costs;
        SqlQuery products(context.connection);
        products.exec(QStringLiteral("select ID from ESTOQUE where ID > 0"));
        while (products.next()) {
            costs << products.value(0) << NumberText(sums.value(products.value(0).toInt()));
        }
        context.state["costs"] = costs;
    };
    action.floor.run = [](BenchContext &context) {
        context.rowsChanged = WriteInBlocks(context.connection, context.state["costs"].toList());
    };
    action.floor.runs = 3;
    return action;
}

// The module as start-up leaves it, for actions that work on shared datasets.
void OpenModule(BenchContext &context, bool openAtCreation)
{
    // Built on context.connection, not an own connection, so it stays open across runs. Forms that
    // need the whole reads disable fetching on demand before opening it themselves.
    context.module = std::make_unique<DMconexao>(context.connection);
    DeclareAllSharedDatasets(*context.module);
    if (openAtCreation) {
        context.module->openAtCreation();
    }
}

// What a window needs around it: a settings folder of its own, scripted
// answers instead of message boxes, and a user of level 2 logged in.
struct WindowSetting
{
    // A temporary folder, removed when the WindowSetting is destroyed.
    QTemporaryDir folder;
    ScriptedDialogService dialogs;
};

void PrepareWindows(BenchContext &context)
{
    // Held by context.environment, so the folder and the scripted dialog service live as long as
    // the context.
    auto setting = std::make_shared<WindowSetting>();
    DataFolder::setPathForTests(setting->folder.path());
    context.environment = setting;
    OpenModule(context, true);
    SetLoggedUser(AddUser(context.connection, "bench", "1234", 2));
}

BenchAction StockWindow()
{
    BenchAction action;
    action.key = "stockwindow";
    action.title = "Stock control window: open, filter by category";
    action.goal = "< 100 ms";
    action.goalMs = 100;
    action.remark = "Ours: TfrmEstoquePrincipal created and shown, then the category "
                    "filter's ApplyFilter on CDSestoque, painted. The naive form is its data "
                    "work: RefreshAllDatasets reading every shared dataset whole, the first "
                    "product's colours, then CDSestoque reread and filtered to a category.";
    action.ours.prepare = PrepareWindows;
    // The filtered product count is reported through rowsFetched. The window is handed to the
    // context, so it is destroyed in afterRun rather than at the end of run.
    action.ours.run = [](BenchContext &context) {
        auto window = std::make_unique<TfrmEstoquePrincipal>();
        window->show();
        QCoreApplication::processEvents();
        ClientDataSet &products = context.module->dataset(StockProductsDataSet);
        ApplyFilter(products, "CATEGORIA='Tecido'");
        QCoreApplication::processEvents();
        window->grab();
        context.rowsFetched = products.fetchedCount();
        context.widget = std::move(window);
    };
    action.ours.afterRun = [](BenchContext &context) {
        context.widget.reset();
        QCoreApplication::processEvents();
    };
    // The shared datasets open with fetching on demand off, so each is read whole before the first
    // run.
    action.naive.prepare = [](BenchContext &context) {
        OpenModule(context, false);
        for (ClientDataSet *dataset : context.module->all()) {
            dataset->setFetchOnDemand(false);
        }
        context.module->openAtCreation();
    };
    action.naive.run = [](BenchContext &context) {
        RefreshAllDatasets(context.module->all());
        ClientDataSet &products = context.module->dataset(StockProductsDataSet);
        // The colours of the current product, which after the refresh is the first one, are
        // filtered by its ID_PROD before the products are filtered to a category.
        NaiveOpenFiltered(context.module->dataset(StockColoursDataSet),
                          QStringLiteral("ID_PROD='%1'").arg(products.value("ID").toInt()));
        context.rowsFetched = NaiveOpenFiltered(products, "CATEGORIA='Tecido'");
    };
    action.naive.runs = 2;
    return action;
}

// From the data module to a main window whose opening steps are done: what a
// person waits for after LOGIN (the login itself is a person typing).
BenchAction MainWindowOpen()
{
    BenchAction action;
    action.key = "mainwindow";
    action.title = "Start-up to a usable main window";
    action.goal = "< 1 s";
    action.goalMs = 1000;
    action.remark = "Ours: attach, the shared datasets opened at creation, then TfrmPrincipal "
                    "shown with its opening steps (every shared dataset refreshed, product "
                    "costs recomputed). Naive: the same data work as written, every shared "
                    "dataset read whole twice and the costs recomputed one product at a time.";
    // PrepareWindows needs the module only to log the user in. The module is then dropped so each
    // run starts it anew, and the user ID is kept in state to log in again after StartModule.
    action.ours.prepare = [](BenchContext &context) {
        PrepareWindows(context);
        context.state["user"] = LoggedUserId();
        context.module.reset();
    };
    action.ours.run = [](BenchContext &context) {
        StartModule(context, false);
        SetLoggedUser(context.state["user"].toInt());
        auto window = std::make_unique<TfrmPrincipal>();
        window->show();
        // Events are processed in 5 ms slices until the window reports its opening steps done; the
        // loop has no time limit.
        while (!window->hasOpened()) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        }
        window->grab();
        context.widget = std::move(window);
    };
    action.ours.afterRun = [](BenchContext &context) {
        ReleaseModule(context);
        QCoreApplication::processEvents();
    };
    action.ours.runs = 5;
    action.naive.run = [](BenchContext &context) {
        StartModule(context, true);
        RefreshAllDatasets(context.module->all());
        NaiveRecomputeProductCosts(*context.ownConnection);
    };
    action.naive.afterRun = ReleaseModule;
    action.naive.runs = 2;
    return action;
}

// Everything finishing a 20-line cash sale writes, in one statement: the
// sale row, each line's colour and product stock and its log line, the cash
// row and the commission.
QString SaleFloorBlock()
{
    // Thirteen parameters in the order FinishSale's floor run binds them. The IDs come from gen_id
    // on the sequences, so the block needs no NextId calls.
    return QStringLiteral(
        "execute block (SALE integer = ?, TOTAL varchar(20) = ?, CASH varchar(20) = ?, "
        "SELLER varchar(50) = ?, SELLER_ID integer = ?, COMMISSION varchar(20) = ?, "
        "COMMISSION_BILL varchar(20) = ?, TODAY date = ?, DAY_TEXT varchar(15) = ?, "
        "FILTER_DAY varchar(20) = ?, DUE date = ?, HISTORY varchar(70) = ?, "
        "BILL_ORIGIN varchar(100) = ?) as "
        "declare COLOUR integer; declare PRODUCT integer; declare PIECES integer; "
        "declare REF varchar(25); declare ITEM varchar(60); declare COLOUR_TEXT varchar(50); "
        "declare UNIT varchar(20); declare LINE_TOTAL varchar(20); "
        "begin "
        "update PONTOVENDA set TOTAL = :TOTAL, DESCONTO = '0', VENDEDOR = :SELLER, "
        "DT_FILTRO = :FILTER_DAY, ID_VEND = :SELLER_ID, STATUS = 1, COMISSAO1 = :COMMISSION, "
        "TIPO = 'Venda' where ID = :SALE; "
        "for select ID_COR, ID_PROD, cast(QUANT as integer), REF, ITEM, COR, VALOR_UNI, "
        "VALOR_TOTAL from LISTAVENDA where ID_COMPRA = :SALE "
        "into :COLOUR, :PRODUCT, :PIECES, :REF, :ITEM, :COLOUR_TEXT, :UNIT, :LINE_TOTAL do "
        "begin "
        "update COR set QTD = QTD - :PIECES where ID = :COLOUR; "
        "update ESTOQUE set QTD = QTD - :PIECES, ATUALIZADO = :TODAY where ID = :PRODUCT; "
        "insert into ACOMPANHAMENTO (ID, REF, ITEM, TIPO, DATA, QTD, ID_COR, COR, V_UNI, "
        "V_TOTAL, STATUS, DT_FILTRO) values (gen_id(GEN_ACOMPANHAMENTO_ID, 1), :REF, :ITEM, "
        "'VENDA', :DAY_TEXT, :PIECES, :COLOUR, :COLOUR_TEXT, :UNIT, :LINE_TOTAL, 0, "
        ":FILTER_DAY); "
        "end "
        "insert into CAIXA (ID, ID_OP, ORIGEM, HISTORICO, VALOR, CAIXA, TIPO, DATA) values "
        "(gen_id(GEN_CAIXA_ID, 1), :SALE, 'VENDAS', :HISTORY, :CASH, 'Loja', 'CREDITO', "
        ":TODAY); "
        "insert into CONTASAPAGAR (ID, ID_RESP, TIPO, DESPESA, NOME, ORIGEM, DT_ENTRADA, VALOR, "
        "QTD_PARCELA, PARCELA_N, VENC, CAIXA, STATUS) values (gen_id(GEN_CONTASAPAGAR_ID, 1), "
        ":SELLER_ID, 'COMICAO', 'VENDA', :SELLER, :BILL_ORIGIN, :TODAY, :COMMISSION_BILL, 1, "
        "'1', :DUE, 'Loja', 0); "
        "end");
}

BenchAction FinishSale(bool server)
{
    BenchAction action;
    action.key = server ? "sale20-server" : "sale20";
    action.title = "Finishing a 20-line sale";
    action.goal = server ? "< 50 ms" : "< 20 ms";
    action.goalMs = server ? 50 : 20;
    action.server = server;
    action.remark = "A quick sale paid in cash: cash row, commission, stock out and log "
                    "lines. Ours is what \"FINALIZAR COMPRA\" runs: the read its questions "
                    "need (total, stock, the seller's commission), then saving and finishing in "
                    "one transaction. Floor: one execute block writing the sale row, each "
                    "line's colour, product and log line, the cash row and the commission.";
    // A fresh 20-line open sale is prepared before every run of each form, outside the run.
    const auto openSale = [](BenchContext &context) {
        context.state["sale"] = PrepareOpenSale(context.connection, 20);
    };
    action.ours.beforeRun = openSale;
    action.ours.run = [](BenchContext &context) {
        // "FINALIZAR COMPRA" once the counter has accepted every proposal.
        Connection &db = context.connection;
        const int sale = context.state["sale"].toInt();
        FinishSaleOptions options;
        options.paymentForm = CashPaymentForm;
        options.save = SaveSaleInput{"0", BrazilianDateText(QDate::currentDate()), QString(), 1};
        const SaleFinishPreview preview = PreviewFinishSale(db, sale, *options.save, 1);
        // A shortage or a missing seller makes the run fail with an error, rather than timing a
        // finish that would have stopped at a question.
        if (preview.shortage || !preview.seller) {
            throw DbError("Estoque insuficiente");
        }
        options.save->seller = preview.seller->name;
        options.commissionRate = preview.seller->commission;
        ::FinishSale(db, sale, options);
    };
    action.naive.beforeRun = openSale;
    action.naive.run = [](BenchContext &context) {
        NaiveFinishSale(context.connection, context.state["sale"].toInt());
    };
    action.maxFloorRatio = FloorRatioGoal;
    // The total, the seller of ID 1 and the commission are read in beforeRun, so the floor's timed
    // run does nothing but the single block.
    action.floor.beforeRun = [openSale](BenchContext &context) {
        openSale(context);
        Connection &db = context.connection;
        const int sale = context.state["sale"].toInt();
        double sum = 0;
        for (const SaleLine &line : ReadSaleLines(db, sale)) {
            sum += ParseMoney(line.total);
        }
        const std::optional<SaleSeller> seller = FindSaleSeller(db, 1);
        context.state["total"] = sum;
        context.state["seller"] = seller->name;
        context.state["commission"] = SaleCommission(sum, seller->commission);
    };
    action.floor.prepare = [](BenchContext &context) {
        // The other forms took IDs without the sequences; NextId brings them in step.
        for (const char *table : {"ACOMPANHAMENTO", "CAIXA", "CONTASAPAGAR"}) {
            NextId(context.connection, table);
        }
    };
    action.floor.run = [](BenchContext &context) {
        const int sale = context.state["sale"].toInt();
        const double total = context.state["total"].toDouble();
        const QDate today = QDate::currentDate();
        // Values are bound in SaleFloorBlock's parameter order. COMMISSION is the plain number,
        // COMMISSION_BILL the formatted money, and the due date is 15 days from today.
        ExecSql(context.connection, SaleFloorBlock(),
                {sale, DiscountedTotalText(total, "0"), NumberText(total), context.state["seller"],
                 1, NumberText(context.state["commission"].toDouble()),
                 FormatMoney(context.state["commission"].toDouble()), today,
                 BrazilianDateText(today), FilterDateText(today), today.addDays(15),
                 SaleHistory(sale), CommissionOrigin(sale)});
    };
    return action;
}

BenchAction PostCashRow(bool server)
{
    BenchAction action;
    action.key = server ? "cashpost-server" : "cashpost";
    action.title = "Posting a cash row";
    action.goal = "-";
    action.server = server;
    action.remark = "A direct credit. Ours: PostToCashBook with the shared datasets open "
                    "and no window showing CDScaixa (it is reread at its next use). Naive: "
                    "insert through CDScaixa holding the whole cash book, NextId by the written "
                    "statement, apply. Floor: the insert alone, its ID from the sequence.";
    action.ours.prepare = [](BenchContext &context) { OpenModule(context, true); };
    // The returned ID is kept in state so the run has an observable result.
    action.ours.run = [](BenchContext &context) {
        CashPosting posting;
        posting.direction = CashDirection::In;
        posting.amount = CashAmount::formatted(50);
        posting.cashType = "Loja";
        posting.type = "CREDITO";
        posting.origin = "Credito Direto";
        posting.history = "Reforço de troco";
        context.state["id"] = PostToCashBook(context.connection, posting);
    };
    action.naive.prepare = [](BenchContext &context) {
        OpenModule(context, false);
        context.dataset = &context.module->dataset(CashBookDataSet);
        // The whole cash book is read once in prepare; each naive run appends to that fully loaded
        // dataset.
        context.dataset->setFetchOnDemand(false);
        context.dataset->open();
    };
    action.naive.run = [](BenchContext &context) {
        ClientDataSet &cash = *context.dataset;
        cash.append();
        cash.setValue("ID", NaiveNextId(context.connection, "CAIXA", false));
        cash.setValue("CAIXA", "Loja");
        cash.setValue("TIPO", "CREDITO");
        cash.setValue("ORIGEM", "Credito Direto");
        cash.setValue("HISTORICO", "Reforço de troco");
        cash.setValue("DATA", QDate::currentDate());
        cash.setValue("VALOR", FormatMoney(50));
        cash.post();
        // A refused update becomes an exception, so a failed naive insert cannot pass as a fast
        // run.
        cash.applyUpdates(ClientDataSet::ErrorsTolerated).throwIfRefused();
    };
    action.maxFloorRatio = FloorRatioGoal;
    // One commit each: many runs, so the disk's moods even out.
    action.ours.runs = action.floor.runs = 25;
    // Brings GEN_CAIXA_ID in step before the floor's inserts take their IDs from it.
    action.floor.prepare = [](BenchContext &context) { NextId(context.connection, "CAIXA"); };
    action.floor.run = [](BenchContext &context) {
        ExecSql(context.connection,
                QStringLiteral("insert into CAIXA (ID, ORIGEM, HISTORICO, VALOR, CAIXA, TIPO, "
                               "DATA) values (gen_id(GEN_CAIXA_ID, 1), ?, ?, ?, ?, ?, ?)"),
                {"Credito Direto", "Reforço de troco", FormatMoney(50), "Loja", "CREDITO",
                 QDate::currentDate()});
    };
    return action;
}

BenchAction CashDaySum(bool server)
{
    BenchAction action;
    action.key = server ? "cashday-server" : "cashday";
    action.title = "Summing the cash book of one day";
    action.goal = "< 100 ms";
    action.goalMs = 100;
    action.server = server;
    action.remark = "ApplyFilter on CDScaixa with one day's DATA, then SumMoneyColumn of "
                    "VALOR. The naive ApplyFilter rereads the whole cash book.";
    // The day comes from the generated data's busy day. The filter is built once and copied into
    // both run lambdas, so both forms sum the same day.
    const QString filter =
        QStringLiteral("DATA='%1'").arg(BrazilianDateText(GeneratedLandmarks::busyDay()));
    action.ours.prepare = [](BenchContext &context) {
        OpenModule(context, true);
        context.dataset = &context.module->dataset(CashBookDataSet);
    };
    // rowsFetched shows how many cash rows the filter made the dataset fetch; the naive form
    // instead reports what NaiveOpenFiltered returns.
    action.ours.run = [filter](BenchContext &context) {
        ApplyFilter(*context.dataset, filter);
        context.state["sum"] = SumMoneyColumn(*context.dataset, "VALOR");
        context.rowsFetched = context.dataset->fetchedCount();
    };
    action.naive.prepare = [](BenchContext &context) {
        OpenModule(context, false);
        context.dataset = &context.module->dataset(CashBookDataSet);
        context.dataset->setFetchOnDemand(false);
        context.dataset->open();
    };
    action.naive.run = [filter](BenchContext &context) {
        context.rowsFetched = NaiveOpenFiltered(*context.dataset, filter);
        context.state["sum"] = SumMoneyColumn(*context.dataset, "VALOR");
    };
    action.naive.runs = 5;
    return action;
}

BenchAction NextIdLargest(bool server)
{
    BenchAction action;
    action.key = server ? "nextid-server" : "nextid";
    action.title = "NextId on the largest table (ACOMPANHAMENTO)";
    action.goal = "< 2 ms";
    action.goalMs = 2;
    action.server = server;
    action.remark = "Naive: the written statement as a database with only the ascending "
                    "primary key runs it (PLAN SORT NATURAL: a scan and a sort).";
    action.ours.run = [](BenchContext &context) {
        context.state["id"] = NextId(context.connection, "ACOMPANHAMENTO");
    };
    action.ours.runs = 25;
    action.naive.run = [](BenchContext &context) {
        context.state["id"] = NaiveNextId(context.connection, "ACOMPANHAMENTO", true);
    };
    action.naive.runs = 5;
    return action;
}

// NextId as an insert uses it: inside the user action's transaction, so the
// sequence step shares the action's commit instead of making its own.
BenchAction NextIdInAction()
{
    // Everything from NextIdLargest(false) is kept, goals and run counts included; only the key,
    // the texts and the per-run transaction scope change.
    BenchAction action = NextIdLargest(false);
    action.key = "nextid-action";
    action.title = "NextId on ACOMPANHAMENTO inside a user action";
    action.remark = "The same, with a transaction scope open around it (rolled back after "
                    "each run, not timed): what NextId costs without a commit of its own.";
    for (BenchForm *form : {&action.ours, &action.naive}) {
        // The scope is created before and reset after each run, so each NextId call runs inside an
        // open transaction.
        form->beforeRun = [](BenchContext &context) {
            context.scope = std::make_unique<TransactionScope>(context.connection);
        };
        form->afterRun = [](BenchContext &context) { context.scope.reset(); };
    }
    return action;
}

// The shared log dataset, closed and unfiltered before every run.
BenchForm LogForm(bool naive)
{
    BenchForm form;
    // The only difference between the forms is fetching on demand, switched off for naive so
    // opening reads the whole log.
    form.prepare = [naive](BenchContext &context) {
        OpenModule(context, false);
        context.dataset = &context.module->dataset(StockFollowUpDataSet);
        context.dataset->setFetchOnDemand(!naive);
    };
    // Each run starts from a closed, unfiltered dataset, so no run reuses rows fetched by the one
    // before.
    form.beforeRun = [](BenchContext &context) {
        context.dataset->close();
        context.dataset->setFiltered(false);
    };
    form.runs = naive ? 3 : 9;
    return form;
}

BenchAction FilteredLog()
{
    BenchAction action;
    action.key = "filter20";
    action.title = "CDSacompanhamento (the movement log) filtered to its 20 pending entries";
    action.goal = "20 rows read, < 100 ms";
    action.goalMs = 100;
    // At most twice the generated pending-entry lines may be read by the engine, so a filter that
    // scans the log fails even if it is fast.
    action.maxEngineReads = 2 * GeneratedLandmarks::PendingEntryLines;
    action.remark = "ApplyFilter with " + PendingEntries +
                    ". Rows: rows the dataset "
                    "fetched; reads: records the engine read for it.";
    action.ours = LogForm(false);
    action.ours.run = [](BenchContext &context) {
        ApplyFilter(*context.dataset, PendingEntries);
        // recordCount after the filter is the number of rows that pass it, which the goal expects
        // to be 20.
        context.rowsFetched = context.dataset->recordCount();
    };
    action.naive = LogForm(true);
    action.naive.run = [](BenchContext &context) {
        context.rowsFetched = NaiveOpenFiltered(*context.dataset, PendingEntries);
    };
    return action;
}

BenchAction FirstGridScreen()
{
    BenchAction action;
    action.key = "grid";
    action.title = "First screen of an unfiltered grid on the movement log";
    action.goal = "< 50 ms, < 50 MB more";
    action.goalMs = 50;
    action.maxGrowthMb = 50;
    action.remark = "A DBGrid of 1024x640 on CDSacompanhamento, shown and painted "
                    "(offscreen); memory: what the process grew by during the run.";
    // Both forms share this run and afterRun; only the LogForm setting differs.
    for (const bool naive : {false, true}) {
        BenchForm form = LogForm(naive);
        form.run = [](BenchContext &context) {
            context.dataset->open();
            auto grid = std::make_unique<DBGrid>();
            grid->setDataSet(context.dataset);
            grid->resize(1024, 640);
            grid->show();
            QCoreApplication::processEvents();
            // grab renders the grid at once, so the painting is inside the measured run.
            grid->grab();
            context.rowsFetched = context.dataset->fetchedCount();
            context.widget = std::move(grid);
        };
        // The grid is destroyed after each run, before the next run closes the dataset.
        form.afterRun = [](BenchContext &context) { context.widget.reset(); };
        (naive ? action.naive : action.ours) = form;
    }
    return action;
}

} // namespace

// Only a reference to the database connection is kept, so that connection must outlive the
// context.
BenchContext::BenchContext(Connection &database, const ConnectionParams &connectionParams,
                           bool throughServer)
    : connection(database), params(connectionParams), server(throughServer)
{
}

// Teardown runs in a fixed order: the widget first, since it may still use datasets, then the
// transaction scope, then the module and finally the connection the module was built on.
BenchContext::~BenchContext()
{
    widget.reset();
    scope.reset();
    module.reset();
    ownConnection.reset();
}

// Fifteen actions, with the four server variants last; Startup is listed only in its embedded
// form.
QList<BenchAction> BenchActions()
{
    return {Startup(false),    MainWindowOpen(),   RecomputeCosts(),   StockWindow(),
            FinishSale(false), PostCashRow(false), CashDaySum(false),  NextIdLargest(false),
            NextIdInAction(),  FilteredLog(),      FirstGridScreen(),  FinishSale(true),
            PostCashRow(true), CashDaySum(true),   NextIdLargest(true)};
}
