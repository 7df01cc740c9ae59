// Client datasets against real databases: filters in memory and through SQL,
// applying in both key modes and both error modes, hooks, aggregates, files.
#include "data/clientdataset.h"
#include "data/clientdatasetsql.h"
#include "tests/data/filtercases.h"
#include "tests/support/testdatabase.h"

#include <QtTest>

// Runs its slots in declaration order, with initTestCase once before all of them. Each slot ending
// in _data fills a table whose rows run the slot of the same name once each. State carries from
// one slot to the next: seedVendors and seedLateRows reset their tables on every call, while
// seedOrdered builds ORDEM only once.
class TestClientDataSet : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void filterSelectsTheSameRowsThroughSqlAndInMemory_data();
    void filterSelectsTheSameRowsThroughSqlAndInMemory();
    void filterIsSentToTheDatabase_data();
    void filterIsSentToTheDatabase();
    void filteredSortDoesNotWalkTheOrderIndex_data();
    void filteredSortDoesNotWalkTheOrderIndex();
    void reopenKeepsFilterAndRunsTheQueryAgain();
    void invalidFilterIsRefusedAndLeavesRows();
    void editedRowLeavesTheFilteredView();
    void applyInsertEditDelete();
    void rowChangedElsewhere_data();
    void rowChangedElsewhere();
    void errorModes_data();
    void errorModes();
    void applyInsideAFailedActionKeepsTheLog();
    void hookFailureRollsTheApplyBack();
    void textIsCutToItsColumnAndBadNumbersRefused();
    void aggregatesAndJoinColumnNames();
    void fetchOnDemandReadsOnlyWhatIsReached();
    void refreshAtKeepsTheRowWhereRefreshAndLocateWould_data();
    void refreshAtKeepsTheRowWhereRefreshAndLocateWould();
    void rowsAboveAreReadWhenReached();
    void refreshWhenUsedShowsRowsWrittenElsewhere_data();
    void refreshWhenUsedShowsRowsWrittenElsewhere();
    void refreshWhenUsedRereadsAtOnceForWhatIsWatching();
    void scratchTableSurvivesSaveAndLoad();

private:
    // Connection used by every dataset under test and by the checks that read the database
    // afterwards.
    Connection m_db;
    // Second connection to the same file, opened in initTestCase. Its writes stand for another
    // workstation changing rows the dataset has already read or has not reached yet.
    Connection m_other;
    // Path of the fresh database copy that both connections open.
    QString m_path;
    // Reads one value through m_db and converts it with toInt. It is also used to read an integer
    // column, as in the checks for N = -5 and N = 31. A null result would come back as 0.
    int countWhere(const QString &sql, const QVariantList &values = {})
    {
        return SelectValue(m_db, sql, values).toInt();
    }
    // Deletes every VENDEDOR row and inserts IDs 1 to 3, so each apply test starts from the same
    // three sellers.
    void seedVendors();
    // Makes sure TARDIO exists, then leaves it with the single row (1, 10).
    void seedLateRows();
    // Creates and fills ORDEM only when the table is missing. Later calls leave the table as
    // earlier tests left it.
    void seedOrdered();
};

// Builds the FILTRO_TESTE fixture once for every slot that filters it. The column list and the
// rows come from the shared filter fixture, so the SQL and in-memory filter checks run against the
// same data.
void TestClientDataSet::initTestCase()
{
    m_path = TestDatabase::freshCopy("cds");
    DB_CHECK(m_db.open(TestDatabase::embeddedParams(m_path)));
    DB_CHECK(m_other.open(TestDatabase::embeddedParams(m_path)));
    QStringList columns;
    for (const FilterFixtureColumn &column : FilterFixtureColumns()) {
        // Each column becomes "NAME TYPE", and these are joined with commas inside the create
        // statement.
        columns << column.name + " " + column.sqlType;
    }
    DB_CHECK(ExecSql(
        m_db, QString("create table %1 (%2)").arg(FilterFixtureTable(), columns.join(", "))));
    for (const QVariantMap &row : FilterFixtureRows()) {
        QStringList names;
        QStringList marks;
        QVariantList values;
        // The names, the "?" marks and the bound values are filled in the same pass over the map.
        // Their positions therefore always line up in the insert.
        for (auto it = row.begin(); it != row.end(); ++it) {
            names << it.key();
            marks << "?";
            values << it.value();
        }
        DB_CHECK(ExecSql(m_db,
                         QString("insert into %1 (%2) values (%3)")
                             .arg(FilterFixtureTable(), names.join(","), marks.join(",")),
                         values));
    }
}

// One row per shared FilterCase, named after the case. Each row holds the filter text and the IDs
// it must select, in ID order.
void TestClientDataSet::filterSelectsTheSameRowsThroughSqlAndInMemory_data()
{
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QList<int>>("ids");
    for (const FilterCase &filterCase : FilterCases()) {
        QTest::newRow(qPrintable(filterCase.name)) << filterCase.filter << filterCase.ids;
    }
}

