#include "presentation/Workbook.h"

#include "data/Amount.h"
#include "failures/Errors.h"
#include "presentation/ModelFields.h"
#include "presentation/Roles.h"

#include <QAbstractItemModel>
#include <QColor>
#include <QFile>
#include <QHash>
#include <QLocale>
#include <QTemporaryDir>
#include <algorithm>
#include <locale.h>
#include <memory>
#include <xlsxwriter.h>

namespace presentation {

namespace {

// A spreadsheet number keeps 15 significant digits; beyond them a cent would be lost, so such
// a value is written as text instead.
constexpr qint64 kLargestExactNumber = 999'999'999'999'999;
constexpr int kNarrowestColumn = 8;
constexpr uint8_t kA4 = 9; // the spreadsheet's paper code
constexpr int kWidestColumn = 60;

[[noreturn]] void fail(const QString& cause)
{
    throw failures::Error(QStringLiteral("Não foi possível gerar a planilha: ") + cause);
}

void check(lxw_error error)
{
    if (error != LXW_NO_ERROR)
        fail(QString::fromUtf8(lxw_strerror(error)));
}

// The library prints numbers with the C library in the thread's numeric locale, and the
// program runs under the user's: a decimal comma would make every number unreadable.
class CNumericLocale {
public:
    CNumericLocale() : c_(newlocale(LC_NUMERIC_MASK, "C", locale_t(nullptr)))
    {
        if (!c_)
            fail(QStringLiteral("localidade C indisponível"));
        previous_ = uselocale(c_);
    }
    ~CNumericLocale()
    {
        uselocale(previous_);
        freelocale(c_);
    }
    CNumericLocale(const CNumericLocale&) = delete;
    CNumericLocale& operator=(const CNumericLocale&) = delete;

private:
    locale_t c_;
    locale_t previous_ = nullptr;
};

// lxw treats 0 as "no colour"; black has a code of its own.
lxw_color_t lxwColour(const QColor& colour)
{
    const lxw_color_t rgb = colour.rgb() & 0xFFFFFF;
    return rgb == 0 ? lxw_color_t(LXW_COLOR_BLACK) : rgb;
}

// Closing is the only way to free a workbook.
struct CloseWorkbook {
    void operator()(lxw_workbook* book) const { workbook_close(book); }
};

// One sheet being written. The workbook is closed (and freed) on every path out.
class SheetWriter {
public:
    SheetWriter(const QString& path, const QString& tempFolder, const SheetLayout& layout)
        : tempFolder_(tempFolder.toLocal8Bit())
    {
        lxw_workbook_options options{};
        options.constant_memory = LXW_TRUE; // rows go to disk as they are finished
        options.tmpdir = tempFolder_.data();
        book_.reset(workbook_new_opt(path.toLocal8Bit().constData(), &options));
        if (!book_)
            fail(QStringLiteral("arquivo temporário não criado em ") + tempFolder);
        sheet_ = workbook_add_worksheet(book_.get(), layout.name.toUtf8().constData());
        if (!sheet_)
            fail(QStringLiteral("nome de planilha inválido: ") + layout.name);
    }

    lxw_worksheet* sheet() const { return sheet_; }

    void close() { check(workbook_close(book_.release())); }

    lxw_format* headerFormat()
    {
        if (!header_) {
            header_ = workbook_add_format(book_.get());
            format_set_bold(header_);
            format_set_bottom(header_, LXW_BORDER_THIN);
        }
        return header_;
    }

