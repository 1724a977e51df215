#pragma once

#include <QString>

// The element names a load looks for, all in upper case: names in a document are compared by
// their qualified name as written (prefix included) in upper case.
namespace intake {

// Load modes (`Num`).
inline constexpr int CurrentAccountMode = 1;
inline constexpr int LedgerMode = 2;

// Whether a document element of this name is accepted in the mode.
bool isAcceptedRoot(const QString& upperName, int mode);

// Whether the element children of an element of this name are records in the mode.
bool isRecordParent(const QString& upperName, int mode);

// The seven names that carry a record's balances.
bool isBalanceName(const QString& upperName);

// An identifying element's text as it enters the current-account key. Raises
// ui::ConversionError for a name with an integer normal form whose text is not an integer.
QString normalForm(const QString& upperName, const QString& text);

} // namespace intake
