/*
 * Stands in for the program's message boxes and file dialogs on the console. show() answers
 * questions from a table filled by answer(), and raises SchemaNotFound for a schema that cannot be
 * found. Any other message is formatted and written, or kept while hold() is in effect, to the
 * console's standard output or error. Messages kept until release() come out in the order they
 * arrived, each on the stream chosen for it; discard() drops them.
 */
#include "app/cli/ConsoleDialogs.h"

#include "app/cli/Console.h"

namespace cli {

namespace {

const QString kLocate = QStringLiteral("Localize o arquivo ");

} // namespace

SchemaNotFound::SchemaNotFound(const QString& path)
    : failures::Error(QStringLiteral("Arquivo de esquema XSD não encontrado: ") + path)
{
}

ConsoleDialogs::ConsoleDialogs(Console& console, Routing routing)
    : console_(console), routing_(routing)
{
}

void ConsoleDialogs::answer(const QString& question, ui::Answer answer)
{
    // Keyed by the question's exact text; a later answer for the same text replaces the earlier
    // one.
    answers_.insert(question, answer);
}

void ConsoleDialogs::hold()
{
    holding_ = true;
}

void ConsoleDialogs::release()
{
    holding_ = false;
    // Each held message goes to the stream chosen when it was held, in the order show() received
    // them.
    for (const auto& [toError, text] : std::as_const(held_))
        write(toError, text);
    held_.clear();
}

void ConsoleDialogs::discard()
{
    holding_ = false;
    held_.clear();
}

ui::Answer ConsoleDialogs::show(const Message& message)
{
    // A question with no answer set for its exact text gets its default button.
    if (message.buttons == ui::Buttons::YesNo)
        return answers_.value(message.text, message.defaultButton);
    // The open-file dialog that follows cannot be answered: without a schema to validate
    // against, the import ends here, before anything is stored.
    if (message.text.startsWith(kLocate)) {
        // The path is whatever follows the prefix, e.g. "Localize o arquivo a.xsd" gives "a.xsd".
        if (schemaRequired_)
            throw SchemaNotFound(message.text.mid(kLocate.size()));
        return ui::Answer::Ok;
    }

    // The listed errors replace the text only when listing is on and the message carries details;
    // otherwise carriage returns become line breaks, so each line of the box is a line of output.
    const QString text = listErrors_ && message.details
                             ? errorLines(*message.details)
                             : QString(message.text).replace(QLatin1Char('\r'), QLatin1Char('\n')) +
                                   QLatin1Char('\n');
    const bool toError = routing_ == Routing::AllToError || message.icon == ui::Icon::Warning ||
                         message.icon == ui::Icon::Error;
    if (holding_)
        held_.append({toError, text});
    else
        write(toError, text);
    return ui::Answer::Ok;
}

QString ConsoleDialogs::errorLines(const ui::DocumentErrors& errors)
{
    QString text;
    for (const ui::DocumentError& e : errors.errors)
        text += QStringLiteral("%1:%2:%3: %4\n")
                    .arg(errors.path, QString::number(e.line), QString::number(e.column), e.cause);
    if (errors.skipped > 0)
        text += QStringLiteral("%1: mais %2 erros além dos %3 listados\n")
                    .arg(errors.path, QString::number(errors.skipped),
                         QString::number(ui::DocumentErrors::kMaxListedErrors));
    return text;
}

void ConsoleDialogs::write(bool toError, const QString& text)
{
    if (toError)
        console_.err(text);
    else
        console_.out(text);
}

QString ConsoleDialogs::openFile(const QString&, const QString& previous)
{
    return previous; // nobody to choose: as if cancelled
}

QString ConsoleDialogs::saveFile(const QString&, const QString&)
{
    return {};
}

QString ConsoleDialogs::selectFolder()
{
    return {};
}

} // namespace cli
