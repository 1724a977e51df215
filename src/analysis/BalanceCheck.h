#pragma once

#include <QString>

namespace analysis {

// The codes of the balance check's findings.
inline const QString kMovement = QStringLiteral("MV");        // a record does not add up
inline const QString kTrialBalance = QStringLiteral("BL");    // the trial balance does not close
inline const QString kCurrentAccounts = QStringLiteral("CC"); // they do not sum to their account
inline const QString kInverted = QStringLiteral("IN");        // a balance on the wrong side

// The read of the balance check: one row per finding over the stored ledger and current-account
// months, read in one statement so that the engine groups and sums and both tables are seen at
// one moment. Columns MES, ENTIDADE, CONTA, NOME_CONTA, TAG, CORRENTE, SITUACAO (the code),
// ESPERADO, ENCONTRADO, DIFERENCA (found minus expected) and DESCSITUACAO. Balances take the
// sign of their nature: debit positive, credit negative.
QString balanceCheckRead();

} // namespace analysis
