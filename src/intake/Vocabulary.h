#pragma once

#include <QString>
#include <optional>

// The element names a load looks for. An element is known by its namespace and its local name
// (compared in upper case), as XML names it; the prefix a document chooses means nothing.
namespace intake {

// What a load reads a document as (`Num`), numbered as the loads are.
enum class LoadMode {
    None = 0, // an analysis that imports no document
    CurrentAccount = 1,
    Ledger = 2,
};

// The namespace of the AUDESP vocabulary every document kind shares: the header (fiscal year
// and month) and the organisational codes.
inline const QString kGenericNamespace =
    QStringLiteral("http://www.tce.sp.gov.br/audesp/xml/generico");

// Which vocabulary a name belongs to: the document's own (the namespace of its document
// element, whatever it is), the generic one, or neither.
enum class Vocabulary { Document, Generic, Other };

// Whether a document element of this local name is accepted in the mode.
bool isAcceptedRoot(const QString& upperLocalName, LoadMode mode);

// Whether the element children of an element of this name are records in the mode.
bool isRecordParent(Vocabulary vocabulary, const QString& upperLocalName, LoadMode mode);

// The seven names that carry a record's balances.
bool isBalanceName(Vocabulary vocabulary, const QString& upperLocalName);

// The header elements: the fiscal year and the month of the document.
bool isYearName(Vocabulary vocabulary, const QString& upperLocalName);
bool isMonthName(Vocabulary vocabulary, const QString& upperLocalName);

// An identifying element's text as it enters the current-account key; nothing for a name with
// an integer normal form whose text is not an integer.
std::optional<QString> normalForm(Vocabulary vocabulary, const QString& upperLocalName,
                                  const QString& text);

// A name as the analysis database keeps it (a record's tag, the names of its identifying
// elements): the generic vocabulary's with the prefix "gen:", the document's own without a
// prefix, any other as written. Ordinary documents write them so; a document that chooses other
// prefixes gets the same keys.
QString storedName(Vocabulary vocabulary, const QString& qualifiedName);

// The words a refusal uses for the names the load looks for.
QString namespaceText(const QString& uri);

} // namespace intake
