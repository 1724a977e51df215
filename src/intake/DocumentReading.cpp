#include "intake/DocumentReading.h"

#include <QFile>
#include <QFileInfo>
#include <limits>
#include <string>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace intake {

namespace {

// Names shown in a refusal are cut: the name may be what is too long.
constexpr std::size_t kShownName = 100;

bool isBlank(unsigned char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

bool isQuote(unsigned char c)
{
    return c == '"' || c == '\'';
}

// Follows the document's markup just closely enough to measure depth, attributes and values,
// and counts lines and columns (characters) on the way. It never decides whether a document is
// well formed: the parsers do that; at worst a broken document is measured loosely.
class Scanner {
public:
    Scanner(const ReadingLimits& limits, LineStarts* lineStarts)
        : limits_(limits), lineStarts_(lineStarts)
    {
        if (lineStarts_)
            lineStarts_->assign(1, 0);
    }

    // Scans the next text; the offset in it of the character that passes a bound, -1 when
    // none does (cause then says which).
    qsizetype scan(const char* text, qsizetype size, QString& cause)
    {
        for (qsizetype i = 0; i < size; ++i) {
            const auto c = static_cast<unsigned char>(text[i]);
            if (!step(c, cause))
                return i;
            count(c, offset_ + i);
        }
        offset_ += size;
        return -1;
    }

    // Of the next character.
    TextPosition position() const { return {line_, column_}; }

private:
    enum class State : quint8 {
        Content,
        Lt,
        Bang,
        BangDash,
        Comment,
        CommentDash,
        CommentDashDash,
        Pi,
        PiQuestion,
        CdataOpen,
        Cdata,
        CdataBracket,
        CdataBrackets,
        Declaration,
        Subset,
        SubsetLt,
        SubsetBang,
        SubsetBangDash,
        StartName,
        InTag,
        AttributeName,
        AfterAttributeName,
        BeforeValue,
        Value,
        SlashInTag,
        EndName,
        InEndTag,
    };

    void count(unsigned char c, qint64 offset)
    {
        if (c == '\n') {
            if (afterCr_) { // CR LF ends one line
                afterCr_ = false;
                if (lineStarts_)
                    lineStarts_->back() = quint32(offset + 1);
                return;
            }
            newLine(offset + 1);
        } else if (c == '\r') {
            newLine(offset + 1);
            afterCr_ = true;
        } else {
            afterCr_ = false;
            if ((c & 0xC0) != 0x80)
                ++column_;
        }
    }

    void newLine(qint64 start)
    {
        ++line_;
        column_ = 1;
        if (lineStarts_)
            lineStarts_->push_back(quint32(start));
    }

    static bool isLead(unsigned char c) { return (c & 0xC0) != 0x80; }

    QString openName() const { return open_.empty() ? QString() : QString::fromUtf8(open_.back()); }

    bool refuse(QString& cause, const QString& why)
    {
        cause = why;
        return false;
    }

    bool addText(unsigned char c, QString& cause)
    {
        if (isLead(c) && ++text_ > limits_.valueLength)
            return refuse(cause, QStringLiteral("um texto com mais de %1 caracteres no elemento %2")
                                     .arg(limits_.valueLength)
                                     .arg(openName()));
        return true;
    }

    bool addNameCharacter(unsigned char c, QString& cause)
    {
        if (name_.size() < kShownName)
            name_ += char(c);
        if (isLead(c) && ++nameLength_ > limits_.valueLength)
            return refuse(
                cause,
                QStringLiteral("um nome com mais de %1 caracteres").arg(limits_.valueLength));
        return true;
    }

    void openElement()
    {
        ++depth_;
        open_.push_back(name_);
        text_ = 0;
        state_ = State::Content;
    }

    void closeElement()
    {
        if (depth_ > 0) {
            --depth_;
            open_.pop_back();
        }
        text_ = 0;
        state_ = State::Content;
    }

    // Inside a start tag, where an attribute, '/' or '>' may come.
    bool inTag(unsigned char c, QString& cause)
    {
        if (isBlank(c))
            return true;
        if (c == '/') {
            state_ = State::SlashInTag;
        } else if (c == '>') {
            openElement();
        } else {
            if (++attributes_ > limits_.attributes)
                return refuse(cause, QStringLiteral("o elemento %1 tem mais de %2 atributos")
                                         .arg(QString::fromUtf8(name_))
                                         .arg(limits_.attributes));
            attributeNameLength_ = 1;
            state_ = State::AttributeName;
        }
        return true;
    }

    // Inside a DOCTYPE's internal subset: quoted literals, comments and processing
    // instructions may hold any of its delimiters.
    void subset(unsigned char c)
    {
        if (quote_) {
            if (c == quote_)
                quote_ = 0;
        } else if (isQuote(c)) {
            quote_ = c;
        } else if (c == ']') {
            state_ = State::Declaration;
        } else if (c == '<') {
            state_ = State::SubsetLt;
        } else {
            state_ = State::Subset;
        }
    }

    bool step(unsigned char c, QString& cause)
    {
        switch (state_) {
        case State::Content:
            if (c == '<') {
                state_ = State::Lt;
                return true;
            }
            return addText(c, cause);
        case State::Lt:
            if (c == '/') {
                nameLength_ = 0;
                state_ = State::EndName;
            } else if (c == '?') {
                after_ = State::Content;
                state_ = State::Pi;
            } else if (c == '!') {
                state_ = State::Bang;
            } else {
                if (depth_ >= limits_.depth)
                    return refuse(
                        cause, QStringLiteral("mais de %1 níveis de elementos, um dentro do outro")
                                   .arg(limits_.depth));
                name_.clear();
                nameLength_ = 0;
                attributes_ = 0;
                text_ = 0;
                state_ = State::StartName;
                return addNameCharacter(c, cause);
            }
            return true;
        case State::Bang:
            if (c == '-') {
                state_ = State::BangDash;
            } else if (c == '[') {
                matched_ = 0;
                state_ = State::CdataOpen;
            } else {
                quote_ = 0;
                state_ = c == '>' ? State::Content : State::Declaration;
            }
            return true;
        case State::BangDash:
            after_ = State::Content;
            state_ = c == '-' ? State::Comment : State::Declaration;
            return true;
        case State::Comment:
            if (c == '-')
                state_ = State::CommentDash;
            return true;
        case State::CommentDash:
            state_ = c == '-' ? State::CommentDashDash : State::Comment;
            return true;
        case State::CommentDashDash:
            if (c == '>')
                state_ = after_;
            else if (c != '-')
                state_ = State::Comment;
            return true;
        case State::Pi:
            if (c == '?')
                state_ = State::PiQuestion;
            return true;
        case State::PiQuestion:
            if (c == '>')
                state_ = after_;
            else if (c != '?')
                state_ = State::Pi;
            return true;
        case State::CdataOpen: {
            static constexpr char kOpen[] = "CDATA[";
            if (c != static_cast<unsigned char>(kOpen[matched_])) {
                quote_ = 0;
                state_ = State::Declaration;
            } else if (++matched_ == 6) {
                state_ = State::Cdata;
            }
            return true;
        }
        case State::Cdata:
            if (c == ']')
                state_ = State::CdataBracket;
            return addText(c, cause);
        case State::CdataBracket:
            state_ = c == ']' ? State::CdataBrackets : State::Cdata;
            return addText(c, cause);
        case State::CdataBrackets:
            if (c == '>') {
                text_ -= 2; // "]]" closed the section
                state_ = State::Content;
                return true;
            }
            if (c != ']')
                state_ = State::Cdata;
            return addText(c, cause);
        case State::Declaration:
            if (quote_) {
                if (c == quote_)
                    quote_ = 0;
            } else if (isQuote(c)) {
                quote_ = c;
            } else if (c == '[') {
                state_ = State::Subset;
            } else if (c == '>') {
                state_ = State::Content;
            }
            return true;
        case State::Subset:
            subset(c);
            return true;
        case State::SubsetLt:
            if (c == '!') {
                state_ = State::SubsetBang;
            } else if (c == '?') {
                after_ = State::Subset;
                state_ = State::Pi;
            } else {
                subset(c);
            }
            return true;
        case State::SubsetBang:
            if (c == '-')
                state_ = State::SubsetBangDash;
            else
                subset(c);
            return true;
        case State::SubsetBangDash:
            if (c == '-') {
                after_ = State::Subset;
                state_ = State::Comment;
            } else {
                subset(c);
            }
            return true;
        case State::StartName:
            if (isBlank(c)) {
                state_ = State::InTag;
                return true;
            }
            if (c == '/' || c == '>')
                return inTag(c, cause);
            return addNameCharacter(c, cause);
        case State::InTag:
            return inTag(c, cause);
        case State::AttributeName:
            if (c == '=') {
                state_ = State::BeforeValue;
            } else if (isBlank(c)) {
                state_ = State::AfterAttributeName;
            } else if (c == '/' || c == '>') {
                return inTag(c, cause);
            } else if (isLead(c) && ++attributeNameLength_ > limits_.valueLength) {
                return refuse(
                    cause,
                    QStringLiteral("um nome com mais de %1 caracteres").arg(limits_.valueLength));
            }
            return true;
        case State::AfterAttributeName:
            if (c == '=')
                state_ = State::BeforeValue;
            else if (!isBlank(c))
                return inTag(c, cause);
            return true;
        case State::BeforeValue:
            if (isQuote(c)) {
                quote_ = c;
                value_ = 0;
                state_ = State::Value;
            } else if (!isBlank(c)) {
                return inTag(c, cause);
            }
            return true;
        case State::Value:
            if (c == quote_) {
                state_ = State::InTag;
            } else if (isLead(c) && ++value_ > limits_.valueLength) {
                return refuse(cause, QStringLiteral("um valor de atributo com mais de %1 "
                                                    "caracteres no elemento %2")
                                         .arg(limits_.valueLength)
                                         .arg(QString::fromUtf8(name_)));
            }
            return true;
        case State::SlashInTag:
            if (c == '>') {
                text_ = 0;
                state_ = State::Content;
                return true;
            }
            return inTag(c, cause);
        case State::EndName:
            if (c == '>') {
                closeElement();
            } else if (isBlank(c)) {
                state_ = State::InEndTag;
            } else if (isLead(c) && ++nameLength_ > limits_.valueLength) {
                return refuse(
                    cause,
                    QStringLiteral("um nome com mais de %1 caracteres").arg(limits_.valueLength));
            }
            return true;
        case State::InEndTag:
            if (c == '>')
                closeElement();
            return true;
        }
        return true;
    }

    const ReadingLimits limits_;
    LineStarts* lineStarts_;
    qint64 offset_ = 0;
    qint64 line_ = 1;
    qint64 column_ = 1;
    bool afterCr_ = false;

    State state_ = State::Content;
    State after_ = State::Content; // where a comment or processing instruction returns
    unsigned char quote_ = 0;
    int matched_ = 0;
    int depth_ = 0;
    int attributes_ = 0;
    qsizetype text_ = 0;
    qsizetype value_ = 0;
    qsizetype nameLength_ = 0;
    qsizetype attributeNameLength_ = 0;
    std::string name_;              // of the start tag being read, cut for showing
    std::vector<std::string> open_; // names of the open elements, outermost first
};

QString refusedDocumentMessage(TextPosition at, const QString& cause)
{
    return QStringLiteral("Arquivo XML recusado!\rLINHA:%1\rCOLUNA:%2\rCAUSA DO ERRO:%3")
        .arg(at.line)
        .arg(at.column)
        .arg(cause);
}

} // namespace

ReadingFault::ReadingFault(Kind kind, TextPosition at, const QString& cause)
    : ui::Error(kind == Kind::Malformed ? malformedDocumentMessage(at, cause)
                                        : refusedDocumentMessage(at, cause)),
      kind(kind), at(at), cause(cause)
{
}

struct DocumentReader::Impl {
    Impl(const DocumentEncoding& encoding, LineStarts* lineStarts)
        : decoder(encoding), scanner(ReadingLimits{}, lineStarts)
    {
    }

