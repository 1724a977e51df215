#pragma once

#include <QString>
#include <QStringList>
#include <vector>

namespace bench {

struct TypedInsertTimes {
    qint64 insertsMs = 0; // preparing the statement and executing it for every row
    qint64 commitMs = 0;
};

// The floor of an import's inserts: rows of texts (one per column, as a document writes them)
// inserted by one statement prepared on the Firebird interfaces directly, every parameter sent
// in its column's own type - text as bytes of the database's code page, an integer as an
// integer, an amount as its scaled integer, an empty text as NULL - in one transaction of an
// attachment of its own, committed. No conversion is left to the server and no code of the
// program's own driver runs, so whatever that driver costs shows against this figure. The
// texts are converted before the clock starts. Raises std::runtime_error with the server's
// message.
TypedInsertTimes insertTyped(const QString& database, const QString& user, const QString& password,
                             const QString& table, const QStringList& columns,
                             const std::vector<QStringList>& rows);

} // namespace bench