// Runs each filter twice and expects the same IDs both times. The two runs differ only in when the
// filter is set: before open, so the select carries it, or after open, so the fetched rows are
// filtered.
void TestClientDataSet::filterSelectsTheSameRowsThroughSqlAndInMemory()
{
    QFETCH(QString, filter);
    QFETCH(QList<int>, ids);
    // Through SQL: the dataset sends the filter with its select.
    ClientDataSet dataset(&m_db);
    dataset.setCommandText("select * from FILTRO_TESTE order by ID");
    // The filter and the flag are set before open, so opening is what applies them.
    DB_CHECK(dataset.setFilterText(filter));
    DB_CHECK(dataset.setFiltered(true));
    DB_CHECK(dataset.open());
    QList<int> found;
    for (dataset.first(); !dataset.eof(); dataset.next()) {
        found << dataset.value("ID").toInt();
    }
    QCOMPARE(found, ids);
    // In memory: the same rows already fetched, filtered afterwards.
    ClientDataSet memory(&m_db);
    memory.setCommandText("select * from FILTRO_TESTE order by ID");
    // Opened first, so every row is fetched before the filter below is set.
    DB_CHECK(memory.open());
    DB_CHECK(memory.setFilterText(filter));
    DB_CHECK(memory.setFiltered(true));
    found.clear();
    for (memory.first(); !memory.eof(); memory.next()) {
        found << memory.value("ID").toInt();
    }
    QCOMPARE(found, ids);
}

// Each expected text shows where AddConditionToSelect puts the condition. It goes before any order
// by, and is wrapped together with an existing where in parentheses. Example: "ID>0 or ID<-5"
// becomes "(ID>0 or ID<-5) and (X = ?)". Without the parentheses, "and" would bind to ID<-5 alone
// and every ID>0 row would still pass.
void TestClientDataSet::filterIsSentToTheDatabase_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QString>("expected");
    QTest::newRow("no where") << "select * from CAIXA"
                              << "select * from CAIXA where X = ?";
    QTest::newRow("where and order")
        << "select * from CAIXA where ID>0 or ID<-5 order by DATA desc"
        << "select * from CAIXA where (ID>0 or ID<-5) and (X = ?) "
           "order by DATA desc";
    QTest::newRow("order only") << "select * from ESTOQUE order by id ASC"
                                << "select * from ESTOQUE where X = ? order by id ASC";
    // The words 'order by' inside a quoted text must not be taken as the order clause. The
    // condition still goes before the real order by at the end.
    QTest::newRow("word inside a text") << "select * from T where N = 'order by' order by ID"
                                        << "select * from T where (N = 'order by') and (X = ?) "
                                           "order by ID";
    // For a join the expected result is an empty string, which the row name reads as the filter
    // staying in memory.
    QTest::newRow("join stays in memory")
        << "select * from CUSTOS inner join CUSTOS_ALL ON CUSTOS.ID_CUSTO=CUSTOS_ALL.ID"
        << "";
}

void TestClientDataSet::filterIsSentToTheDatabase()
{
    QFETCH(QString, sql);
    QFETCH(QString, expected);
    // Calls the text function directly, with no database involved.
    QCOMPARE(AddConditionToSelect(sql, "X = ?"), expected);
}

// Cases for SortWithoutNavigation. A known integer column gets "+ 0" and a known text column gets
// "|| ''". An unknown column or an expression stays as written, and ASC or DESC stays after the
// new expression.
void TestClientDataSet::filteredSortDoesNotWalkTheOrderIndex_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QString>("expected");
    QTest::newRow("integer") << "select * from T where (ID>0) and (X = ?) order by ID ASC"
                             << "select * from T where (ID>0) and (X = ?) order by ID + 0 ASC";
    QTest::newRow("text and two columns")
        << "select * from T where X = ? order by NOME desc, ID"
        << "select * from T where X = ? order by NOME || '' desc, ID + 0";
    QTest::newRow("unknown column left alone") << "select * from T where X = ? order by ZZ"
                                               << "select * from T where X = ? order by ZZ";
    QTest::newRow("expression left alone") << "select * from T where X = ? order by upper(NOME)"
                                           << "select * from T where X = ? order by upper(NOME)";
}

void TestClientDataSet::filteredSortDoesNotWalkTheOrderIndex()
{
    QFETCH(QString, sql);
    QFETCH(QString, expected);
    // Tells the rewrite a column's kind: true for text, false for a number, nullopt when it is
    // unknown. Only ID and NOME are known here, so ZZ gets nullopt and is left alone.
    const auto isText = [](const QString &name) -> std::optional<bool> {
        if (name == "ID") {
            return false;
        }
        if (name == "NOME") {
            return true;
        }
        return std::nullopt;
    };
    QCOMPARE(SortWithoutNavigation(sql, isText), expected);
}

// Checks that refresh runs the parameterised query again with the filter still set. The other
// connection turns row 2 to STATUS 0, which raises the count from 4 to 5.
void TestClientDataSet::reopenKeepsFilterAndRunsTheQueryAgain()
{
    ClientDataSet dataset(&m_db);
    dataset.setCommandText("select * from FILTRO_TESTE where ID > :Pmin order by ID");
    dataset.setParam("Pmin", 0);
    DB_CHECK(dataset.setFilterText("STATUS=0"));
    DB_CHECK(dataset.setFiltered(true));
    DB_CHECK(dataset.open());
    QCOMPARE(dataset.recordCount(), 4); // rows 1, 4, 6 and 7
    DB_CHECK(ExecSql(m_other, "update FILTRO_TESTE set STATUS = 0 where ID = 2"));
    DB_CHECK(dataset.refresh());
    QCOMPARE(dataset.recordCount(), 5);
    QCOMPARE(dataset.filterText(), QString("STATUS=0"));
    // Puts row 2 back to STATUS 1, so FILTRO_TESTE holds its fixture values again for anything
    // that reads it later.
    DB_CHECK(ExecSql(m_other, "update FILTRO_TESTE set STATUS = 1 where ID = 2"));
}

