#pragma once

#include "support/QStringPrinter.h"
#include "ui/Environment.h"
#include "ui/Progress.h"
#include "ui/Termination.h"
#include "ui/UserDialogs.h"

#include <QStringList>
#include <deque>
#include <functional>
#include <vector>

namespace testing_support {

// Answers in the order scripted and records every box, so a test can check the exact texts.
class ScriptedDialogs : public ui::UserDialogs {
public:
    std::vector<Message> shown;
    std::deque<ui::Answer> answers; // for Yes/No boxes; default button when empty
    std::deque<QString> files;      // for open-file dialogs; cancel when empty
    std::deque<QString> folders;    // for folder dialogs; cancel when empty
    std::deque<QString> saveFiles;  // for save-file dialogs; cancel when empty
    int fileDialogs = 0;
    int folderDialogs = 0;
    int beeps = 0;
    QStringList fileFilters;
    QStringList suggestedNames; // one per save-file dialog
    // What else happens while a box is open (another program replacing a file, say).
    std::function<void(const Message&)> whileShown;

    ui::Answer show(const Message& message) override;
    QString openFile(const QString& filter, const QString& previous) override;
    QString saveFile(const QString& filter, const QString& suggestedName) override;
    QString selectFolder() override;
    void beep() override { ++beeps; }

    QStringList texts() const;
};

// Records what the wait windows would have shown.
class RecordingWaits : public ui::WaitWindows {
public:
    QStringList texts; // every text in order, plain and activity windows alike
    int open = 0;      // windows currently open
    std::unique_ptr<ui::Progress> openPlain(const QString& text) override;
    std::unique_ptr<ui::Progress> openActivity(const QString& caption) override;
};

class RecordingTermination : public ui::Termination {
public:
    int requests = 0;
    void requestTermination() override { ++requests; }
    bool terminationRequested() const override { return requests > 0; }
};

// Scripted seams bundled for tests that need an environment.
struct ScriptedEnvironment {
    ScriptedDialogs dialogs;
    RecordingWaits waits;
    RecordingTermination termination;
    ui::Environment env() { return {dialogs, waits, termination}; }
};

} // namespace testing_support
