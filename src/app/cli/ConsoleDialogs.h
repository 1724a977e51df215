#pragma once

#include "failures/Errors.h"
#include "ui/UserDialogs.h"

#include <QHash>
#include <QList>
#include <utility>

namespace cli {

class Console;

// The schema of a document could not be found; the windows would ask for it with
// "Localize o arquivo ", a command cannot.
class SchemaNotFound : public failures::Error {
public:
    explicit SchemaNotFound(const QString& path);
};

// Message boxes as lines of text: warnings and errors on the standard error, everything else
// (the import summary, "Operação Concluída!!!") on the standard output. Nobody is asked:
// a question gets the answer set for it, or its default button; file and folder dialogs are
// cancelled. A schema that cannot be found ("Localize o arquivo ") raises SchemaNotFound
// while the schema is required; otherwise it is passed over as a cancelled dialog.
class ConsoleDialogs : public ui::UserDialogs {
public:
    enum class Routing { ByIcon, AllToError };

    explicit ConsoleDialogs(Console& console, Routing routing = Routing::ByIcon);

    void answer(const QString& question, ui::Answer answer);
    void requireSchema(bool required) { schemaRequired_ = required; }
    // A message with errors listed beside it is written as those errors, one a line, as
    // compilers and xmllint write them: "FILE:LINE:COLUMN: cause".
    void listErrors(bool list) { listErrors_ = list; }

    // Keeps messages instead of writing them, until release() writes them in order or
    // discard() drops them: whether the start-up's messages are worth reading is known only
    // at its end.
    void hold();
    void release();
    void discard();

    ui::Answer show(const Message& message) override;
    QString openFile(const QString& filter, const QString& previous) override;
    QString saveFile(const QString& filter, const QString& suggestedName) override;
    QString selectFolder() override;
    void beep() override {}

private:
    void write(bool toError, const QString& text);
    static QString errorLines(const ui::DocumentErrors& errors);

    Console& console_;
    Routing routing_;
    QHash<QString, ui::Answer> answers_;
    bool schemaRequired_ = true;
    bool listErrors_ = false;
    bool holding_ = false;
    QList<std::pair<bool, QString>> held_; // (to the standard error, text)
};

} // namespace cli
