#include "support/ScriptedDialogs.h"

namespace testing_support {

ui::Answer ScriptedDialogs::show(const Message& message)
{
    shown.push_back(message);
    // The hook runs before an answer is taken, so a test can change the world while the box counts
    // as open and the code under test sees the change after the reply.
    if (whileShown)
        whileShown(message);
    // An Ok-only box takes nothing from answers, so the queue lines up with Yes/No boxes alone.
    if (message.buttons == ui::Buttons::Ok)
        return ui::Answer::Ok;
    if (answers.empty())
        return message.defaultButton;
    const ui::Answer a = answers.front();
    answers.pop_front();
    return a;
}

QString ScriptedDialogs::openFile(const QString& filter, const QString& previous)
{
    ++fileDialogs;
    fileFilters << filter;
    // With no scripted file left, the dialog returns the previous path it was given.
    if (files.empty())
        return previous;
    const QString f = files.front();
    files.pop_front();
    return f;
}

QString ScriptedDialogs::saveFile(const QString& filter, const QString& suggestedName)
{
    fileFilters << filter;
    suggestedNames << suggestedName;
    // An empty string is how the caller sees a cancelled save dialog.
    if (saveFiles.empty())
        return {};
    const QString f = saveFiles.front();
    saveFiles.pop_front();
    return f;
}

QString ScriptedDialogs::selectFolder()
{
    ++folderDialogs;
    if (folders.empty())
        return {};
    const QString f = folders.front();
    folders.pop_front();
    return f;
}

QStringList ScriptedDialogs::texts() const
{
    QStringList out;
    for (const auto& m : shown)
        out << m.text;
    return out;
}

namespace {
class RecordingProgress : public ui::Progress {
public:
    // Construction and destruction keep owner_.open equal to the number of live progress objects;
    // the owner must outlive every one of them.
    explicit RecordingProgress(RecordingWaits& owner) : owner_(owner) { ++owner_.open; }
    ~RecordingProgress() override { --owner_.open; }
    void setText(const QString& text) override { owner_.texts << text; }
    void processEvents() override {}

private:
    RecordingWaits& owner_;
};
} // namespace

std::unique_ptr<ui::Progress> RecordingWaits::openPlain(const QString& text)
{
    // The progress object exists before the text is recorded, so open already counts the window
    // when its first text lands.
    auto p = std::make_unique<RecordingProgress>(*this);
    texts << text;
    return p;
}

std::unique_ptr<ui::Progress> RecordingWaits::openActivity(const QString& caption)
{
    auto p = std::make_unique<RecordingProgress>(*this);
    texts << caption;
    return p;
}

} // namespace testing_support
