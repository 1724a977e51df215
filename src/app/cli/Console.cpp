#include "app/cli/Console.h"

namespace cli {

namespace {

// Back to the start of the line and erase it.
constexpr char kEraseLine[] = "\r\x1b[K";

} // namespace

Console::Console(std::FILE* out, std::FILE* err, bool statusLine)
    : out_(out), err_(err), statusLine_(statusLine)
{
}

void Console::out(const QString& text)
{
    outBytes(text.toUtf8());
}

void Console::outBytes(const QByteArray& bytes)
{
    clearStatus();
    write(out_, bytes);
}

void Console::err(const QString& text)
{
    clearStatus();
    write(err_, text.toUtf8());
}

void Console::status(const QString& text)
{
    // The walk sets the same text once per record; a terminal is slow to be told again.
    if (!statusLine_ || text == status_)
        return;
    write(err_, kEraseLine + text.toUtf8());
    status_ = text;
}

void Console::clearStatus()
{
    if (status_.isEmpty())
        return;
    write(err_, kEraseLine);
    status_.clear();
}

void Console::write(std::FILE* stream, const QByteArray& bytes)
{
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stream);
    std::fflush(stream);
}

} // namespace cli
