#pragma once

#include <QLocale>

namespace testing_support {

// The locales a person runs the program under, named as the environment names them (LC_ALL):
// what follows the person's locale is checked under both, each against texts of its own.
inline constexpr const char* kBrazilianLocale = "pt_BR.UTF-8";
inline constexpr const char* kCLocale = "C.UTF-8";

// Runs the program's texts under the locale of that name until it goes, then under the one
// before (the tests' own is Brazilian).
class ScopedLocale {
public:
    explicit ScopedLocale(const char* name) { QLocale::setDefault(QLocale(QLatin1String(name))); }
    ~ScopedLocale() { QLocale::setDefault(saved_); }
    ScopedLocale(const ScopedLocale&) = delete;
    ScopedLocale& operator=(const ScopedLocale&) = delete;

private:
    QLocale saved_;
};

} // namespace testing_support
