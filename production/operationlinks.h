#pragma once
// Windows of receiving by colour, yield and the payment list that the
// operation windows open. A button or menu entry shows only when its link
// is set; the folder that builds such a window sets it with one line.

#include <QString>

#include <functional>

class QWidget;

struct OperationLinkSet
{
    // "Aproveitamento": the yield of the operation.
    std::function<void(QWidget *parent, int operationId)> openYield;
    // "Detalhamento de cores": receiving by colour, modally.
    std::function<void(QWidget *parent, int operationId)> openColourDetail;
    // The payment list ("Lista a lançar"), modally.
    std::function<void(QWidget *parent)> openPaymentList;
    // Whether the payment list would show at least one operation.
    std::function<bool()> hasPendingPayments;
};

OperationLinkSet &OperationLinks();
