/*
 * Builds two things side by side: the filter expression text a person reads, and the list of
 * conditions that rows are actually matched against. Every builder except situation goes through
 * add, so each appended text piece has exactly one matching condition. Pieces carry a trailing
 * space, and add puts " AND " between them.
 */
#include "presentation/Filter.h"

namespace presentation {

namespace {

// The UPPER(...) wrapping exists only in the displayed text; in the condition, the same choice is
// carried as the upper flag.
QString fieldTerm(const QString& field, Filter::Compare compare)
{
    return compare == Filter::Compare::Upper ? QStringLiteral("UPPER(%1)").arg(field) : field;
}

} // namespace

Filter Filter::situation(const QString& code)
{
    Filter f;
    // Unlike the other builders, this writes the text directly, without a trailing space, and
    // records the condition even when the code is blank.
    f.text_ = QStringLiteral("SITUACAO = '") + code + QStringLiteral("'");
    f.conditions_.append({QStringLiteral("SITUACAO"), Condition::Match::Equals, false, code});
    return f;
}

Filter& Filter::equals(const QString& field, const QString& text)
{
    const QString value = text.trimmed();
    if (!value.isEmpty())
        add(field + QStringLiteral(" = '") + value + QStringLiteral("' "),
            {field, Condition::Match::Equals, false, value});
    return *this;
}

Filter& Filter::startsWith(const QString& field, const QString& text, Compare compare)
{
    const QString value = text.trimmed();
    if (!value.isEmpty())
        add(fieldTerm(field, compare) + QStringLiteral(" LIKE '") + value + QStringLiteral("%' "),
            {field, Condition::Match::StartsWith, compare == Compare::Upper, value});
    return *this;
}

Filter& Filter::contains(const QString& field, const QString& text, Compare compare, Blanks blanks)
{
    // The emptiness test always trims, so text made only of blanks adds nothing even under Keep.
    if (text.trimmed().isEmpty())
        return *this;
    const QString value = blanks == Blanks::Trim ? text.trimmed() : text;
    add(fieldTerm(field, compare) + QStringLiteral(" LIKE '%") + value + QStringLiteral("%' "),
        {field, Condition::Match::Contains, compare == Compare::Upper, value});
    return *this;
}

void Filter::add(const QString& piece, Condition condition)
{
    // The separator is added only when some text is already there, so a filter made by situation
    // and then extended reads "SITUACAO = 'DF' AND ...".
    if (!text_.isEmpty())
        text_ += QStringLiteral(" AND ");
    text_ += piece;
    conditions_.append(std::move(condition));
}

} // namespace presentation