    // Scans text up to a decoding fault (or all of it); false, with the fault, at the first
    // fault of either kind.
    bool check(QByteArrayView text, qsizetype decodingFault, const QString& decodingCause,
               qsizetype* stop)
    {
        QString bound;
        const qsizetype end = decodingFault < 0 ? text.size() : decodingFault;
        const qsizetype at = scanner.scan(text.data(), end, bound);
        if (at >= 0) {
            fault.emplace(ReadingFault::Kind::Refused, scanner.position(), bound);
            *stop = at;
            return false;
        }
        if (decodingFault >= 0) {
            fault.emplace(ReadingFault::Kind::Malformed, scanner.position(), decodingCause);
            *stop = decodingFault;
            return false;
        }
        return true;
    }

    TextDecoder decoder;
    Scanner scanner;
    std::optional<ReadingFault> fault;
};

DocumentReader::DocumentReader(const DocumentEncoding& encoding, LineStarts* lineStarts)
    : d_(std::make_unique<Impl>(encoding, lineStarts))
{
}

DocumentReader::~DocumentReader() = default;

bool DocumentReader::read(QByteArrayView bytes, bool last, QByteArray& out)
{
    if (d_->fault)
        return false;
    const qsizetype from = out.size();
    QString cause;
    const bool decoded = d_->decoder.decode(bytes, last, out, cause);
    qsizetype stop = 0;
    const QByteArrayView text(out.constData() + from, out.size() - from);
    if (d_->check(text, decoded ? -1 : text.size(), cause, &stop))
        return true;
    out.truncate(from + stop);
    return false;
}

const std::optional<ReadingFault>& DocumentReader::fault() const
{
    return d_->fault;
}

QByteArray readDocumentText(QByteArray bytes, LineStarts* lineStarts)
{
    const DocumentStart start = inspectDocumentStart(bytes);
    if (const QString refusal = refusalOf(start); !refusal.isEmpty())
        throw ui::Error(refusal);
    // Lines are found by 32-bit offsets.
    if (bytes.size() >= qsizetype(std::numeric_limits<quint32>::max()) / 2)
        throw ui::Error(QStringLiteral("O documento é grande demais para ser carregado."));
    DocumentReader reader(start.encoding, lineStarts);
    qsizetype stop = 0;
    if (reader.d_->decoder.isUtf8()) {
        // Checked where it lies: the text is the file's own bytes.
        bytes.remove(0, start.encoding.bomLength);
        QString cause;
        if (!reader.d_->check(bytes, utf8Fault(bytes, cause), cause, &stop))
            throw *reader.fault();
        return bytes;
    }
    QByteArray text;
    if (!reader.read(bytes, true, text))
        throw *reader.fault();
    bytes = QByteArray();
    text.squeeze();
    return text;
}

namespace {

#ifdef Q_OS_UNIX
QString systemCause(int error)
{
    switch (error) {
    case ENOENT:
    case ENOTDIR:
        return QStringLiteral("o arquivo não existe");
    case EACCES:
    case EPERM:
        return QStringLiteral("sem permissão para ler o arquivo");
    case EISDIR:
        return QStringLiteral("o caminho é uma pasta");
    default:
        return QStringLiteral("erro %1 do sistema").arg(error);
    }
}

// The names a path may have on disk: as the file system spells names, then in Latin-1.
QList<QByteArray> spellings(const QString& path)
{
    QList<QByteArray> names{QFile::encodeName(path)};
    bool latin1 = true;
    bool beyondAscii = false;
    for (const QChar c : path) {
        latin1 = latin1 && c.unicode() <= 0xFF;
        beyondAscii = beyondAscii || c.unicode() > 0x7F;
    }
    if (latin1 && beyondAscii)
        names << path.toLatin1();
    return names;
}
#endif

QString unreadable(const QString& path, const QString& cause)
{
    return QStringLiteral("Não foi possível ler o arquivo %1: %2.").arg(path, cause);
}

} // namespace

std::unique_ptr<QFile> openDocumentFile(const QString& path)
{
    auto file = std::make_unique<QFile>();
#ifdef Q_OS_UNIX
    int error = ENOENT;
    for (const QByteArray& name : spellings(path)) {
        const int fd = ::open(name.constData(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) {
            if (error == ENOENT) // the first cause that says more is kept
                error = errno;
            continue;
        }
        struct stat info {};
        if (::fstat(fd, &info) == 0 && S_ISDIR(info.st_mode)) {
            ::close(fd);
            error = EISDIR;
            continue;
        }
        if (file->open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle))
            return file;
        ::close(fd);
    }
    throw ui::Error(unreadable(path, systemCause(error)));
#else
    file->setFileName(path);
    if (!file->open(QIODevice::ReadOnly))
        throw ui::Error(unreadable(path, file->errorString()));
    return file;
#endif
}

bool documentFileExists(const QString& path)
{
#ifdef Q_OS_UNIX
    for (const QByteArray& name : spellings(path)) {
        struct stat info {};
        if (::stat(name.constData(), &info) == 0 && S_ISREG(info.st_mode))
            return true;
    }
    return false;
#else
    return QFileInfo(path).isFile();
#endif
}

QByteArray readDocumentFile(const QString& path)
{
    const std::unique_ptr<QFile> file = openDocumentFile(path);
    QByteArray bytes = file->readAll();
    if (file->error() != QFileDevice::NoError)
        throw ui::Error(unreadable(path, QStringLiteral("erro de leitura")));
    return bytes;
}

} // namespace intake
