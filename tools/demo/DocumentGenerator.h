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
    // account and identifying values) in every month, whatever else is left out.
    std::vector<int> discontinuities; // initial balance shifted by 12.34 from last month's final
    std::vector<int> missingKeys;     // record left out of the document
    std::vector<int> natureChanges;   // both nature letters flipped, amounts kept
    // The month whose final balances this month's initial balances continue; 0 for the month
    // before. A closing document sent after March only continues March.
    int continues = 0;
    bool pretty = true;
    // The shape of a municipality's real documents: every record its own key, over the full
    // chart of accounts (ledger accounts of one entity after another; current accounts spread
    // over a few thousand ledger accounts). Otherwise the short chart's accounts cycle.
    bool realistic = false;
};

// An AUDESP balance document of the options' kind, month and encoding. The balances of record i
// in month m depend on (seed, i, m) only, so without faults every initial balance equals the
// previous month's final balance (month 13 follows December, 14 follows 13) and every record
// adds up: final = initial + debit - credit, debit and credit swapped for credit-nature accounts.
// Identifying values cycle, so very large documents repeat keys unless the shape is realistic;
// sums per key still continue.
// Throws std::invalid_argument for a month outside 1..14, a negative record count, an encoding
// the converters do not know or one that lacks a character of the document.
QByteArray generateDocument(const DocumentOptions& options);

} // namespace tools
