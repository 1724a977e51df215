#pragma once

#include "data/Amount.h"

#include <QString>
#include <QStringList>
#include <optional>

namespace intake {

class RecordSet;

// The stored months are read back summed: per key (the columns the read groups by) each amount
// column of a month is the sum of that month's rows, added by the database in an order of its
// choosing, and an import replaces a whole month, so those rows all come from one document.
// A document is therefore imported only when, for every key and amount field, its sum stays
// within NUMERIC(18,2) at every record and no partial sum, in any order, leaves the 64-bit
// integers the database adds in: then reading the stored months never fails on a sum.
struct SumOverflow {
    qsizetype row = 0; // the row, in the set's order, that takes a sum out of range
    QString field;
    data::Amount value; // that row's value of the field
};

// Keys compare as the database groups them (data/StoredText.h).
std::optional<SumOverflow> firstSumOverflow(RecordSet& records, const QStringList& keyFields,
                                            const QStringList& amountFields);

// The refusal, naming the line of the row's record, the field and the row's value.
QString sumOverflowMessage(RecordSet& records, const SumOverflow& overflow);

} // namespace intake
