#pragma once

#include <QString>
#include <optional>

namespace intake {

// The common causes the XML parser reports, in Portuguese. They are chosen by the parser's
// message domain and error code; the parameters (names, values, limits) are taken from the
// parser's own text, a long value cut (shownValue). Empty for a cause that is not mapped: the
// parser's text is shown then, cut likewise (shownParserText).
std::optional<QString> portugueseCause(const char16_t* domain, unsigned code,
                                       const QString& parserText);
QString shownParserText(const QString& parserText);

} // namespace intake
