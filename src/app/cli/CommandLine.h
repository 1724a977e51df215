#pragma once

#include "failures/Errors.h"

#include <QHash>
#include <QStringList>

namespace cli {

// Exit codes of the command.
enum ExitCode {
    kDone = 0,
    kRefused = 1,  // invalid or refused document, or an operation that failed
    kUnusable = 2, // wrong usage, or an installation that is missing, incomplete or in use
};

enum class Command { Help, Validate, Import, Findings, Clear, Report };
enum class Format { Tsv, Csv, Xlsx };

// One call of the command, as its arguments ask for it.
struct Invocation {
    Command command = Command::Help;
    QString help;          // Help: the text to print
    QString programFolder; // empty: the command's own folder
    QString analysis;      // Import, Findings, Clear, Report: the analysis's word
    QStringList files;
    int slot = 1; // Import of "pair": the document compared, 1 or 2
    bool validate = true;
    bool firstErrorOnly = false; // validate: the program's message instead of every error
    bool onlyInconsistencies = false;
    QHash<QString, QString> search; // Findings, Report: the filter panel's texts, by field
    Format format = Format::Tsv;
    QString pdf;    // Report: the file written
    QString output; // Findings: the file written; empty: the standard output
};

// Arguments that do not make a call; the message says what is wrong and where to read more.
class UsageError : public failures::Error {
public:
    using failures::Error::Error;
};

// The arguments after the program name. Raises UsageError.
Invocation parseArguments(const QStringList& arguments);

} // namespace cli
