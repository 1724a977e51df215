#pragma once

#include "analysis/AnalysisDescription.h"

namespace intake {
class RecordSet;
}
namespace presentation {
class ResultSet;
}

namespace analysis {

// Brings result rows up to date with what an import has just written, as a full read of the
// table would give them, without reading the stored months again: the cost of an import then
// does not grow with the months already stored. Only the rows whose values changed are marked
// again by the analysis's rule.
//
// A month: the month's values of every row are replaced by the sums of the records of its key
// (a key new to the table gets a row; a row left without any month is dropped). A slot: the
// slot's values of the row of each key become the last record's (a new key gets a row made from
// its first record). Returns false when the rows cannot be matched by key (two stored rows of
// one key in the compared table), and nothing was changed: read them again instead.
bool applyImport(const AnalysisDescription& description, presentation::ResultSet& results,
                 intake::RecordSet& records, int group);

} // namespace analysis
