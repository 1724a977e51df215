#pragma once

#include <QMap>
#include <QString>

namespace testing_support {

// One cell of a written sheet, as a spreadsheet program finds it in the file.
struct SheetCell {
    enum Type { Blank, Number, Text };
    Type type = Blank;
    QString value;                    // the number as stored, or the text
    QString numberFormat = "General"; // of the cell's style
    QString fill;                     // ARGB of a solid fill ("FFFF0000"); empty without
    bool bold = false;

    friend bool operator==(const SheetCell&, const SheetCell&) = default;
};

struct Sheet {
    QString name;
    QString frozenAt;   // first cell below and right of frozen panes ("D2"); empty without
    QString autoFilter; // range of the auto-filter ("A1:BI4"); empty without
    QMap<QString, SheetCell> cells; // by reference ("A1"); cells without value or style absent
    int rows = 0;                   // number of the last row that holds a cell

    // How it prints: the page setup's attributes ("orientation", "paperSize", "fitToWidth",
    // "fitToHeight"), whether it is fitted to pages, and the rows repeated on every page
    // ("$1:$1").
    QMap<QString, QString> pageSetup;
    bool fitToPage = false;
    QString printTitles;

    SheetCell at(const QString& reference) const { return cells.value(reference); }
};

// The first sheet of an .xlsx file, unpacked with unzip and read from its XML parts.
Sheet readSheet(const QString& path);

} // namespace testing_support
