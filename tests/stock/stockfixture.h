#pragma once
// A fresh database with every shared dataset, a logged-in user of the
// chosen level and scripted dialogs: what the stock windows need to open.

#include "app/shareddatasets.h"
#include "data/datafolder.h"
#include "data/dmconexao.h"
#include "data/sharedops.h"
#include "tests/support/testdatabase.h"
#include "ui/scripteddialogs.h"
#include "users/loggeduser.h"
#include "users/userdata.h"

#include <QFocusEvent>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

struct StockFixture
{
    Connection db;
    QTemporaryDir folder;
    std::unique_ptr<DMconexao> module;
    std::unique_ptr<ScriptedDialogService> dialogs;

    void start(int level = 2)
    {
        DataFolder::setPathForTests(folder.path());
        TestDatabase::openFresh(db);
        module = std::make_unique<DMconexao>(db);
        DeclareAllSharedDatasets(*module);
        module->openAtCreation();
        dialogs = std::make_unique<ScriptedDialogService>();
        SetLoggedUser(AddUser(db, QStringLiteral("ana"), QStringLiteral("1234"), level));
    }

    void stop()
    {
        dialogs.reset();
        module.reset();
        db.close();
    }

    int addProduct(const QString &ref, const QVariantMap &columns = {})
    {
        const int id = NextId(db, QStringLiteral("ESTOQUE"));
        QStringList names = {QStringLiteral("ID"), QStringLiteral("REF")};
        QVariantList values = {id, ref};
        for (auto it = columns.cbegin(); it != columns.cend(); ++it) {
            names << it.key();
            values << it.value();
        }
        ExecSql(db,
                QStringLiteral("insert into ESTOQUE (%1) values (%2)")
                    .arg(names.join(QLatin1Char(',')),
                         QStringList(names.size(), QStringLiteral("?")).join(QLatin1Char(','))),
                values);
        return id;
    }

    int addColour(int product, const QString &code, const QString &name, int pieces,
                  const QString &weight = QString())
    {
        const int id = NextId(db, QStringLiteral("COR"));
        ExecSql(db,
                QStringLiteral("insert into COR (ID, ID_PROD, COD, COR, TAM, QTD, PESO) "
                               "values (?,?,?,?,?,?,?)"),
                {id, product, code, name, QStringLiteral("M"), pieces, weight});
        return id;
    }

    QVariant value(const QString &sql, const QVariant &key) { return SelectValue(db, sql, {key}); }
};

// Typing as a user does: what the box held is replaced key by key.
inline void TypeInto(QLineEdit *box, const QString &text)
{
    box->setFocus();
    box->selectAll();
    QTest::keyClicks(box, text);
}

// Leaving a box for the next control.
inline void Leave(QWidget *box)
{
    QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
    QCoreApplication::sendEvent(box, &out);
}
