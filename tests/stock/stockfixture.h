#pragma once
// A fresh database with every shared dataset, a logged-in user of the
// chosen level and scripted dialogs: what the stock windows need to open.

#include "app/shareddatasets.h"
#include "data/dmconexao.h"
#include "data/loggeduser.h"
#include "data/sharedops.h"
#include "tests/support/testdatabase.h"
#include "tests/support/windowtestenvironment.h"
#include "ui/scripteddialogs.h"
#include "users/userdata.h"

#include <QFocusEvent>
#include <QLineEdit>
#include <QtTest>

struct StockFixture : WindowTestEnvironment
{
    void start(int level = 2) { WindowTestEnvironment::start({.userLevel = level}); }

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
