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
PointOfSaleLinkSet &PointOfSaleLinks();

// Windows of other folders are opened by the class name they are registered
// under: prepare sets their boxes before they show, modally. False when no
// window of that name is registered (or its set-up refused it).
bool IsWindowRegistered(const QString &className);
bool OpenRegisteredWindow(const QString &className,
                          const std::function<void(QWidget *)> &prepare = {});

// The cheque registration (TfrmCaCheque) with its "CheckBox1" ("Lançar no
// Financeiro") checked, its "Edit8" (amount) holding the total and, when
// given, its "Edit5" (name) the sale's customer; a registered customer is
// also the responsible ("Edit6", its ID in "Edit7").
bool ChequeRegistrationAvailable();
void OpenChequeRegistration(const QString &total, const QString &name = QString(),
                            int customerId = 0);