// Checks that a filter which cannot be parsed is refused, and that the dataset stays unfiltered
// with all its rows.
void TestClientDataSet::invalidFilterIsRefusedAndLeavesRows()
{
    ClientDataSet dataset(&m_db);
    dataset.setCommandText("select * from FILTRO_TESTE order by ID");
    DB_CHECK(dataset.open());
    const int all = dataset.recordCount();
    // The unbalanced parenthesis is accepted here as plain text. The refusal is expected only when
    // filtering is switched on on the next line.
    dataset.setFilterText("STATUS = (1");
    QVERIFY_THROWS_EXCEPTION(DbError, dataset.setFiltered(true));
    QVERIFY(!dataset.isFiltered());
    QCOMPARE(dataset.recordCount(), all);
}

// Moves a row out of SETOR 'Vendas'. Once posted it no longer matches, so the view loses it while
// the change log holds it. cancelUpdates drops the change and the row matches again.
void TestClientDataSet::editedRowLeavesTheFilteredView()
{
    ClientDataSet dataset(&m_db);
    dataset.setCommandText("select * from FILTRO_TESTE order by ID");
    DB_CHECK(dataset.setFilterText("SETOR='Vendas'"));
    DB_CHECK(dataset.setFiltered(true));
    DB_CHECK(dataset.open());
    const int before = dataset.recordCount();
    DB_CHECK(dataset.setValue("SETOR", "Escritório"));
    DB_CHECK(dataset.post());
    QCOMPARE(dataset.recordCount(), before - 1);
    QCOMPARE(dataset.changeCount(), 1);
    dataset.cancelUpdates();
    QCOMPARE(dataset.recordCount(), before);
}

void TestClientDataSet::seedVendors()
{
    DB_CHECK(ExecSql(m_db, "delete from VENDEDOR"));
    for (int id = 1; id <= 3; ++id) {
        DB_CHECK(ExecSql(m_db, "insert into VENDEDOR (ID, NOME) values (?, ?)",
                         {id, QString("Vendedor %1").arg(id)}));
    }
}

// One insert, one edit and one delete are logged, then written in a single apply. The table name
// comes from the select text, since that is what tableName must report. The new name holds an
// apostrophe and accented letters, and must reach the table unchanged.
void TestClientDataSet::applyInsertEditDelete()
{
    seedVendors();
    ClientDataSet dataset(&m_db);
    dataset.setCommandText("select * from VENDEDOR where id>0 ORDER BY ID DESC");
    DB_CHECK(dataset.open());
    QCOMPARE(dataset.tableName(), QString("VENDEDOR"));
    DB_CHECK(dataset.append());
    DB_CHECK(dataset.setValue("ID", 4));
    DB_CHECK(dataset.setValue("NOME", "Zé d'Ávila"));
    DB_CHECK(dataset.post());
    QVERIFY(dataset.locate("ID", 2));
    DB_CHECK(dataset.setValue("NOME", "Maria"));
    DB_CHECK(dataset.post());
    QVERIFY(dataset.locate("ID", 1));
    DB_CHECK(dataset.deleteRecord());
    QCOMPARE(dataset.changeCount(), 3);
    // With no error allowed, success must also empty the change log, which the next check
    // confirms.
    const ApplyResult result = dataset.applyUpdates(ClientDataSet::NoErrorAllowed);
    QVERIFY2(result.ok(), qPrintable(result.firstError));
    QCOMPARE(dataset.changeCount(), 0);
    QCOMPARE(SelectValue(m_db, "select NOME from VENDEDOR where ID = 4").toString(),
             QString("Zé d'Ávila"));
    QCOMPARE(SelectValue(m_db, "select NOME from VENDEDOR where ID = 2").toString(),
             QString("Maria"));
    QCOMPARE(countWhere("select count(*) from VENDEDOR where ID = 1"), 0);
}

// The same stale edit is tried in both update modes. The bool says whether the apply must be
// refused.
void TestClientDataSet::rowChangedElsewhere_data()
{
    QTest::addColumn<bool>("refused");
    QTest::newRow("where key only overwrites") << false;
    QTest::newRow("where all refuses") << true;
}

