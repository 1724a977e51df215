#pragma once

#include <QList>
#include <QString>

namespace presentation {

enum class FieldKind { Text, Integer, Amount };

// One field of a result set. Values are cut to the field's width when assigned, so a filter
// or a count sees exactly what the grid shows.
struct Field {
    // Hidden: a data field without a grid column (shown another way, as a hint for one).
    enum Flag { Required = 1, Calculated = 2, Formatted = 4, Hidden = 8 };

    static Field text(const QString& name, int size, int flags = 0)
    {
        return make(name, FieldKind::Text, size, flags);
    }
    static Field integer(const QString& name, int flags = 0)
    {
        return make(name, FieldKind::Integer, 0, flags);
    }
    // Formatted: shown and edited as "#,0.00;-#,0.00"; otherwise without thousands grouping.
    static Field amount(const QString& name, int flags = 0)
    {
        return make(name, FieldKind::Amount, 0, flags);
    }

    QString name;
    FieldKind kind = FieldKind::Text;
    int size = 0; // characters kept, text fields only
    bool required = false;
    bool calculated = false;
    bool formatted = false;
    bool hidden = false;
    QString label; // column title; the name when empty

    // Whether the grid shows a column for it.
    bool shown() const { return !calculated && !hidden; }
    QString title() const { return label.isEmpty() ? name : label; }

private:
    static Field make(const QString& name, FieldKind kind, int size, int flags)
    {
        Field f;
        f.name = name;
        f.kind = kind;
        f.size = size;
        f.required = flags & Required;
        f.calculated = flags & Calculated;
        f.formatted = flags & Formatted;
        f.hidden = flags & Hidden;
        return f;
    }
};

} // namespace presentation
