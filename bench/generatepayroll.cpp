// The payroll's credits and debits.
#include "bench/generatorcontext.h"

void GeneratePayroll(GeneratorContext &context)
{
    // Filled in with the payroll window's tables.
    Q_UNUSED(context);
}
