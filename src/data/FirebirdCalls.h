#pragma once

// The Firebird layer's own plumbing, shared by its source files and by nothing else: the
// checked status, the interface handle and the state that connections, transactions and
// statements share.
#include "data/Firebird.h"

#include <firebird/Interface.h>
#include <utility>

namespace data::fb {

Firebird::IMaster* master();
// The driver error of a status vector, copied before the status object is reused.
DriverError errorOf(const intptr_t* vector);
// Bookkeeping for liveHandles().
void countOpened();
void countReleased();

// The client library calls checkException after every call it is given this status for, so
// a failure raises DriverError at once and no result can go unchecked.
class Status : public Firebird::BaseStatusWrapper<Status> {
public:
    Status() : BaseStatusWrapper(master()->getStatus()) {}
    ~Status() { status->dispose(); }
    Status(const Status&) = delete;
    Status& operator=(const Status&) = delete;

    static void checkException(Status* s)
    {
        if (!s->dirty || !(s->getState() & Firebird::IStatus::STATE_ERRORS))
            return;
        DriverError error = errorOf(s->getErrors());
        s->clearException();
        throw error;
    }
};

// Owns one reference to a reference-counted interface. The closing calls of the client
// library (commit, rollback, free, close, detach) release the interface when they succeed and
// leave it when they fail, so close() forgets it only after success; otherwise the
// destructor releases it.
template <typename T> class Handle {
public:
    Handle() = default;
    explicit Handle(T* p) : p_(p)
    {
        if (p_)
            countOpened();
    }
    Handle(Handle&& other) noexcept : p_(std::exchange(other.p_, nullptr)) {}
    Handle& operator=(Handle&& other) noexcept
    {
        if (this != &other) {
            release();
            p_ = std::exchange(other.p_, nullptr);
        }
        return *this;
    }
    ~Handle() { release(); }

    T* get() const { return p_; }
    T* operator->() const { return p_; }
    explicit operator bool() const { return p_ != nullptr; }

    template <typename Close> void close(Close closeCall)
    {
        Status st;
        (p_->*closeCall)(&st);
        p_ = nullptr;
        countReleased();
    }
    // For destructors and for cleaning up after another error: closes, or at least drops the
    // reference when the close fails (the link may be gone already).
    template <typename Close> void closeOrRelease(Close closeCall) noexcept
    {
        if (!p_)
            return;
        try {
            close(closeCall);
        } catch (const DriverError&) {
            release();
        }
    }
    void release()
    {
        if (p_) {
            p_->release();
            p_ = nullptr;
            countReleased();
        }
    }

private:
    T* p_ = nullptr;
};

struct Connection::State {
    Handle<Firebird::IAttachment> attachment;
    // Rolled back when the connection closes, so the attachment can be detached.
    std::vector<std::weak_ptr<Transaction::State>> transactions;
};

struct Transaction::State {
    std::shared_ptr<Connection::State> connection;
    Handle<Firebird::ITransaction> transaction;

    bool active() const { return transaction && connection->attachment; }
    void requireActive() const
    {
        if (!active())
            throw failures::DataAccessError::closedDataset();
    }
    Firebird::IAttachment* attachment() const { return connection->attachment.get(); }
};

} // namespace data::fb
