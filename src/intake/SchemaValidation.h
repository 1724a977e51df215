#pragma once

#include "ui/DocumentErrors.h"

#include <QString>
#include <memory>

namespace data {
class TDM;
}

namespace intake {

// The outcome of one validating pass: every error, none when the document passed.
using ValidationResult = ui::DocumentErrors;

// What choosing and loading a document's schema needs, read from the start of the document up
// to its document element's start tag, whatever the document's size.
struct DocumentHeader {
    // The DOCTYPE's system identifier; else the location part of the document element's
    // xsi:schemaLocation (from its first blank on, leading blanks removed; the whole value when
    // it has no blank); else its xsi:noNamespaceSchemaLocation; else empty.
    QString schemaReference;
    // The namespace of the document element's own name; empty when it has none.
    QString documentNamespace;
};

// Empty when the document cannot be read that far; validating it then says why.
DocumentHeader readDocumentHeader(const QString& documentPath);

// Where the schema of a document with this schema reference is, without asking anyone: the
// reference itself when it names an existing file (a relative one counts from the current
// folder); else the path that the kind words of the reference give in the XSD folder, from the
// configured year's schema base names, whether it exists or not; empty when the reference holds
// none of the kind words.
QString schemaFileFor(const QString& reference, const QString& xsdFolder, const data::TDM& dm);

// A streaming validator: memory does not grow with the document, and every error is listed
// (up to the limit of ui::DocumentErrors). With a schema, every document is validated against
// it; without one, only well-formedness is checked. It never fetches anything: schema imports
// are read only from local files, a DOCTYPE's external subset is skipped unread, any other
// external entity is refused, and entity expansion is bounded.
class SchemaValidator {
public:
    SchemaValidator();
    // Loads the schema, which must have the document's namespace as its target namespace;
    // raises ui::Error when it cannot be read or does not fit.
    SchemaValidator(const QString& schemaPath, const QString& documentNamespace);
    ~SchemaValidator();
    SchemaValidator(const SchemaValidator&) = delete;
    SchemaValidator& operator=(const SchemaValidator&) = delete;

    ValidationResult validate(const QString& documentPath);

private:
    struct Impl;
    std::unique_ptr<Impl> d_;
};

// One document against one schema (an empty schema path checks well-formedness only).
ValidationResult validateAgainstSchema(const QString& documentPath, const QString& schemaPath,
                                       const QString& documentNamespace);

// The warning shown for a document that failed validation: its first error.
QString invalidDocumentMessage(const ValidationResult& result);

} // namespace intake
