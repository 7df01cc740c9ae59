#pragma once
// Names of this folder's shared datasets and windows that other folders use.

#include <QLatin1String>

// OPERACAO: the operations the open window shows, under its filter.
inline constexpr QLatin1String OperationsDataSet("CDSoperacao");
// REF_OP joined with its products: the lines of the operation in the
// parameter IDOP (OpenOperationLines sets it).
inline constexpr QLatin1String OperationRefsDataSet("CDSrefOP");
// MATERIAPRIMA joined with its products: the raw material of the operation
// in the parameter IDOP.
inline constexpr QLatin1String OperationRawMaterialDataSet("CDSmatprimaOP");
// REF_OP alone, where new reference lines are added.
inline constexpr QLatin1String RefLinesDataSet("CDSProdOp");
// MATERIAPRIMA alone, where new raw material lines are added.
inline constexpr QLatin1String RawMaterialLinesDataSet("CDSmateriaprima");

// The operation type of cutting operations.
inline constexpr QLatin1String CuttingType("CORTE");
