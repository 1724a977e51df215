/*
 * Opens a Firebird attachment through the master interface's dispatcher and keeps every interface
 * a benchmark opens on it. The destructor releases whatever is still set, cursor first and
 * attachment last. Callers set a member to null once they close, commit or detach it themselves.
 */
#include "RawAttachment.h"

#include <QScopeGuard>
#include <stdexcept>

using namespace Firebird;

namespace bench {

RawAttachment::RawAttachment(const QString& database, const QString& user, const QString& password)
    : master(fb_get_master_interface()), status(master->getStatus()), st(status),
      provider(master->getDispatcher())
{
    IXpbBuilder* dpb = nullptr;
    try {
        dpb = master->getUtilInterface()->getXpbBuilder(&st, IXpbBuilder::DPB, nullptr, 0);
        dpb->insertString(&st, isc_dpb_user_name, user.toLatin1().constData());
        dpb->insertString(&st, isc_dpb_password, password.toLatin1().constData());
        dpb->insertString(&st, isc_dpb_lc_ctype, "NONE");
        attachment = provider->attachDatabase(&st, database.toLocal8Bit().constData(),
                                              dpb->getBufferLength(&st), dpb->getBuffer(&st));
        dpb->dispose();
    } catch (const FbException& e) {
        const std::string text = message("attach", e);
        if (dpb)
            dpb->dispose();
        provider->release();
        status->dispose();
        throw std::runtime_error(text);
    }
}

RawAttachment::~RawAttachment()
{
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
    provider->release();
    status->dispose();
}

std::string RawAttachment::message(const char* what, const FbException& e) const
{
    char text[1024];
    // formatStatus writes at most the 1024 bytes of the buffer, and the result reads as the
    // caller's word, a colon, then the server's text.
    master->getUtilInterface()->formatStatus(text, sizeof text, e.getStatus());
    return std::string(what) + ": " + text;
}

} // namespace bench