// After the dataset reads row 2, the other connection renames it. In WhereKeyOnly mode the update
// finds the row by key and writes COMISSAO. In WhereAll mode NOME no longer holds the value read,
// so the apply is refused, COMISSAO stays null and the change stays in the log.
void TestClientDataSet::rowChangedElsewhere()
{
    QFETCH(bool, refused);
    const auto mode =
        refused ? ClientDataSet::UpdateMode::WhereAll : ClientDataSet::UpdateMode::WhereKeyOnly;
    seedVendors();
    ClientDataSet dataset(&m_db);
    dataset.setCommandText("select * from VENDEDOR where id>0 ORDER BY ID DESC");
    dataset.setUpdateMode(mode);
    DB_CHECK(dataset.open());
    QVERIFY(dataset.locate("ID", 2));
    // Another workstation renames the seller after we read it.
    DB_CHECK(ExecSql(m_other, "update VENDEDOR set NOME = 'Outro' where ID = 2"));
    DB_CHECK(dataset.setValue("COMISSAO", "5"));
    DB_CHECK(dataset.post());
    const ApplyResult result = dataset.applyUpdates(ClientDataSet::NoErrorAllowed);
    QCOMPARE(result.ok(), !refused);
    QCOMPARE(SelectValue(m_db, "select NOME from VENDEDOR where ID = 2").toString(),
             QString("Outro"));
    // seedVendors never sets COMISSAO, so a refused apply leaves it null, and null reads back as
    // an empty QString.
    QCOMPARE(SelectValue(m_db, "select COMISSAO from VENDEDOR where ID = 2").toString(),
             refused ? QString() : QString("5"));
    QCOMPARE(dataset.changeCount(), refused ? 1 : 0);
}

// The modes are stored as int because applyUpdates takes the number of errors allowed.
void TestClientDataSet::errorModes_data()
{
    QTest::addColumn<int>("maxErrors");
    QTest::addColumn<int>("rowsWritten");
    QTest::newRow("no error allowed writes nothing") << int(ClientDataSet::NoErrorAllowed) << 0;
    QTest::newRow("errors tolerated writes the rest") << int(ClientDataSet::ErrorsTolerated) << 2;
}

void TestClientDataSet::errorModes()
{
    QFETCH(int, maxErrors);
    QFETCH(int, rowsWritten);
    seedVendors();
    ClientDataSet dataset(&m_db);
    dataset.setCommandText("select * from VENDEDOR where id>0 ORDER BY ID DESC");
    DB_CHECK(dataset.open());
    // The three inserts are 10, 3 and 11, and seedVendors already made ID 3. With NoErrorAllowed,
    // one error writes nothing and all 3 changes stay in the log. With ErrorsTolerated, 10 and 11
    // are written and only the failed insert stays, so 3 - 2 = 1.
    const QList<int> ids = {10, 3, 11}; // 3 exists already: refused
    for (int id : ids) {
        DB_CHECK(dataset.append());
        DB_CHECK(dataset.setValue("ID", id));
        DB_CHECK(dataset.setValue("NOME", "Novo"));
        DB_CHECK(dataset.post());
    }
    const ApplyResult result = dataset.applyUpdates(maxErrors);
    QCOMPARE(result.errors, 1);
    QVERIFY(!result.firstError.isEmpty());
    QCOMPARE(countWhere("select count(*) from VENDEDOR where NOME = 'Novo'"), rowsWritten);
    QCOMPARE(dataset.changeCount(), 3 - rowsWritten);
}

// Runs an apply inside a RunAction whose later insert fails on a duplicate key. The apply's write
// is undone together with the action, as the count of 0 shows. The change stays in the log, so a
// later apply outside the action still writes it.
void TestClientDataSet::applyInsideAFailedActionKeepsTheLog()
{
    seedVendors();
    ClientDataSet dataset(&m_db);
    dataset.setCommandText("select * from VENDEDOR where id>0 ORDER BY ID DESC");
    DB_CHECK(dataset.open());
    // No locate comes first, so this edits whichever row is current right after open.
    DB_CHECK(dataset.setValue("NOME", "Alterado"));
    DB_CHECK(dataset.post());
    QVERIFY_THROWS_EXCEPTION(
        DbError, RunAction(m_db, [&] {
            dataset.applyUpdates(ClientDataSet::NoErrorAllowed).throwIfRefused();
            // ID 1 is still present from seedVendors, so this insert fails and the exception
            // leaves the action.
            ExecSql(m_db, "insert into VENDEDOR (ID) values (1)"); // fails: key exists
        }));
    QCOMPARE(countWhere("select count(*) from VENDEDOR where NOME = 'Alterado'"), 0);
    QCOMPARE(dataset.changeCount(), 1);
    QVERIFY(dataset.applyUpdates(ClientDataSet::NoErrorAllowed).ok());
    QCOMPARE(countWhere("select count(*) from VENDEDOR where NOME = 'Alterado'"), 1);
}

// The afterApplyUpdates hook runs after the rows are written but before the apply finishes. Its
// exception makes the apply fail, with the hook's message as firstError, and the written row is
// gone afterwards. afterPost runs once for the one post.
void TestClientDataSet::hookFailureRollsTheApplyBack()
{
    seedVendors();
    ClientDataSet dataset(&m_db);
    dataset.setCommandText("select * from VENDEDOR where id>0 ORDER BY ID DESC");
    int posts = 0;
    dataset.afterPost = [&](ClientDataSet &) { ++posts; };
    dataset.afterApplyUpdates = [&](ClientDataSet &) {
        // The hook sees the rows just written, inside the same transaction.
        QCOMPARE(countWhere("select count(*) from VENDEDOR where NOME = 'Hook'"), 1);
        throw DbError("hook failed");
    };
    DB_CHECK(dataset.open());
    DB_CHECK(dataset.setValue("NOME", "Hook"));
    DB_CHECK(dataset.post());
    QCOMPARE(posts, 1);
    const ApplyResult result = dataset.applyUpdates(ClientDataSet::NoErrorAllowed);
    QVERIFY(!result.ok());
    QCOMPARE(result.firstError, QString("hook failed"));
    QCOMPARE(countWhere("select count(*) from VENDEDOR where NOME = 'Hook'"), 0);
}

