#pragma once

#include <QLocale>
#include <QMetaType>
#include <QString>
#include <compare>
#include <optional>

namespace data {

// An exact money amount in cents (NUMERIC(18,2)), or empty (SQL NULL). Never a double.
class Amount {
public:
    Amount() = default;
    static Amount fromCents(qint64 cents) { return Amount(cents); }
    // "1234.5", "-0.01", "  12 ": a point as decimal separator, at most two decimals.
    // Empty or blank text gives the empty amount; anything else unreadable gives nullopt.
    static std::optional<Amount> parse(const QString& text);

    bool isEmpty() const { return !cents_.has_value(); }
    bool isZero() const { return cents_ == 0; }
    qint64 cents() const { return cents_.value_or(0); }

    // "1234.50" (point, no grouping), empty text for the empty amount.
    QString toPlainText() const;
    // The display format "#,0.00;-#,0.00" in the given locale's separators.
    QString toDisplayText(const QLocale& locale, bool grouping = true) const;

    // Two amounts are equal when both are empty or both hold the same cents.
    friend bool operator==(const Amount&, const Amount&) = default;
    friend std::partial_ordering operator<=>(const Amount& a, const Amount& b);

private:
    explicit Amount(qint64 cents) : cents_(cents) {}
    std::optional<qint64> cents_;
};

} // namespace data

Q_DECLARE_METATYPE(data::Amount)
