#pragma once

#include <QByteArray>
#include <QString>
#include <cstdio>

namespace cli {

// The command's two output streams, and the one status line (the progress bar) that may stand
// on the standard error of a terminal. Anything written erases the status line first, so a
// message never ends up glued to half a bar.
class Console {
public:
    // statusLine: whether the standard error is a terminal, where a status line can be drawn.
    Console(std::FILE* out, std::FILE* err, bool statusLine);

    void out(const QString& text);
    void outBytes(const QByteArray& bytes);
    void err(const QString& text);

    // Replaces the status line; nothing when there is none.
    void status(const QString& text);
    void clearStatus();

private:
    void write(std::FILE* stream, const QByteArray& bytes);

    std::FILE* out_;
    std::FILE* err_;
    bool statusLine_;
    QString status_; // the text standing on the status line, empty when none
};

} // namespace cli
