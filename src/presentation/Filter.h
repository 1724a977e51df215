#pragma once

#include <QList>
#include <QString>

namespace presentation {

// One condition of a filter. The value is plain text, never a pattern.
struct Condition {
    enum class Match { Equals, StartsWith, Contains };
    QString field;
    Match match = Match::Equals;
    bool upper = false; // the field's value is compared in upper case
    QString value;
};

// A filter expression as the person reads it, with the conditions it stands for. The text is
// written in the record-set expression language ("CONTA LIKE '12%' "), but rows are matched
// against the conditions, so a quote, % or _ typed into a filter edit stays plain text.
class Filter {
public:
    enum class Compare { AsIs, Upper };
    enum class Blanks { Trim, Keep };

    // "SITUACAO = 'DF'"
    static Filter situation(const QString& code);

    // Each piece is added only when its text, trimmed, is not empty, after " AND " when it is
    // not the first. Trim puts the trimmed text into the piece; Keep puts the text as typed.
    Filter& equals(const QString& field, const QString& text);
    Filter& startsWith(const QString& field, const QString& text, Compare compare = Compare::AsIs);
    Filter& contains(const QString& field, const QString& text, Compare compare = Compare::AsIs,
                     Blanks blanks = Blanks::Trim);

    const QString& text() const { return text_; }
    const QList<Condition>& conditions() const { return conditions_; }
    // A blank expression filters nothing; the windows then switch filtering off.
    bool isBlank() const { return text_.trimmed().isEmpty(); }

private:
    void add(const QString& piece, Condition condition);

    QString text_;
    QList<Condition> conditions_;
};

} // namespace presentation
