/*
 * Reads the first worksheet of an .xlsx file back into a Sheet by extracting its parts with unzip
 * and streaming their XML. Styles and shared strings are decoded first into lists addressed by
 * index, because every cell refers to them by number. workbook.xml then gives the sheet name and
 * the print titles, and sheet1.xml gives the layout settings and the cells.
 */
#include "support/SheetReader.h"

#include <QProcess>
#include <QRegularExpression>
#include <QXmlStreamReader>
#include <gtest/gtest.h>

namespace testing_support {

namespace {

// unzip -p writes the member to standard output. An optional member that is absent, or any failed
// run, yields an empty array.
QByteArray member(const QString& path, const QString& name, bool required = true)
{
    QProcess unzip;
    unzip.start(QStringLiteral("unzip"), {QStringLiteral("-p"), path, name});
    unzip.waitForFinished();
    if (required) {
        // Only required members turn a failed extraction into a test failure.
        EXPECT_EQ(unzip.exitCode(), 0)
            << "unzip " << name.toStdString() << ": " << unzip.readAllStandardError().toStdString();
    }
    return unzip.exitCode() == 0 ? unzip.readAllStandardOutput() : QByteArray();
}

QString attribute(const QXmlStreamReader& xml, const char* name)
{
    return xml.attributes().value(QLatin1String(name)).toString();
}

// What a style index means: number format, fill and boldness.
struct Style {
    QString numberFormat;
    QString fill;
    bool bold = false;
};

QList<Style> readStyles(const QByteArray& styles)
{
    // The built-in formats 0 to 4 are preset because a style may use them without any numFmt
    // entry; numFmt elements in the file add to them or replace them.
    QMap<QString, QString> formats{
        {"0", "General"}, {"1", "0"}, {"2", "0.00"}, {"3", "#,##0"}, {"4", "#,##0.00"}};
    QList<bool> fonts;
    QList<QString> fills;
    QList<Style> xfs;
    QXmlStreamReader xml(styles);
    QString section;
    // section remembers the latest container, so b and fgColor count only inside fonts and fills,
    // and xf entries under cellStyleXfs are not taken as cell styles. Example: an xf with numFmtId
    // 4, fillId 1 and fontId 2 gives "#,##0.00", the second fill's rgb and the third font's
    // boldness. Ids out of range give an empty string or false.
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        const QStringView name = xml.name();
        if (name == u"fonts" || name == u"fills" || name == u"cellXfs" || name == u"cellStyleXfs")
            section = name.toString();
        else if (name == u"numFmt")
            formats[attribute(xml, "numFmtId")] = attribute(xml, "formatCode");
        else if (name == u"font")
            fonts << false;
        else if (name == u"b" && section == u"fonts")
            fonts.last() = true;
        else if (name == u"fill")
            fills << QString();
        else if (name == u"fgColor" && section == u"fills")
            fills.last() = attribute(xml, "rgb");
        else if (name == u"xf" && section == u"cellXfs")
            xfs << Style{formats.value(attribute(xml, "numFmtId")),
                         fills.value(attribute(xml, "fillId").toInt()),
                         fonts.value(attribute(xml, "fontId").toInt())};
    }
    EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
    return xfs;
}

QStringList readSharedStrings(const QByteArray& strings)
{
    QStringList out;
    QXmlStreamReader xml(strings);
    while (!xml.atEnd()) {
        xml.readNext();
        // Each si opens a new entry, and all of its t runs are joined, so rich text reads as one
        // string and the list position equals the shared-string index.
        if (xml.isStartElement() && xml.name() == u"si")
            out << QString();
        else if (xml.isStartElement() && xml.name() == u"t")
            out.last() += xml.readElementText();
    }
    return out;
}

} // namespace

Sheet readSheet(const QString& path)
{
    Sheet sheet;
    const QList<Style> styles = readStyles(member(path, "xl/styles.xml"));
    const QStringList shared = readSharedStrings(member(path, "xl/sharedStrings.xml", false));

    QXmlStreamReader book(member(path, "xl/workbook.xml"));
    while (!book.atEnd()) {
        if (book.readNext() != QXmlStreamReader::StartElement)
            continue;
        // Only the first sheet listed gives the name.
        if (book.name() == u"sheet" && sheet.name.isEmpty())
            sheet.name = attribute(book, "name");
        else if (book.name() == u"definedName" && attribute(book, "name") == u"_xlnm.Print_Titles")
            sheet.printTitles = book.readElementText().section(u'!', 1);
    }

    QXmlStreamReader xml(member(path, "xl/worksheets/sheet1.xml"));
    QString reference;
    SheetCell cell;
    QString cellType;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement()) {
            const QStringView name = xml.name();
            if (name == u"pane" && attribute(xml, "state") == u"frozen")
                sheet.frozenAt = attribute(xml, "topLeftCell");
            else if (name == u"autoFilter")
                sheet.autoFilter = attribute(xml, "ref");
            else if (name == u"pageSetUpPr")
                sheet.fitToPage = attribute(xml, "fitToPage") == u"1";
            else if (name == u"pageSetup")
                for (const QXmlStreamAttribute& a : xml.attributes())
                    sheet.pageSetup.insert(a.name().toString(), a.value().toString());
            else if (name == u"c") {
                // Each c element resets the cell from its style. A missing s reads as 0 and so
                // takes style 0; a missing style leaves the format empty, hence the General
                // fallback below.
                reference = attribute(xml, "r");
                cellType = attribute(xml, "t");
                const Style style = styles.value(attribute(xml, "s").toInt());
                cell = SheetCell{SheetCell::Blank, {}, style.numberFormat, style.fill, style.bold};
                if (cell.numberFormat.isEmpty())
                    cell.numberFormat = "General";
            } else if (name == u"v") {
                const QString v = xml.readElementText();
                // A missing t or "n" means a number. "s" resolves the value through the
                // shared-string index. Other types keep the raw value and count as text.
                cell.type =
                    cellType.isEmpty() || cellType == u"n" ? SheetCell::Number : SheetCell::Text;
                cell.value = cellType == u"s" ? shared.value(v.toInt()) : v;
            } else if (name == u"t" && cellType == u"inlineStr") {
                cell.type = SheetCell::Text;
                cell.value += xml.readElementText();
            }
        } else if (xml.isEndElement() && xml.name() == u"c") {
            // Each c element is stored when it closes, as Blank if it had no value.
            sheet.cells.insert(reference, cell);
            static const QRegularExpression digits("\\d+$");
            // The row is taken from the trailing digits of the reference: "BI4" gives 4.
            sheet.rows = std::max(sheet.rows, digits.match(reference).captured().toInt());
        }
    }
    EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
    return sheet;
}

} // namespace testing_support
