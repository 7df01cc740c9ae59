// Cutting and outsourced operations and the pool of cut pieces.
#include "bench/generatorcontext.h"

void GenerateOperations(GeneratorContext &context)
{
    // Filled in with the production windows' tables.
    Q_UNUSED(context);
}
