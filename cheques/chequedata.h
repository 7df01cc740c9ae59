#pragma once
// Cheques received and issued, their history and the bill behind each one.
// Every change of a cheque is one action that locks the cheque's row, so the
// cheque, its history and its bill agree whatever two workstations do.

#include "accounts/accountsdata.h"
#include "data/database.h"

#include <QDate>
#include <QString>

#include <optional>

class Connection;

enum class ChequeKind { Received, Issued };

// CHEQUE_RECEBIDO or CHEQUE_ENVIADO.
QString ChequeTable(ChequeKind kind);
// "RECEBIDO" or "ENVIADO": the history's TIPO.
QString ChequeHistoryType(ChequeKind kind);
// Received cheques go with bills to receive, issued ones with bills to pay.
BillTable ChequeBillTable(ChequeKind kind);
// CDSrecebido or CDSenviado.
QString ChequeDataSetName(ChequeKind kind);

// The amount as the registration writes it, "R$ 0.00" in the Brazilian
// form: R$ 1234,50. A text that is no number is R$ 0,00.
QString ChequeAmountText(const QString &typed);

// What the registration window read; nothing here is asked of the user.
struct ChequeRegistration
{
    ChequeKind kind = ChequeKind::Received;
    QString bank;
    QString agency;
    QString account;
    QString number;
    QString name;        // "null" when empty
    QString responsible; // "null" when empty
    QString document;    // CPF_CNPJ with its mask characters
    QDate dueDate;
    QString amount; // as typed; stored as ChequeAmountText
    QDate leftDate; // DT_SAIDA; today when invalid
    QString addressee;
    QString since;
    QString situation;
    QString origin;
    bool createBill = false;
    QString responsibleId = QStringLiteral("0"); // the bill's ID_RESP, as the hidden box holds it
};

// Refused input; nothing was written.
class ChequeRefused : public DbError
{
public:
    using DbError::DbError;
};

struct RegisteredCheque
{
    int chequeId = 0;
    std::optional<int> billId;
    std::optional<int> historyId;
};
// The bill (when asked), the cheque and its first history entry (when a
// situation was typed), all or nothing. An identifier that is no whole
// number is refused with "Preencha todos os campos".
RegisteredCheque RegisterCheque(Connection &connection, const ChequeRegistration &cheque,
                                const QDate &today = QDate::currentDate());

// The bill of a cheque: TIPO "CHEQUE" and N_DOC the cheque's number; when
// several share the number, the one whose NOME and VENC are the cheque's.
std::optional<int> FindChequeBill(Connection &connection, ChequeKind kind, int chequeId);

enum class ChequeSituation { Cleared, Bounced };
// "CHEQUE COMPENSADO" or "CHEQUE DEVOLVIDO".
QString ChequeSituationText(ChequeSituation situation);
// A history entry of that date, the cheque's situation, and its bill settled
// (cleared) or reopened (bounced). Gives whether a bill was found.
bool SetChequeSituation(Connection &connection, ChequeKind kind, int chequeId,
                        ChequeSituation situation, const QDate &date);

// STATUS 0 (listed) or 1 (deactivated).
void SetChequeActive(Connection &connection, ChequeKind kind, int chequeId, bool active);

// The cheque, its history and its bill. Gives whether a bill was deleted.
bool DeleteCheque(Connection &connection, ChequeKind kind, int chequeId);

// A history entry typed by the user, and the one shown becoming the
// cheque's situation.
int AddChequeHistory(Connection &connection, ChequeKind kind, int chequeId, const QString &text,
                     const QDate &date);
void SetChequeSituationText(Connection &connection, ChequeKind kind, int chequeId,
                            const QString &text);
