#pragma once

#include "intake/Vocabulary.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

// The fuzz target's own reading of a document, by another parser (Xerces: namespaces on,
// nothing fetched, entity expansion bounded), and what an import must do with the document under
// the rules it promises. Written from those rules, apart from the program's reading.
namespace reference {

// The document as the other parser reads it: elements with their namespace, names and
// attributes in document order, and between them the runs of character data as a DOM holds
// them (texts split by comments and processing instructions, CDATA sections apart).
struct Node {
    bool element = false;
    QString uri, local, qname;
    std::vector<std::pair<QString, QString>> attributes;
    QString text; // of a character-data node
    std::vector<Node> children;
};

// The document's tree, or nothing when Xerces does not read it; declares: its DOCTYPE declares
// an entity or an attribute, which both readers refuse.
std::optional<Node> readByXerces(const QByteArray& bytes, bool& declares);

// What the import must do with a document: refuse it, or store these rows under this month.
struct Meaning {
    bool refused = false;
    int month = 0;
    QStringList rows; // as rowText() writes the stored ones
};

// What the import of the given load mode must do with the document read.
Meaning meaningOf(const Node& root, intake::LoadMode mode);

// An amount as the rows compared write it: "-12.30", "<null>" for none.
QString amountText(const std::optional<qint64>& cents);

} // namespace reference