// The length limit comes from the NOME field's size. A value 10 characters longer is cut to
// exactly that many characters. ç is one QString character, so the size is counted in characters.
// Text that is not a number is refused for the integer ID.
void TestClientDataSet::textIsCutToItsColumnAndBadNumbersRefused()
{
    seedVendors();
    ClientDataSet dataset(&m_db);
    dataset.setCommandText("select * from VENDEDOR where id>0 ORDER BY ID DESC");
    DB_CHECK(dataset.open());
    const int size = dataset.fields().at(dataset.fieldIndex("NOME")).size;
    QVERIFY(size > 0);
    DB_CHECK(dataset.setValue("NOME", QString(size + 10, QChar(u'ç'))));
    QCOMPARE(dataset.text("NOME").size(), size);
    QVERIFY_THROWS_EXCEPTION(DbError, dataset.setValue("ID", "abc"));
    // Drops the pending edit so nothing from this slot reaches the change log.
    DB_CHECK(dataset.cancel());
}

// Only the rows with ID_PROD 7 pass the filter, QTD 3 and 5, so the sum aggregate must be 3 + 5 =
// 8. The QTD 9 row of product 8 is left out.
void TestClientDataSet::aggregatesAndJoinColumnNames()
{
    DB_CHECK(ExecSql(m_db, "delete from COR"));
    DB_CHECK(ExecSql(m_db, "insert into COR (ID, ID_PROD, COR, QTD) values (1, 7, 'AZUL', 3)"));
    DB_CHECK(ExecSql(m_db, "insert into COR (ID, ID_PROD, COR, QTD) values (2, 7, 'ROSA', 5)"));
    DB_CHECK(ExecSql(m_db, "insert into COR (ID, ID_PROD, COR, QTD) values (3, 8, 'ROSA', 9)"));
    ClientDataSet colours(&m_db);
    colours.setCommandText("select * from COR");
    colours.addAggregate("SOMA_QTD", ClientDataSet::AggregateKind::Sum, "QTD");
    DB_CHECK(colours.setFilterText("ID_PROD='7'"));
    DB_CHECK(colours.setFiltered(true));
    DB_CHECK(colours.open());
    QCOMPARE(colours.aggregate("SOMA_QTD").toDouble(), 8.0);

    // Both joined tables have ID and NOME. The second column of each name must be reachable with
    // the suffix _1.
    ClientDataSet joined(&m_db);
    joined.setCommandText("select * from CUSTOS inner join CUSTOS_ALL ON "
                          "CUSTOS.ID_CUSTO=CUSTOS_ALL.ID");
    DB_CHECK(joined.open());
    QVERIFY(joined.hasField("ID"));
    QVERIFY(joined.hasField("ID_1"));
    QVERIFY(joined.hasField("NOME_1"));
}

// Writes 3000 rows and opens them in fetch-on-demand mode. After open only part is read. locate
// keeps reading forward until it reaches ID 2500. recordCount then needs the rest, after which no
// more rows can be fetched.
void TestClientDataSet::fetchOnDemandReadsOnlyWhatIsReached()
{
    DB_CHECK(ExecSql(m_db, "create table GRANDE (ID integer not null primary key, N integer)"));
    DB_CHECK(ExecSql(m_db, "execute block as declare i integer = 1; begin "
                           "while (i <= 3000) do begin insert into GRANDE values (:i, :i); "
                           "i = i + 1; end end"));
    ClientDataSet dataset(&m_db);
    dataset.setCommandText("select * from GRANDE order by ID");
    dataset.setFetchOnDemand(true);
    DB_CHECK(dataset.open());
    QVERIFY(dataset.fetchedCount() < 3000);
    QVERIFY(dataset.canFetchMore());
    QVERIFY(dataset.locate("ID", 2500));
    QCOMPARE(dataset.value("N").toInt(), 2500);
    QCOMPARE(dataset.recordCount(), 3000);
    QVERIFY(!dataset.canFetchMore());
}

// 1,510 rows whose IDs do not follow their insertion, five values shared by
// about 300 rows each, and some nulls.
void TestClientDataSet::seedOrdered()
{
    // ORDEM is created on the first call only. Later calls return at once, so changes made by one
    // test are seen by the next.
    if (SelectValue(m_db, "select 1 from RDB$RELATIONS where RDB$RELATION_NAME = 'ORDEM'")
            .isValid()) {
        return;
    }
    DB_CHECK(ExecSql(m_db, "create table ORDEM (ID integer not null primary key, "
                           "GRUPO varchar(10), N integer)"));
    // Row i gets ID i*37 mod 1511, GRUPO null when i is a multiple of 53 and 'g' plus i mod 5
    // otherwise, and N = i. Since 1511 is prime, the IDs 1 to 1510 never repeat. Example: i = 1
    // gives ID 37, and i = 41 gives 1517 mod 1511 = 6.
    DB_CHECK(ExecSql(m_db, "execute block as declare i integer = 1; begin "
                           "while (i <= 1510) do begin "
                           "insert into ORDEM values (mod(:i * 37, 1511), "
                           "iif(mod(:i, 53) = 0, null, 'g' || mod(:i, 5)), :i); "
                           "i = i + 1; end end"));
}

