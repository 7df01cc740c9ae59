#pragma once
// Windows of other parts that the points of sale open. The point of sale
// shows a menu entry only when its link is set; each window's own folder
// sets it with one line when that window exists, for example
//
//     static const bool linked = [] {
//         PointOfSaleLinks().openSaleList = &OpenQuickSaleList;
//         return true;
//     }();

#include <QString>

#include <functional>
#include <optional>

class QWidget;

struct PointOfSaleLinkSet
{
    // The sale list for "Venda" or "Orçamento"; gives the sale chosen, if any.
    std::function<std::optional<int>(QWidget *parent, const QString &type)> openSaleList;
    // "Venda Resumida", the summary by reference of the sale.
    std::function<void(QWidget *parent, int saleId)> printSummary;
};
// The cheque registration is no link: the point of sale opens the window
// registered under the class name TfrmCaCheque, with its "CheckBox1"
// ("Lançar no Financeiro") checked and its "Edit8" (amount) holding the total.

PointOfSaleLinkSet &PointOfSaleLinks();
