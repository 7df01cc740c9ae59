#pragma once
// Names of the piece-work production's shared datasets and windows.

#include <QLatin1String>

// The employee's references (REF_FUNC with the product), :idfun2.
inline constexpr QLatin1String EmployeeRefsDataSet("CDSrefFunc");
// The employee's open piece-work entries (PRODUCAO_FUNC), :idfun3.
inline constexpr QLatin1String PieceworkEntriesDataSet("CDSlancFunc");
// The open history rows of one employee and reference, :idfunc_h and :ref.
inline constexpr QLatin1String PieceworkHistoryDataSet("CDShistFunc");
// The products of the sales sector an employee can be given.
inline constexpr QLatin1String SalesProductsDataSet("CDSrefAll");
// The catalogue of standard entries (LISTA_LANCAMENTO_FUNC).
inline constexpr QLatin1String EntryCatalogueDataSet("CDSlista");

inline constexpr QLatin1String PieceworkWindow("TfrmProducaoFunc");

// PRODUCAO_FUNC.REF of an entry that is no reference ("Outros").
inline constexpr QLatin1String NoReference("null");