namespace {

// Every row as the dataset shows it, read from its start.
QStringList ShownRows(ClientDataSet &dataset)
{
    QStringList rows;
    const int count = dataset.recordCount();
    for (int row = 0; row < count; ++row) {
        rows << QStringLiteral("%1/%2/%3")
                    .arg(dataset.valueAt(row, 0).toString(), dataset.valueAt(row, 1).toString(),
                         dataset.valueAt(row, 2).toString());
    }
    return rows;
}

} // namespace

// The row stays current at the place a full read would give it, whatever
// the order, its ties and nulls, or the filter.
void TestClientDataSet::refreshAtKeepsTheRowWhereRefreshAndLocateWould_data()
{
    QTest::addColumn<QString>("order");
    QTest::addColumn<QString>("filter");
    // -1 stands for the last row of the full read. -2 stands for the last row whose GRUPO is null.
    QTest::addColumn<int>("place"); // of the row in a full read; -1 the last, -2 the last null
    QTest::addColumn<bool>("exactPlace");
    QTest::newRow("ties") << "GRUPO ASC, ID ASC"
                          << "" << 900 << true;
    QTest::newRow("ties descending") << "GRUPO DESC, ID ASC"
                                     << "" << 900 << true;
    QTest::newRow("key descending") << "GRUPO asc, ID desc"
                                    << "" << 1000 << true;
    QTest::newRow("the last row") << "GRUPO ASC, ID ASC"
                                  << "" << -1 << true;
    QTest::newRow("a null, nulls last") << "GRUPO DESC, ID ASC"
                                        << "" << -2 << true;
    QTest::newRow("a null, nulls asked last") << "GRUPO ASC NULLS LAST, ID ASC"
                                              << "" << -2 << true;
    QTest::newRow("nulls asked first") << "GRUPO DESC NULLS FIRST, ID"
                                       << "" << 1200 << true;
    QTest::newRow("filter") << "GRUPO ASC, ID ASC"
                            << "N > 200 and GRUPO <> 'g3'" << 800 << true;
    QTest::newRow("by the key alone") << "ID"
                                      << "" << 1300 << true;
    QTest::newRow("near the top") << "GRUPO ASC, ID ASC"
                                  << "" << 150 << true;
    // With GRUPO alone, rows sharing a group have no fixed order between them. Only the number of
    // rows is compared, not the row's place.
    QTest::newRow("key not last") << "GRUPO ASC"
                                  << "" << 900 << false;
}

// A full read in the wanted order gives the expected rows and the key at the chosen place. A
// fetch-on-demand dataset is opened in another order, given the new text, and moved with
// refreshAt. It must land on the key at the same place, and the last currentChanged signal must
// carry that place.
void TestClientDataSet::refreshAtKeepsTheRowWhereRefreshAndLocateWould()
{
    QFETCH(QString, order);
    QFETCH(QString, filter);
    QFETCH(int, place);
    QFETCH(bool, exactPlace);
    seedOrdered();
    const QString sql = "select * from ORDEM order by " + order;
    ClientDataSet full(&m_db);
    full.setCommandText(sql);
    full.setFilterText(filter);
    full.setFiltered(!filter.isEmpty());
    DB_CHECK(full.open());
    const QStringList expected = ShownRows(full);
    QVERIFY(expected.size() > 1000);
    if (place == -1) {
        place = int(expected.size()) - 1;
    } else if (place == -2) {
        place = int(expected.size()) - 1;
        while (!expected.at(place).section('/', 1, 1).isEmpty()) {
            --place;
        }
    }
    const QVariant key = full.valueAt(place, 0);

    ClientDataSet dataset(&m_db);
    dataset.setFetchOnDemand(true);
    dataset.setCommandText("select * from ORDEM order by N");
    dataset.setFilterText(filter);
    dataset.setFiltered(!filter.isEmpty());
    DB_CHECK(dataset.open());
    // Spying only after open counts just the moves caused by refreshAt.
    QSignalSpy moved(&dataset, &ClientDataSet::currentChanged);
    // The text is changed without reopening, so refreshAt is what runs the new order.
    dataset.setCommandText(sql);
    bool found = false;
    DB_CHECK(found = dataset.refreshAt(key));
    QVERIFY(found);
    QCOMPARE(dataset.value("ID"), key);
    QCOMPARE(moved.last().at(0).toInt(), dataset.recNo());
    if (exactPlace) {
        QCOMPARE(dataset.recNo(), place);
        QCOMPARE(dataset.value("N").toString(), expected.at(place).section('/', 2, 2));
    }
    QStringList shown;
    DB_CHECK(shown = ShownRows(dataset));
    if (exactPlace) {
        QCOMPARE(shown, expected);
    } else {
        QCOMPARE(shown.size(), expected.size());
    }
    QCOMPARE(dataset.value("ID"), key);

    // A row the filter hides is not found, as locate would not find it.
    if (!filter.isEmpty()) {
        // A row with N <= 200 is hidden by the N > 200 part of the filter. refreshAt must report
        // it missing and leave the dataset at row 0, showing the full read's first row.
        const QVariant hidden = SelectValue(m_db, "select first 1 ID from ORDEM where N <= 200");
        DB_CHECK(found = dataset.refreshAt(hidden));
        QVERIFY(!found);
        QCOMPARE(dataset.recNo(), 0);
        QCOMPARE(dataset.valueAt(0, 0).toString(), expected.first().section('/', 0, 0));
    }
}

