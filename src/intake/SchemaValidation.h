#pragma once

#include "ui/DocumentErrors.h"

#include <QString>
#include <memory>

class QIODevice;

namespace data {
class TDM;
}

namespace intake {

// The outcome of one validating pass: every error, none when the document passed.
using ValidationResult = ui::DocumentErrors;

// What choosing a document's schema needs, read from the start of the document up to its
// document element's start tag, whatever the document's size.
struct DocumentHeader {
    // The DOCTYPE's system identifier; else the location part of the document element's
    // xsi:schemaLocation (from its first blank on, leading blanks removed; the whole value when
    // it has no blank); else its xsi:noNamespaceSchemaLocation; else empty.
    QString schemaReference;
    // The namespace and local name of the document element, and where its start tag is.
    QString documentNamespace;
    QString rootName;
    qint64 rootLine = 0;
    qint64 rootColumn = 0;
};

// The open document read from its start; empty when it cannot be read that far (validating it
// then says why).
DocumentHeader readDocumentHeader(QIODevice& document);

// The document's kind word ("CONTASCORRENTES_14", ...): the kind its document element names
// when it is one of those turned into records, else the first kind word its schema reference
// holds; empty when neither tells. The schema itself is always the installation's.
QString documentKind(const DocumentHeader& header);

// The schema file of a kind in the XSD folder, named from the configured year's schema base
// names, whether it exists or not; empty for a word that is no kind.
QString schemaFileFor(const QString& kind, const QString& xsdFolder, const data::TDM& dm);

// A streaming validator: memory does not grow with the document, and every error is listed
// (up to the limit of ui::DocumentErrors). With a schema, every document is validated against
// it; without one, only well-formedness is checked. It reads the text the loader reads
// (DocumentReader), so both judge the same characters, and hostile depth, attribute counts
// and value lengths are refused before the parser sees them. It never fetches anything:
// schema imports are read only from local files, a DOCTYPE's external subset is skipped
// unread, any other external entity is refused, and entity expansion is bounded.
class SchemaValidator {
public:
    SchemaValidator();
    // Loads the schema; raises failures::Error when it cannot be read or is no schema.
    explicit SchemaValidator(const QString& schemaPath);
    ~SchemaValidator();
    SchemaValidator(const SchemaValidator&) = delete;
    SchemaValidator& operator=(const SchemaValidator&) = delete;

    // The open document, read from its start; name: how the errors name it.
    ValidationResult validate(QIODevice& document, const QString& name);

private:
    struct Impl;
    std::unique_ptr<Impl> d_;
};

// One document file against one schema (an empty schema path checks well-formedness only).
// Raises failures::Error when the file cannot be opened.
ValidationResult validateAgainstSchema(const QString& documentPath, const QString& schemaPath);

// The warning shown for a document that failed validation: its first error.
QString invalidDocumentMessage(const ValidationResult& result);

} // namespace intake
