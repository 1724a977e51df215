#pragma once

#include <QString>

namespace intake {

// Whether XML allows the character in a document: no control characters but tab and line
// ends, no surrogates, no U+FFFE or U+FFFF.
bool isXmlChar(char32_t c);

// Line and column (both from 1, columns in characters) of a place in a document's text. Lines
// end as in XML: CR LF, CR alone and LF alone each end one.
struct TextPosition {
    qint64 line = 1;
    qint64 column = 1;
};

// The message of a document that is not well formed.
QString malformedDocumentMessage(TextPosition at, const QString& cause);

} // namespace intake