// The rows above the current one are read once something reaches them:
// stepping back, the first row, a grid scrolled up. What was edited in the
// meantime is kept, and rows deleted elsewhere are not shown.
void TestClientDataSet::rowsAboveAreReadWhenReached()
{
    // Starts at place 1100 without reading what lies above it. Each of 150 steps back must land on
    // the full read's row at that place.
    seedOrdered();
    const QString sql = "select * from ORDEM order by GRUPO, ID";
    ClientDataSet full(&m_db);
    full.setCommandText(sql);
    DB_CHECK(full.open());
    const QStringList expected = ShownRows(full);
    const int place = 1100;
    const QVariant key = full.valueAt(place, 0);

    ClientDataSet dataset(&m_db);
    dataset.setFetchOnDemand(true);
    dataset.setCommandText(sql);
    DB_CHECK(QVERIFY(dataset.refreshAt(key)));
    for (int step = 1; step <= 150; ++step) {
        DB_CHECK(dataset.prior());
        QCOMPARE(dataset.recNo(), place - step);
        QCOMPARE(dataset.value("ID").toString(), expected.at(place - step).section('/', 0, 0));
    }

    // The edit to N = -5 is posted but not applied before the rows above are first read.
    DB_CHECK(QVERIFY(dataset.refreshAt(key)));
    DB_CHECK(dataset.setValue("N", -5));
    DB_CHECK(dataset.post());
    // Three rows above it go elsewhere before they are read here.
    QStringList deleted;
    // Rows at places 10, 11 and 500 of the full read lie above 1100. Deleting them elsewhere moves
    // the current row up to 1100 - 3 = 1097 once the top is read.
    for (int at : {10, 11, 500}) {
        deleted << expected.at(at);
        DB_CHECK(ExecSql(m_other, "delete from ORDEM where ID = ?",
                         {expected.at(at).section('/', 0, 0).toInt()}));
    }
    // Reading row 0 forces every row above the current one to be read.
    QCOMPARE(dataset.valueAt(0, 0).toString(), expected.first().section('/', 0, 0));
    QCOMPARE(dataset.recNo(), place - 3);
    QCOMPARE(dataset.value("ID"), key);
    QStringList now = expected;
    for (const QString &row : deleted) {
        now.removeOne(row);
    }
    // The edited row is at place - 3 in the reduced list. Its ID and GRUPO are kept and its N
    // becomes -5.
    now[place - 3] = now.at(place - 3).section('/', 0, 1) + "/-5";
    QCOMPARE(ShownRows(dataset), now);
    DB_CHECK(dataset.applyUpdates(ClientDataSet::NoErrorAllowed).throwIfRefused());
    QCOMPARE(countWhere("select N from ORDEM where ID = ?", {key}), -5);

    // Cancelling the log rebuilds the view from rows never read before.
    DB_CHECK(QVERIFY(dataset.refreshAt(key)));
    DB_CHECK(dataset.setValue("N", 7));
    DB_CHECK(dataset.post());
    dataset.cancelUpdates();
    QCOMPARE(dataset.recNo(), 0);
    QCOMPARE(ShownRows(dataset), now);
}

void TestClientDataSet::seedLateRows()
{
    if (!SelectValue(m_db, "select 1 from RDB$RELATIONS where RDB$RELATION_NAME = 'TARDIO'")
             .isValid()) {
        DB_CHECK(
            ExecSql(m_db, "create table TARDIO (ID integer not null primary key, N integer)"));
    }
    DB_CHECK(ExecSql(m_db, "delete from TARDIO"));
    DB_CHECK(ExecSql(m_db, "insert into TARDIO values (1, 10)"));
}

// Each way a window reads a dataset that went stale sees every row committed
// before that read, also those written after it went stale.
void TestClientDataSet::refreshWhenUsedShowsRowsWrittenElsewhere_data()
{
    QTest::addColumn<QString>("read");
    for (const char *read :
         {"recordCount", "fetchedCount", "isEmpty", "first", "last", "next", "moveTo", "locate",
          "value", "valueAt", "edit", "append", "deleteRecord"}) {
        QTest::newRow(read) << QString(read);
    }
}

