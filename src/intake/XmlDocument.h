#pragma once

#include <QByteArray>
#include <QString>
#include <pugixml.hpp>

namespace intake {

// The loaded document (`XMLDoc`). Parsed without validation; whitespace-only text is dropped,
// comments and processing instructions stay nodes, as in the platform's DOM.
//
// Nothing outside the file is ever read: the parser expands only the predefined and numeric
// character references, so a declared entity stays in the text as written ("&lol9;") and a
// DOCTYPE's external subset is never fetched. Memory is bounded by the file's size.
class XmlDocument {
public:
    XmlDocument() = default;
    XmlDocument(const XmlDocument&) = delete;
    XmlDocument& operator=(const XmlDocument&) = delete;

    // Parses the file. A document that is not well formed, or a file that cannot be read,
    // raises ui::Error with the line and column of the fault; the document is then inactive.
    void load(const QString& path);

    // The path as given to load().
    const QString& fileName() const { return fileName_; }
    bool isActive() const { return active_; }
    pugi::xml_node documentElement() const { return document_.document_element(); }

private:
    QString fileName_;
    bool active_ = false;
    QByteArray text_; // UTF-8, parsed in place: it lives as long as the tree
    pugi::xml_document document_;
};

// The qualified name as written in the document, prefix included; empty for a node that is not
// an element.
QString nodeName(pugi::xml_node node);

// An element whose only child is one text node (a CDATA section does not count).
bool isTextElement(pugi::xml_node node);

// The text of a text element; raises ui::Error for any other node.
QString elementText(pugi::xml_node node);

// Visits root and every node beneath it in document order. Iterative, so a deeply nested
// document cannot exhaust the stack.
enum class Visit { Descend, SkipChildren, Stop };
template <typename Visitor> void preorder(pugi::xml_node root, Visitor&& visit)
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
        while (node != root && !node.next_sibling())
            node = node.parent();
        if (node == root)
            return;
        node = node.next_sibling();
    }
}

} // namespace intake
