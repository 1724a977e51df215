#include "RawRead.h"

#include <QElapsedTimer>
#include <firebird/Interface.h>
#include <stdexcept>
#include <vector>

using namespace Firebird;

namespace bench {

RawReadFigures readRaw(const QString& database, const QString& user, const QString& password,
                       const QString& sql)
{
    IMaster* master = fb_get_master_interface();
    IStatus* status = master->getStatus();
    ThrowStatusWrapper st(status);
    IProvider* provider = master->getDispatcher();
    IXpbBuilder* dpb = nullptr;
    IXpbBuilder* tpb = nullptr;
    IAttachment* attachment = nullptr;
    ITransaction* transaction = nullptr;
    IStatement* statement = nullptr;
    IMessageMetadata* metadata = nullptr;
    IResultSet* cursor = nullptr;
    RawReadFigures figures;
    try {
        IUtil* util = master->getUtilInterface();
        dpb = util->getXpbBuilder(&st, IXpbBuilder::DPB, nullptr, 0);
        dpb->insertString(&st, isc_dpb_user_name, user.toLatin1().constData());
        dpb->insertString(&st, isc_dpb_password, password.toLatin1().constData());
        dpb->insertString(&st, isc_dpb_lc_ctype, "NONE");
        attachment = provider->attachDatabase(&st, database.toLocal8Bit().constData(),
                                              dpb->getBufferLength(&st), dpb->getBuffer(&st));
        tpb = util->getXpbBuilder(&st, IXpbBuilder::TPB, nullptr, 0);
        tpb->insertTag(&st, isc_tpb_read);
        tpb->insertTag(&st, isc_tpb_concurrency);
        tpb->insertTag(&st, isc_tpb_wait);

        const QByteArray text = sql.toLatin1();
        QElapsedTimer clock;
        clock.start();
        transaction =
            attachment->startTransaction(&st, tpb->getBufferLength(&st), tpb->getBuffer(&st));
        statement = attachment->prepare(&st, transaction, 0, text.constData(), 3,
                                        IStatement::PREPARE_PREFETCH_METADATA);
        metadata = statement->getOutputMetadata(&st);
        std::vector<unsigned char> row(metadata->getMessageLength(&st));
        cursor = statement->openCursor(&st, transaction, nullptr, nullptr, metadata, 0);
        while (cursor->fetchNext(&st, row.data()) == IStatus::RESULT_OK)
            ++figures.rows;
        cursor->close(&st);
        cursor = nullptr;
        figures.ms = clock.elapsed();

        transaction->commit(&st);
        transaction = nullptr;
        metadata->release();
        metadata = nullptr;
        statement->free(&st);
        statement = nullptr;
        attachment->detach(&st);
        attachment = nullptr;
    } catch (const FbException& e) {
        char message[1024];
        master->getUtilInterface()->formatStatus(message, sizeof message, e.getStatus());
        if (cursor)
            cursor->release();
        if (metadata)
            metadata->release();
        if (statement)
            statement->release();
        if (transaction)
            transaction->release();
        if (attachment)
            attachment->release();
        if (tpb)
            tpb->dispose();
        if (dpb)
            dpb->dispose();
        provider->release();
        status->dispose();
        throw std::runtime_error(std::string("raw read: ") + message);
    }
    tpb->dispose();
    dpb->dispose();
    provider->release();
    status->dispose();
    return figures;
}

} // namespace bench
