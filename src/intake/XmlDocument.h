#pragma once

#include "intake/DocumentReading.h"
#include "intake/DocumentText.h"

#include <QByteArray>
#include <QString>
#include <pugixml.hpp>
#include <string_view>
#include <utility>
#include <vector>

namespace intake {

// The text of a text element, as a place in its document.
struct TextOf {
    pugi::xml_node element;
};

// The loaded document (`XMLDoc`), parsed without validation from the text the validator reads
// (readDocumentText): the encoding the mark or declaration names, no document whose DOCTYPE
// declares entities, nothing outside the file. What a document means is its elements, their
// attributes and their character data: comments, processing instructions and whitespace-only
// text between elements are not kept. The text that starts an element is kept in the element
// itself, not in a text node of its own (which would cost as much memory as the element again);
// text() reads it there.
//
// Texts are read through text() and attributeText(), which replace the predefined and numeric
// references and refuse any other (a reference is never kept as written) and end lines as XML
// does. Memory is bounded by the file's size.
class XmlDocument {
public:
    XmlDocument() = default;
    XmlDocument(const XmlDocument&) = delete;
    XmlDocument& operator=(const XmlDocument&) = delete;

    // Reads the file once and parses it. A document that is not well formed, one that cannot
    // be read or is refused while read, raises failures::Error (with the line and column of a
    // fault); the document is then inactive.
    void load(const QString& path);
    // The same with a document's bytes as they were read from `path`.
    void load(QByteArray bytes, const QString& path);

    // Frees the tree and its text once the walk has taken what it needs; the document is then
    // inactive.
    void release();

    // The path as given to load().
    const QString& fileName() const { return fileName_; }
    bool isActive() const { return active_; }
    pugi::xml_node documentElement() const { return document_.document_element(); }

    // An element's character data, its texts and CDATA sections in order, references replaced;
    // empty when it has none. Raises failures::Error for an element that holds elements, for a
    // reference to an entity XML does not predefine and for a character reference to a
    // character XML does not allow (NUL, say), naming the line.
    QString text(pugi::xml_node element) const;
    // An attribute's value, references replaced and blanks normalised as XML does.
    QString attributeText(pugi::xml_attribute attribute) const;

    // Where in the file an element's start tag, a text element's text or an attribute's value
    // begins.
    TextPosition positionOf(pugi::xml_node element) const;
    qint64 lineOf(pugi::xml_node node) const;
    qint64 lineOf(TextOf text) const;
    qint64 lineOf(pugi::xml_attribute attribute) const;

private:
    enum class Reading { Text, Cdata, Attribute };
    qint64 offsetOfText(const char* text) const;
    TextPosition positionAt(qint64 offset) const;
    QString decoded(const char* raw, Reading reading) const;

    QString fileName_;
    bool active_ = false;
    QByteArray text_;  // UTF-8, parsed in place: it lives as long as the tree
    LineStarts lines_; // the parser keeps no line ends of its own
    pugi::xml_document document_;
};

// The qualified name as written in the document, prefix included; empty for a node that is not
// an element.
QString nodeName(pugi::xml_node node);
// The part of a qualified name after its prefix.
std::string_view localName(const char* qualifiedName);

// "xmlns" or "xmlns:" and a prefix.
bool isNamespaceDeclaration(pugi::xml_attribute attribute);

// An element that holds no elements and some character data.
bool isTextElement(pugi::xml_node node);
// An element whose first child is a text, kept in the element (see XmlDocument).
bool startsWithText(pugi::xml_node node);

// The namespaces declared around the element a walk is at, as XML scopes them. A walk enters
// every element it visits and leaves every node once everything beneath it has been left.
class NamespaceScope {
public:
    explicit NamespaceScope(const XmlDocument& document) : document_(document) {}

    // Takes the element's declarations into scope and returns the namespace of its name;
    // nullptr when it has none. Raises failures::Error, naming the place, for a prefix of the
    // element or of one of its attributes that no declaration binds.
    const QString* enter(pugi::xml_node element);
    void leave(pugi::xml_node node);
    void clear() { bindings_.clear(); }

private:
    struct Binding {
        std::string_view prefix; // empty for the default namespace
        QString uri;             // empty: the declaration undoes an outer one
        pugi::xml_node owner;
    };
    const QString* lookUp(std::string_view prefix) const;

    const XmlDocument& document_;
    std::vector<Binding> bindings_; // outermost first
};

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
