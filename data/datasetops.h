#pragma once
// Shared operations on client datasets that the windows call by name.

#include "data/clientdataset.h"

#include <QList>

// Sum of ParseMoney of the column over the rows the dataset shows. The
// dataset then stands on its last row in edit mode (an empty dataset gets a
// new empty row in insert mode), as the windows that call it expect. An error
// ends the sum with what was summed so far.
double SumMoneyColumn(ClientDataSet &dataset, const QString &column);

// Filter off, the new filter text, filter on, close and reopen. A filter that
// does not parse, or a dataset that cannot reopen, is ignored.
void ApplyFilter(ClientDataSet &dataset, const QString &filter);

// A value as the filter language writes it: a plain number as it is, any
// other value in single quotes with inner quotes doubled.
QString FilterLiteral(const QVariant &value);

// Filters to COLUMN=value (value as FilterLiteral writes it) and deletes every
// row shown, applying each deletion with no error allowed; the filter stays.
// A refused deletion stops it with that error, the row kept. A column that is
// not a plain name is refused before anything is deleted.
void DeleteRowsWhere(ClientDataSet &dataset, const QString &column, const QVariant &value);

// A non-empty text filters to the rows whose column contains it in any case
// and stands on the first row whose column starts with it; an empty text
// sets the fallback filter (which may be empty).
void FilterLike(ClientDataSet &dataset, const QString &column, const QString &text,
                const QString &fallbackFilter);

// Closes every dataset, then opens every one; a dataset that fails is left
// as it is and the next one is done.
void RefreshAllDatasets(const QList<ClientDataSet *> &datasets);

// Once the action in progress commits (at once outside an action), reopens
// the shared dataset of that name so the windows showing it see the new
// rows, keeping its filter; one that nothing shows is reread at its next use
// instead. A dataset that is closed, or that holds changes the user has not
// applied yet, is left as it is.
void RefreshSharedAfterCommit(Connection &connection, const QString &datasetName);
