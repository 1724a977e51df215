#pragma once

#include <QList>
#include <QString>

namespace ui {

// One error found in a document: where it is and why.
struct DocumentError {
    qint64 line = 0;   // from 1
    qint64 column = 0; // from 1, in characters: the character at fault or the offending value
    QString cause;
    QString sourceText; // the line at fault (an excerpt around the column when very long)
};

// Every error found in one document, in document order. Past kMaxListedErrors they are only
// counted, so a document wrong on every line costs bounded memory.
struct DocumentErrors {
    static constexpr qint64 kMaxListedErrors = 10000;

    QString path;
    QList<DocumentError> errors;
    qint64 skipped = 0; // found beyond the listed ones

    bool isEmpty() const { return errors.isEmpty(); }
    qint64 total() const { return errors.size() + skipped; }
};

} // namespace ui
