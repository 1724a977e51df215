#pragma once

#include <QHash>
#include <QImage>
#include <QProcess>
#include <QRectF>
#include <QStringList>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <gtest/gtest.h>

namespace testing_support {

// A PDF file read back the way a person reads it, through poppler's tools: the text of each
// page as laid out, the words with their places in millimetres from the paper's top left
// corner, the fonts, and a page as a picture.
class PrintedPdf {
public:
    explicit PrintedPdf(QString path) : path_(std::move(path)) {}

    struct Word {
        QString text;
        QRectF mm;
    };

    const QString& path() const { return path_; }

    // pdftotext -layout, one entry per page.
    QStringList pages() const
    {
        QStringList pages =
            QString::fromUtf8(run("pdftotext", {"-layout", path_, "-"})).split(QLatin1Char('\f'));
        if (!pages.isEmpty() && pages.last().trimmed().isEmpty())
            pages.removeLast();
        return pages;
    }

    // The words of one page (counted from 1), in the order the page draws them.
    QList<Word> words(int page) const
    {
        if (const auto cached = words_.constFind(page); cached != words_.cend())
            return *cached;
        const QString n = QString::number(page);
        const QByteArray html = run("pdftotext", {"-bbox", "-f", n, "-l", n, path_, "-"});
        QList<Word> words;
        QXmlStreamReader xml(html);
        constexpr double mmPerPoint = 25.4 / 72.0;
        while (!xml.atEnd()) {
            if (xml.readNext() == QXmlStreamReader::StartElement && xml.name() == u"word") {
                const auto a = xml.attributes();
                const QRectF r(QPointF(a.value("xMin").toDouble(), a.value("yMin").toDouble()),
                               QPointF(a.value("xMax").toDouble(), a.value("yMax").toDouble()));
                words.append({xml.readElementText(),
                              QRectF(r.topLeft() * mmPerPoint, r.size() * mmPerPoint)});
            }
        }
        words_.insert(page, words);
        return words;
    }

    // Every place where the words of a phrase stand one after the other on one line.
    QList<QRectF> find(int page, const QString& phrase) const
    {
        const QStringList parts = phrase.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        const QList<Word> all = words(page);
        QList<QRectF> found;
        for (qsizetype i = 0; i + parts.size() <= all.size(); ++i) {
            QRectF r = all[i].mm;
            bool match = true;
            for (qsizetype k = 0; k < parts.size() && match; ++k) {
                const Word& w = all[i + k];
                match = w.text == parts[k] && qAbs(w.mm.top() - all[i].mm.top()) < 0.5;
                r = r.united(w.mm);
            }
            if (match)
                found.append(r);
        }
        return found;
    }

    QString fonts() const { return QString::fromUtf8(run("pdffonts", {path_})); }

    // One page as pdftoppm draws it at the given resolution.
    QImage picture(int page, int dpi) const
    {
        QTemporaryDir dir;
        const QString n = QString::number(page);
        run("pdftoppm", {"-r", QString::number(dpi), "-f", n, "-l", n, "-png", "-singlefile", path_,
                         dir.filePath("page")});
        return QImage(dir.filePath("page.png"));
    }

private:
    static QByteArray run(const QString& program, const QStringList& arguments)
    {
        QProcess process;
        process.start(program, arguments);
        const bool ended = process.waitForFinished(60000);
        EXPECT_TRUE(ended && process.exitCode() == 0)
            << program.toStdString() << ": " << process.readAllStandardError().toStdString();
        return process.readAllStandardOutput();
    }

    QString path_;
    mutable QHash<int, QList<Word>> words_;
};

} // namespace testing_support
