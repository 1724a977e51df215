#pragma once

#include "data/Firebird.h"
#include "ui/Progress.h"

namespace data {

// How long an import waits for another workstation's import into the same table. Imports take
// seconds to a few minutes; a wait without end would leave the window looking hung.
inline constexpr int kImportWaitSeconds = 300;

// The wait window's text while another workstation imports into the same table.
inline const QString kWaitingForOtherImport =
    QStringLiteral("Aguardando outra estação concluir a importação...");

// Begins the transaction of an import into one table: read committed, the table reserved for
// writing from the start, so two workstations importing into it take turns instead of
// interleaving their deletes and inserts; readers are never held up. While another
// workstation holds the table the wait window says so and the screen stays alive; after
// waitSeconds the import gives up with a message (failures::Error), nothing changed.
fb::Transaction beginImport(fb::Connection& connection, const QString& table,
                            ui::Progress& progress, int waitSeconds = kImportWaitSeconds);

// The message of an import that gave up waiting.
QString otherImportMessage(const QString& table, int waitSeconds);

} // namespace data