// Row 2 is written before the dataset is marked stale, and row 3 after. The order is ID
// descending, so row 3 comes first. On three rows, last is place 2 and moveTo(2) reaches ID 1.
// Append goes to place 3, and deleting the current row removes ID 3 and leaves two.
void TestClientDataSet::refreshWhenUsedShowsRowsWrittenElsewhere()
{
    QFETCH(QString, read);
    seedLateRows();
    ClientDataSet dataset(&m_db);
    dataset.setCommandText("select * from TARDIO order by ID desc");
    dataset.setFetchOnDemand(true);
    DB_CHECK(dataset.open());
    DB_CHECK(ExecSql(m_other, "insert into TARDIO values (2, 20)"));
    DB_CHECK(dataset.refreshWhenUsed());
    DB_CHECK(ExecSql(m_other, "insert into TARDIO values (3, 30)"));

    // Newest first: whatever the read, row 3 is there.
    if (read == "recordCount") {
        QCOMPARE(dataset.recordCount(), 3);
    } else if (read == "fetchedCount") {
        QCOMPARE(dataset.fetchedCount(), 3);
    } else if (read == "isEmpty") {
        QVERIFY(!dataset.isEmpty());
        QCOMPARE(dataset.value(0, "ID").toInt(), 3);
    } else if (read == "first") {
        DB_CHECK(dataset.first());
        QCOMPARE(dataset.value("N").toInt(), 30);
    } else if (read == "last") {
        DB_CHECK(dataset.last());
        QCOMPARE(dataset.recNo(), 2);
    } else if (read == "next") {
        DB_CHECK(dataset.next());
        QCOMPARE(dataset.value("ID").toInt(), 2);
    } else if (read == "moveTo") {
        QVERIFY(dataset.moveTo(2));
        QCOMPARE(dataset.value("ID").toInt(), 1);
    } else if (read == "locate") {
        QVERIFY(dataset.locate("ID", 3));
    } else if (read == "value") {
        QCOMPARE(dataset.value("ID").toInt(), 3);
    } else if (read == "valueAt") {
        QCOMPARE(dataset.valueAt(0, dataset.fieldIndex("N")).toInt(), 30);
    } else if (read == "edit") {
        DB_CHECK(dataset.edit());
        DB_CHECK(dataset.setValue("N", 31));
        DB_CHECK(dataset.post());
        QVERIFY(dataset.applyUpdates(ClientDataSet::NoErrorAllowed).ok());
        QCOMPARE(countWhere("select N from TARDIO where ID = 3"), 31);
    } else if (read == "append") {
        DB_CHECK(dataset.append());
        QCOMPARE(dataset.recNo(), 3);
    } else if (read == "deleteRecord") {
        DB_CHECK(dataset.deleteRecord());
        QVERIFY(dataset.applyUpdates(ClientDataSet::NoErrorAllowed).ok());
        QCOMPARE(countWhere("select count(*) from TARDIO where ID = 3"), 0);
        QCOMPARE(countWhere("select count(*) from TARDIO"), 2);
    }
}

// A grid or control connected to the dataset is told at once, with the rows
// as they are at that moment.
void TestClientDataSet::refreshWhenUsedRereadsAtOnceForWhatIsWatching()
{
    seedLateRows();
    ClientDataSet dataset(&m_db);
    dataset.setCommandText("select * from TARDIO order by ID");
    DB_CHECK(dataset.open());
    QList<int> shown;
    QObject grid;
    // grid is only the context object that keeps the connection alive. The lambda records
    // fetchedCount at each reset.
    connect(&dataset, &ClientDataSet::reset, &grid, [&] { shown << dataset.fetchedCount(); });
    DB_CHECK(ExecSql(m_other, "insert into TARDIO values (2, 20)"));
    DB_CHECK(dataset.refreshWhenUsed());
    QCOMPARE(shown, QList<int>({0, 2})); // closed, then reopened with the new row
    DB_CHECK(ExecSql(m_other, "insert into TARDIO values (3, 30)"));
    QCOMPARE(dataset.recordCount(), 2);
}

// Builds a dataset with no connection from declared fields, saves it to a file and loads it into
// another dataset. REF, QTD, the date given as day/month/year text and VALOR must come back with
// their types. The second row sets only REF, so its QTD must load as null.
void TestClientDataSet::scratchTableSurvivesSaveAndLoad()
{
    ClientDataSet scratch;
    scratch.addField("REF", QMetaType::QString, 20);
    scratch.addField("QTD", QMetaType::Int);
    scratch.addField("DATA", QMetaType::QDate);
    scratch.addField("VALOR", QMetaType::Double);
    scratch.createDataSet();
    DB_CHECK(scratch.append());
    DB_CHECK(scratch.setValue("REF", "1020"));
    DB_CHECK(scratch.setValue("QTD", 4));
    DB_CHECK(scratch.setValue("DATA", "25/12/2015"));
    DB_CHECK(scratch.setValue("VALOR", 1234.5));
    DB_CHECK(scratch.post());
    DB_CHECK(scratch.append());
    DB_CHECK(scratch.setValue("REF", "1021"));
    DB_CHECK(scratch.post());
    QVERIFY(scratch.applyUpdates(0).ok());
    const QString file = TestDatabase::scratchFolder() + "/PrintResumo.xml";
    QVERIFY(scratch.saveToFile(file));
    ClientDataSet loaded;
    QVERIFY(loaded.loadFromFile(file));
    QCOMPARE(loaded.recordCount(), 2);
    loaded.first();
    QCOMPARE(loaded.value("REF").toString(), QString("1020"));
    QCOMPARE(loaded.value("QTD").toInt(), 4);
    QCOMPARE(loaded.value("DATA").toDate(), QDate(2015, 12, 25));
    QCOMPARE(loaded.value("VALOR").toDouble(), 1234.5);
    loaded.next();
    QVERIFY(loaded.value("QTD").isNull());
}

// Defines main without a GUI application. The moc include is needed because the Q_OBJECT class is
// declared in this .cpp file.
QTEST_GUILESS_MAIN(TestClientDataSet)
#include "tst_clientdataset.moc"
