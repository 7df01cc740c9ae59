#pragma once
// What the cost windows write: a product's cost from its cost items, and
// catalogue items attached to a product.

#include "data/database.h"

#include <QDate>
#include <QList>

// The sum of the catalogue values of the items attached to the product, as
// plain number text ("15,5").
QString ProductCostText(Connection &connection, int productId);

struct CostItem
{
    int id = 0; // CUSTOS_ALL.ID
    QString category;
    QString name;
};

// Attaches every item to the product in one action: all of them or, when
// one fails, none. Attaching an item twice gives two rows.
void AttachCostItems(Connection &connection, int productId, const QList<CostItem> &items,
                     const QDate &today);

// A catalogue value as it is kept, "#,###0.000" (1.234,500); nullopt for a
// text that is not a number. Dots count as decimal commas, as typed.
std::optional<QString> CatalogueValueText(const QString &typed);
