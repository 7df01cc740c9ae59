// Employees and their piece-work production.
#include "bench/generatorcontext.h"

void GenerateProduction(GeneratorContext &context)
{
    // Filled in with the piece-work window's tables.
    Q_UNUSED(context);
}
