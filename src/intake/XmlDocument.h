#pragma once

#include "intake/DocumentEncoding.h"
#include "intake/DocumentText.h"

#include <QByteArray>
#include <QString>
#include <pugixml.hpp>
#include <utility>

namespace intake {

// The text of a text element, as a place in its document.
struct TextOf {
    pugi::xml_node element;
};

// The loaded document (`XMLDoc`). Parsed without validation; whitespace-only text is dropped,
// comments and processing instructions stay nodes, as in any DOM, but for one thing:
// the text that starts an element is kept in the element itself, not in a text node of its own
// (which would cost as much memory as the element again). isTextElement() and text() read it
// there; a walk that must see that text as a node of its own sees it as the element's value.
//
// It reads what the validator reads (DocumentEncoding): the encoding the mark or declaration
// names, and no document whose DOCTYPE declares entities. Nothing outside the file is ever
// read. Texts are read through text() and attributeText(), which replace the predefined and
// numeric references and refuse any other: a reference is never kept as written. Memory is
// bounded by the file's size.
class XmlDocument {
public:
    XmlDocument() = default;
    XmlDocument(const XmlDocument&) = delete;
    XmlDocument& operator=(const XmlDocument&) = delete;

    // Parses the file. A document that is not well formed, one in an encoding that is not
    // supported or that declares entities, or a file that cannot be read, raises ui::Error
    // (with the line and column of a fault); the document is then inactive.
    void load(const QString& path);

    // Frees the tree and its text once the walk has taken what it needs; the document is then
    // inactive, and loading the same path again parses it anew.
    void release();

    // The path as given to load().
    const QString& fileName() const { return fileName_; }
    bool isActive() const { return active_; }
    pugi::xml_node documentElement() const { return document_.document_element(); }

    // The text of a text element, references replaced. Raises ui::Error for any other node,
    // for a reference to an entity XML does not predefine and for a character reference to a
    // character XML does not allow (NUL, say), naming the line.
    QString text(pugi::xml_node element) const;
    // An attribute's value, references replaced likewise.
    QString attributeText(pugi::xml_attribute attribute) const;

    // The line in the file of an element's start tag, of a text node's first character or of
    // an attribute's value; 0 when the file can no longer be read as it was loaded.
    qint64 lineOf(pugi::xml_node node) const;
    qint64 lineOf(TextOf text) const;
    qint64 lineOf(pugi::xml_attribute attribute) const;

    // Where an element starts in the document, and the element that starts there: a record
    // keeps this small number instead of a pointer into a tree that may be replaced.
    qint64 offsetOf(pugi::xml_node element) const;
    pugi::xml_node elementAt(qint64 offset) const;

private:
    qint64 offsetOfText(const char* text) const;
    // Lines are counted on the file read anew, only when one is asked for: the parsed text
    // has lost some of its line ends to the parser.
    TextPosition positionAt(qint64 offset) const;
    QString decoded(const char* raw) const;

    QString fileName_;
    bool active_ = false;
    DocumentEncoding encoding_;
    QByteArray text_; // UTF-8, parsed in place: it lives as long as the tree
    pugi::xml_document document_;
};

// The qualified name as written in the document, prefix included; empty for a node that is not
// an element.
QString nodeName(pugi::xml_node node);

// An element whose only child is one text node (a CDATA section does not count).
bool isTextElement(pugi::xml_node node);
// An element whose first child is a text node, kept in the element (see XmlDocument).
bool startsWithText(pugi::xml_node node);

// Visits root and every node beneath it in document order, and leaves each visited node once
// everything beneath it that was visited has been left. Iterative, so a deeply nested document
// cannot exhaust the stack. Nothing is left after a Stop.
enum class Visit { Descend, SkipChildren, Stop };
template <typename Visitor, typename Leaver>
void preorder(pugi::xml_node root, Visitor&& visit, Leaver&& leave)
{
    pugi::xml_node node = root;
    while (node) {
        const Visit v = visit(node);
        if (v == Visit::Stop)
            return;
        if (v == Visit::Descend && node.first_child()) {
            node = node.first_child();
            continue;
        }
        leave(node);
        while (node != root && !node.next_sibling()) {
            node = node.parent();
            leave(node);
        }
        if (node == root)
            return;
        node = node.next_sibling();
    }
}
template <typename Visitor> void preorder(pugi::xml_node root, Visitor&& visit)
{
    preorder(root, std::forward<Visitor>(visit), [](pugi::xml_node) {});
}

} // namespace intake
