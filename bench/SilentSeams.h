#pragma once

#include "ui/Progress.h"
#include "ui/Termination.h"
#include "ui/UserDialogs.h"

#include <QElapsedTimer>
#include <QStringList>
#include <cstdio>
#include <memory>

namespace bench {

// Nobody to ask: every question takes its default answer, no wait window is drawn.
struct Silent : ui::UserDialogs, ui::WaitWindows, ui::Termination {
    // When each wait window opened, from the first one on: the phases of an operation.
    QElapsedTimer clock;
    QStringList opened;
    QList<qint64> openedAt;

    struct NoProgress : ui::Progress {
        void setText(const QString&) override {}
        void processEvents() override {}
    };
    // Summaries and questions go unsaid; a warning or an error is printed.
    ui::Answer show(const Message& m) override
    {
        if (m.icon == ui::Icon::Warning || m.icon == ui::Icon::Error)
            std::fprintf(stderr, "%s\n", qPrintable(m.text));
        return m.defaultButton;
    }
    QString openFile(const QString&, const QString&) override { return {}; }
    QString saveFile(const QString&, const QString&) override { return {}; }
    QString selectFolder() override { return {}; }
    void beep() override {}
    std::unique_ptr<ui::Progress> openPlain(const QString& text) override
    {
        if (!clock.isValid())
            clock.start();
        opened << text;
        openedAt << clock.elapsed();
        return std::make_unique<NoProgress>();
    }
    std::unique_ptr<ui::Progress> openActivity(const QString&) override
    {
        return std::make_unique<NoProgress>();
    }
    void requestTermination() override {}
    bool terminationRequested() const override { return false; }
};

} // namespace bench
