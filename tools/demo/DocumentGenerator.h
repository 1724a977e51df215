#pragma once

#include <QByteArray>
#include <QString>
#include <vector>

namespace tools {

struct DocumentOptions {
    enum Kind { Ledger, CurrentAccount };

    Kind kind = Ledger;
    int year = 2014;
    int month = 1; // 1..14; 13 and 14 give the closing-period variants
    int entity = 12345;
    int records = 100;
    unsigned seed = 1;
    QString encoding = QStringLiteral("ISO-8859-1"); // or "UTF-8", "UTF-16", "windows-1252"...
    // Faults of this month, as 0-based record indexes. An index names the same record (same
    // account and identifying values) in every month, whatever else is left out. Each fault
    // shifts an amount by 12.34.
    // The initial balance shifted from last month's final, the counter-movement on the other
    // side: the record still adds up.
    std::vector<int> discontinuities;
    std::vector<int> missingKeys;   // record left out of the document
    std::vector<int> natureChanges; // both nature letters flipped, amounts kept
    // The debit movement raised: the record no longer adds up.
    std::vector<int> movementErrors;
    // The movement on the account's own side and the final balance raised: the record adds up,
    // the trial balance of a ledger account's month does not close, a current account's ledger
    // account no longer matches the sum of its current accounts.
    std::vector<int> unbalanced;
    // Both movements raised: the record adds up and so does the trial balance, but a current
    // account's ledger account no longer matches the sum of its current accounts.
    std::vector<int> mismatchedMovements;
    // Ledger accounts that carry no current accounts: the final balance turned to the other
    // side, 12.34 more than it held; the entity's balancing account takes the counter-entry, so
    // the month's trial balance still closes.
    std::vector<int> invertedBalances;
    // The month whose final balances this month's initial balances continue; 0 for the month
    // before. A closing document sent after March only continues March.
    int continues = 0;
    bool pretty = true;
    // The shape of a municipality's real documents: every record its own key, over the full
    // chart of accounts (ledger accounts of one entity after another; current accounts spread
    // over a few thousand ledger accounts). Otherwise the short chart's accounts cycle.
    bool realistic = false;
};

// An AUDESP balance document of the options' kind, month and encoding, from the books of one
// entity. Without faults every initial balance equals the previous month's final balance
// (month 13 follows December, 14 follows 13) and every record adds up: final = initial + debit
// - credit, balances signed by their nature (debit positive).
//
// Ledger record i is account i of the chart (the full chart when realistic, one entity after
// another); its balances depend on (seed, i, month) only. Accounts that group others (by the
// code without its trailing all-zero levels) hold the sums of the accounts they group; the
// others are kept on their normal side, "(-)" accounts on the other one, and the first leaf
// account of classes 3 or 7 and of class 4 balance each month, so the trial balance of a
// document that holds the whole chart closes: debits equal credits, debit balances equal
// credit balances.
// Current accounts take turns by kind, each kind on the leaf accounts of its classes, and share
// out their ledger account's balances and movements, so that each kind's current accounts of an
// account sum to the account in the ledger document of the same seed and entity.
// Identifying values cycle, so very large documents repeat keys unless the shape is realistic;
// sums per key still continue.
// Throws std::invalid_argument for a month outside 1..14, a negative record count, an encoding
// the converters do not know or one that lacks a character of the document.
QByteArray generateDocument(const DocumentOptions& options);

} // namespace tools
