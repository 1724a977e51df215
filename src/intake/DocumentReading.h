#pragma once

#include "failures/Errors.h"
#include "intake/DocumentEncoding.h"
#include "intake/DocumentText.h"

#include <QByteArray>
#include <QString>
#include <memory>
#include <optional>
#include <vector>

class QFile;

// A document is read once, into the text both the loader and the validator read: decoded and
// checked character by character, and kept within the bounds an AUDESP document never comes
// near, so that a hostile one is refused while it is read, before either parser sees it.
namespace intake {

// AUDESP documents are a handful of levels deep, with a few attributes on an element and values
// of at most a few hundred characters. The validator's time grows with the square of the depth
// and steeply with attribute counts; these bounds keep every document well under a second.
struct ReadingLimits {
    int depth = 100;
    int attributes = 100;
    qsizetype valueLength = 10'000; // characters of a name, an attribute value or a text
};

// What stopped the reading of a document, where, and why; message() is the person's.
class ReadingFault : public failures::Error {
public:
    enum class Kind { Malformed, Refused };
    ReadingFault(Kind kind, TextPosition at, const QString& cause);

    Kind kind;
    TextPosition at;
    QString cause;
};

// Where each line of a document's UTF-8 text starts, by byte offset.
using LineStarts = std::vector<quint32>;

// A whole document's text. Raises failures::Error for a document start neither reader accepts
// (refusalOf) and ReadingFault at the first fault.
QByteArray readDocumentText(QByteArray bytes, LineStarts* lineStarts = nullptr);

// Reads a document's bytes chunk by chunk into its checked UTF-8 text, counting lines as XML
// counts them.
class DocumentReader {
public:
    // lineStarts, when given, receives the offset of every line's start. Raises failures::Error for
    // an encoding that is not supported.
    explicit DocumentReader(const DocumentEncoding& encoding, LineStarts* lineStarts = nullptr);
    ~DocumentReader();
    DocumentReader(const DocumentReader&) = delete;
    DocumentReader& operator=(const DocumentReader&) = delete;

    // Appends the text of the next bytes to out (`last`: there are no more). False at the first
    // fault: out then holds the text before it, and fault() says what it is.
    bool read(QByteArrayView bytes, bool last, QByteArray& out);
    const std::optional<ReadingFault>& fault() const;

private:
    friend QByteArray readDocumentText(QByteArray bytes, LineStarts* lineStarts);
    struct Impl;
    std::unique_ptr<Impl> d_;
};

// A document's file opened for reading. A name that finds no file as the file system spells
// names (UTF-8) is tried in Latin-1, as files named on Windows often arrive. Raises
// failures::Error, saying why, when it cannot be opened.
std::unique_ptr<QFile> openDocumentFile(const QString& path);
bool documentFileExists(const QString& path);
// The whole file, read once. Raises failures::Error when it cannot be read.
QByteArray readDocumentFile(const QString& path);

} // namespace intake