    // The format of a cell: amounts carry their number format; a filled row its colour.
    // Null for a plain cell, which needs none.
    lxw_format* cellFormat(bool amount, const QColor& fill)
    {
        if (!amount && !fill.isValid())
            return nullptr;
        const QString key = QStringLiteral("%1|%2").arg(amount).arg(fill.name());
        lxw_format*& format = formats_[key];
        if (!format) {
            format = workbook_add_format(book_.get());
            if (amount)
                format_set_num_format(format, "#,##0.00");
            if (fill.isValid()) {
                format_set_pattern(format, LXW_PATTERN_SOLID);
                format_set_bg_color(format, lxwColour(fill));
            }
        }
        return format;
    }

private:
    QByteArray tempFolder_; // the library keeps the pointer until the workbook is closed
    std::unique_ptr<lxw_workbook, CloseWorkbook> book_;
    lxw_worksheet* sheet_ = nullptr;
    lxw_format* header_ = nullptr;
    QHash<QString, lxw_format*> formats_; // owned by the workbook
};

// Wide enough for the title and the longest value shown, within reason.
int columnWidth(const QAbstractItemModel& view, const ModelFields& fields, int column,
                const QLocale& brazil)
{
    qsizetype width = fields.title(column).size();
    const FieldKind kind = fields.kind(column);
    for (int row = 0; row < view.rowCount(); ++row) {
        const QVariant v = loadedValue(view, row, column);
        if (!v.isValid())
            continue;
        const qsizetype shown =
            kind == FieldKind::Amount    ? v.value<data::Amount>().toDisplayText(brazil).size()
            : kind == FieldKind::Integer ? QString::number(v.toLongLong()).size()
                                         : v.toString().size();
        width = std::max(width, shown);
    }
    return std::clamp(int(width) + 2, kNarrowestColumn, kWidestColumn);
}

// A whole number of cents or units that a spreadsheet number holds exactly.
bool fitsANumber(qint64 whole)
{
    return whole <= kLargestExactNumber && whole >= -kLargestExactNumber;
}

void writeText(lxw_worksheet* sheet, int row, int column, const QString& text, lxw_format* format)
{
    check(worksheet_write_string(sheet, row, column, text.toUtf8().constData(), format));
}

} // namespace

QByteArray workbook(const QAbstractItemModel& view, const SheetLayout& layout)
{
    const ModelFields fields(view);
    const QLocale brazil(QLocale::Portuguese, QLocale::Brazil);
    const QList<int>& columns = fields.tableOrder(); // sheet column -> field
    const int lastColumn = int(columns.size()) - 1;

    QTemporaryDir folder;
    if (!folder.isValid())
        fail(folder.errorString());
    const QString path = folder.filePath(QStringLiteral("planilha.xlsx"));
    {
        const CNumericLocale numbersWithAPoint;
        SheetWriter writer(path, folder.path(), layout);
        lxw_worksheet* sheet = writer.sheet();

        for (int column = 0; column <= lastColumn; ++column) {
            check(worksheet_set_column(sheet, column, column,
                                       columnWidth(view, fields, columns[column], brazil),
                                       nullptr));
            writeText(sheet, 0, column, fields.title(columns[column]), writer.headerFormat());
        }
        worksheet_freeze_panes(sheet, 1, layout.frozenColumns);
        check(worksheet_autofilter(sheet, 0, 0, view.rowCount(), lastColumn));
        // Printed as the reports are, on A4 in landscape; every column on the page's width,
        // as many pages down as the rows need, the titles on each.
        worksheet_set_paper(sheet, kA4);
        worksheet_set_landscape(sheet);
        worksheet_fit_to_pages(sheet, 1, 0);
        check(worksheet_repeat_rows(sheet, 0, 0));

        for (int row = 0; row < view.rowCount(); ++row) {
            const int sheetRow = row + 1;
            // Only rows with a finding are filled: the alternating colours of the others
            // follow the grid's order and would mislead once the sheet is sorted or filtered.
            const QColor fill = view.index(row, 0).data(RuleBackgroundRole).value<QColor>();
            lxw_format* plain = writer.cellFormat(false, fill);
            for (int column = 0; column <= lastColumn; ++column) {
                const QVariant v = loadedValue(view, row, columns[column]);
                if (!v.isValid()) {
                    if (plain)
                        check(worksheet_write_blank(sheet, sheetRow, column, plain));
                    continue;
                }
                switch (fields.kind(columns[column])) {
                case FieldKind::Amount: {
                    const data::Amount amount = v.value<data::Amount>();
                    if (fitsANumber(amount.cents()))
                        check(worksheet_write_number(sheet, sheetRow, column,
                                                     amount.cents() / 100.0,
                                                     writer.cellFormat(true, fill)));
                    else
                        writeText(sheet, sheetRow, column, amount.toDisplayText(brazil), plain);
                    break;
                }
                case FieldKind::Integer:
                    if (fitsANumber(v.toLongLong()))
                        check(worksheet_write_number(sheet, sheetRow, column,
                                                     double(v.toLongLong()), plain));
                    else
                        writeText(sheet, sheetRow, column, QString::number(v.toLongLong()), plain);
                    break;
                case FieldKind::Text:
                    writeText(sheet, sheetRow, column, v.toString(), plain);
                    break;
                }
            }
        }
        writer.close();
    }

    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        fail(file.errorString());
    return file.readAll();
}

} // namespace presentation
