/*
 * Times the engine's own read of a query on a RawAttachment. The transaction is started, the query
 * prepared and its cursor opened. Every row is fetched into one reused buffer and thrown away, and
 * only a count is kept. Commit and detach come after the clock stops, so they are not in the
 * figure.
 */
#include "RawRead.h"

#include "RawAttachment.h"

#include <QElapsedTimer>
#include <QScopeGuard>
#include <stdexcept>
#include <vector>

using namespace Firebird;

namespace bench {

RawReadFigures readRaw(const QString& database, const QString& user, const QString& password,
                       const QString& sql)
{
    RawAttachment raw(database, user, password);
    ThrowStatusWrapper& st = raw.st;
    RawReadFigures figures;
    try {
        IXpbBuilder* tpb =
            raw.master->getUtilInterface()->getXpbBuilder(&st, IXpbBuilder::TPB, nullptr, 0);
        // The guard disposes of the TPB on every way out, including a thrown FbException.
        const auto disposeTpb = qScopeGuard([tpb] { tpb->dispose(); });
        tpb->insertTag(&st, isc_tpb_read);
        // Concurrency is the snapshot isolation, and with read it makes a read-only snapshot; wait
        // makes a lock conflict wait instead of failing.
        tpb->insertTag(&st, isc_tpb_concurrency);
        tpb->insertTag(&st, isc_tpb_wait);

        const QByteArray text = sql.toLatin1();
        QElapsedTimer clock;
        clock.start();
        raw.transaction =
            raw.attachment->startTransaction(&st, tpb->getBufferLength(&st), tpb->getBuffer(&st));
        raw.statement = raw.attachment->prepare(&st, raw.transaction, 0, text.constData(), 3,
                                                IStatement::PREPARE_PREFETCH_METADATA);
        raw.metadata = raw.statement->getOutputMetadata(&st);
        std::vector<unsigned char> row(raw.metadata->getMessageLength(&st));
        raw.cursor =
            raw.statement->openCursor(&st, raw.transaction, nullptr, nullptr, raw.metadata, 0);
        // fetchNext answers RESULT_OK for each row and another code once the rows run out, which
        // ends the count.
        while (raw.cursor->fetchNext(&st, row.data()) == IStatus::RESULT_OK)
            ++figures.rows;
        raw.cursor->close(&st);
        // Set to null after close so the destructor does not release it a second time.
        raw.cursor = nullptr;
        figures.ms = clock.elapsed();

        raw.transaction->commit(&st);
        raw.transaction = nullptr;
        raw.attachment->detach(&st);
        raw.attachment = nullptr;
    } catch (const FbException& e) {
        throw std::runtime_error(raw.message("raw read", e));
    }
    return figures;
}

} // namespace bench
