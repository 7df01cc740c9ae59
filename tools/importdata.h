#pragma once
// Products, customers and suppliers read from a spreadsheet file into the
// database. Every line is checked before anything is written; a file with
// any error writes nothing, and a clean one is written in one transaction.

#include "data/database.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

enum class ImportKind { Products, Customers, Suppliers };

// "produtos", "clientes" or "fornecedores".
std::optional<ImportKind> ImportKindNamed(const QString &name);

struct ImportProblem
{
    int line = 0;   // in the file, from 1
    QString column; // empty for a problem of the whole line
    QString message;

    // "Linha 4, coluna PRECO_VENDA: ..."
    QString text() const;
};

struct ImportOutcome
{
    QList<ImportProblem> problems; // sorted by line
    int rows = 0;                  // products, customers or suppliers
    int colours = 0;               // colour rows of the products
    QStringList newCategories;     // categories the file names that did not exist
    QStringList notes;             // columns taken but not stored, and the like
    QString encoding;
    QChar separator;
    bool written = false;
};

// The first line names the columns by the table's own column names. A
// products file may also give COR, TAM, COD and PESO per line: each such
// line is a colour row, and lines of one REF are one product with its
// colours. With dryRun, or with any problem, nothing is written. progress
// is told each stage of long work, as a line for the user.
using ImportProgress = std::function<void(const QString &line)>;
ImportOutcome ImportSpreadsheet(Connection &connection, ImportKind kind, const QByteArray &file,
                                bool dryRun, const ImportProgress &progress = {});
