#pragma once

#include <QString>

namespace bench {

struct RawReadFigures {
    qint64 ms = 0; // preparing, executing and fetching every row
    qint64 rows = 0;
};

// The engine's own read of a query's rows: prepared, executed and every row fetched on the
// Firebird interfaces directly, in a read-only snapshot transaction of an attachment of its
// own, as the program reads stored months. Nothing is converted or kept: whatever the
// program's driver and result set add to a read shows against this figure. Raises
// std::runtime_error with the server's message.
RawReadFigures readRaw(const QString& database, const QString& user, const QString& password,
                       const QString& sql);

} // namespace bench
