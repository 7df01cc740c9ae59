#pragma once
// How a data field shows its value on paper.

#include <QString>
#include <QVariant>

struct DisplayFormat
{
    enum Kind {
        AsIs,        // the value's own text, as stored
        Money,       // "R$ #,###,##0.00"
        Date,        // dd/MM/yyyy
        Number,      // fixed decimals with thousands dots: 1.234,50
        PlainNumber, // decimal comma, as many decimals as needed: 1234,5
    };

    Kind kind = AsIs;
    int decimals = 2;

    static DisplayFormat money() { return {Money, 2}; }
    static DisplayFormat date() { return {Date, 0}; }
    static DisplayFormat number(int decimals = 0) { return {Number, decimals}; }
    static DisplayFormat plainNumber() { return {PlainNumber, 0}; }
};

QString FormatReportValue(const QVariant &value, const DisplayFormat &format);

// A value read as a number; texts are read as stored amounts are (ParseMoney).
double ReportNumber(const QVariant &value);
