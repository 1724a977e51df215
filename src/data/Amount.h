#pragma once

#include <QLocale>
#include <QMetaType>
#include <QString>
#include <compare>
#include <optional>

namespace data {

// Why a text is not an amount.
enum class AmountFault { None, NotDecimal, TooManyDecimals, OutOfRange };

// The reason as the refusal of a value states it ("mais de duas casas decimais").
QString describe(AmountFault fault);

// An exact money amount in cents (NUMERIC(18,2)), or empty (SQL NULL). Never a double.
class Amount {
public:
    // NUMERIC(18,2) holds 18 digits: 9999999999999999.99 at most either way.
    static constexpr qint64 maxCents = 999'999'999'999'999'999;

    Amount() = default;
    static Amount fromCents(qint64 cents) { return Amount(cents); }
    // A decimal as XML writes one, read exactly: blanks (space, tab, line ends) around it, an
    // optional sign, ASCII digits with leading zeros of any length, an optional point and
    // digits, at most two of them significant ("5.000" is 5.00), within NUMERIC(18,2).
    // Blank text gives the empty amount; anything else unreadable gives nullopt and, when
    // asked, why.
    static std::optional<Amount> parse(QStringView text, AmountFault* fault = nullptr);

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
