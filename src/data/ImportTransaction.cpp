/*
 * Starts an import's write transaction on one table and waits while another workstation holds that
 * table. beginImport tries once without showing anything. On a lock conflict it shows the waiting
 * text and retries, pumping the progress window's events before each try. It stops when a try
 * succeeds or when waitSeconds have passed. Any driver error other than a lock conflict propagates
 * unchanged.
 */
#include "data/ImportTransaction.h"

#include <QElapsedTimer>

namespace data {

QString otherImportMessage(const QString& table, int waitSeconds)
{
    return QStringLiteral("Outra estação está importando dados na tabela %1 e não concluiu em %2 "
                          "segundos.\rNenhum dado foi alterado. Tente novamente em alguns "
                          "instantes.")
        .arg(table)
        .arg(waitSeconds);
}

fb::Transaction beginImport(fb::Connection& connection, const QString& table,
                            ui::Progress& progress, int waitSeconds)
{
    try {
        return connection.begin(fb::TransactionOptions::writing(table, 0));
    } catch (const fb::DriverError& e) {
        if (!e.lockConflict())
            throw;
    }
    progress.setText(kWaitingForOtherImport);
    QElapsedTimer waited;
    waited.start();
    // The engine hands the table over the moment it is free; the one-second steps only let the
    // wait window paint in between.
    for (;;) {
        progress.processEvents();
        try {
            return connection.begin(fb::TransactionOptions::writing(table, 1));
        } catch (const fb::DriverError& e) {
            if (!e.lockConflict())
                throw;
        }
        // Checked after each try, so at least one retry always happens; with waitSeconds 300 it
        // gives up at 300000 ms, and the qint64 product cannot overflow int.
        if (waited.elapsed() >= qint64(waitSeconds) * 1000)
            throw failures::Error(otherImportMessage(table, waitSeconds));
    }
}

} // namespace data
