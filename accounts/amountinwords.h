#pragma once

#include <QString>

// An amount of reais written out in Brazilian Portuguese for receipts and
// promissory notes: 234.56 gives "duzentos e trinta e quatro reais e cinquenta
// e seis centavos". Amounts of 16 or more whole digits give
// "Erro: valor superior a 999 trilhões.". A number that is not finite throws
// InvalidAmount.
QString AmountInWords(double amount);
