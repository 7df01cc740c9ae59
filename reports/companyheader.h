#pragma once
// The firm's identification at the top (or foot) of receipts, order sheets and
// price tables: the logo, the firm's name and "CNPJ: ... - Fone: ...".

#include "reports/reportlayout.h"

#include <QByteArray>
#include <QString>

// Adds the items at the band's top-left corner and makes the band tall enough
// to hold them. Without a logo the texts keep their place and nothing is drawn
// where the logo would be.
void AddCompanyHeader(ReportBand &band, const QByteArray &logo, const QString &empresa,
                      const QString &cnpj, const QString &fone);

class ClientDataSet;
// The same, from the first row of the company dataset (CDSempresa: FOTO,
// EMPRESA, CNPJ, FONE), opening it when it is closed.
void AddCompanyHeader(ReportBand &band, ClientDataSet &company);
