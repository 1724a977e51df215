#pragma once

#include <QString>
#include <memory>

namespace ui {

// A wait window on screen for the length of one step; destroying it closes it.
class Progress {
public:
    virtual ~Progress() = default;
    // Rewrites the message line and repaints at once.
    virtual void setText(const QString& text) = 0;
    // Lets pending window messages run (the wait window paints, the clock ticks).
    virtual void processEvents() = 0;
};

class WaitWindows {
public:
    virtual ~WaitWindows() = default;
    // The plain translucent strip with one message line.
    virtual std::unique_ptr<Progress> openPlain(const QString& text) = 0;
    // The activity window with its caption line and the busy cursor while shown.
    virtual std::unique_ptr<Progress> openActivity(const QString& caption) = 0;
};

// "37% Concluído..." for 37 of 100 records: the nearest whole percent, halves to even.
QString percentDone(qint64 done, qint64 total);

// Keeps a wait window's "NN% Concluído..." line for a loop over `total` items, rewriting it
// only when the whole percent changes: the same text again would only cost a repaint, and a
// loop over a hundred thousand records should not format a text for each.
class PercentDone {
public:
    PercentDone(Progress& progress, qint64 total) : progress_(progress), total_(total) {}
    void show(qint64 done);

private:
    Progress& progress_;
    qint64 total_;
    qint64 shown_ = -1;
};

} // namespace ui
