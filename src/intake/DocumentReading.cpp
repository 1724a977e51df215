/*
 * Reads a document's bytes into UTF-8 text while checking it against reading limits and some rules
 * of form. A TextDecoder turns bytes into UTF-8, and a Scanner walks that text to measure element
 * depth, attribute counts and the lengths of names, texts and values, refusing some malformed
 * markup and counting lines and columns so a fault is reported with its position. DocumentReader
 * joins the two: each read decodes a chunk, scans only the newly appended part, records the first
 * fault and cuts the output just before it. readDocumentText does this for a whole document in
 * memory, and the file functions find a document on disk, on Unix also under its Latin-1 spelling.
 */
#include "intake/DocumentReading.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <algorithm>
#include <cstring>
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

// XML's four blank characters; no other byte counts as blank here.
bool isBlank(unsigned char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

bool isQuote(unsigned char c)
{
    return c == '"' || c == '\'';
}

// Characters in UTF-8 text: every byte but the continuation bytes.
qsizetype characters(const char* text, qsizetype size)
{
    // Counts the continuation bytes (those of the form 10xxxxxx) and subtracts them: "é" is C3 A9,
    // so two bytes give one character.
    qsizetype continuation = 0;
    for (qsizetype i = 0; i < size; ++i)
        continuation += (static_cast<unsigned char>(text[i]) & 0xC0) == 0x80;
    return size - continuation;
}

// Follows the document's markup just closely enough to measure depth, attributes and values,
// and counts lines as XML ends them. It never decides whether a document is well formed: the
// parsers do that; at worst a broken document is measured loosely. Runs of text are skipped a
// search at a time, so reading stays a small part of loading.
class Scanner {
public:
    Scanner(const ReadingLimits& limits, LineStarts* lineStarts)
        : limits_(limits), lineStarts_(lineStarts), open_(std::size_t(limits.depth) + 1)
    {
        if (lineStarts_)
            lineStarts_->assign(1, 0);
    }

    // Scans the next text; the offset in it of the character that passes a bound, -1 when
    // none does (cause then says which). Either way position() is then that of the end of
    // what was scanned.
    qsizetype scan(const char* text, qsizetype size, QString& cause)
    {
        // The scan keeps its state between calls, so a tag, comment or reference cut by the end of
        // one text goes on in the next.
        qsizetype stop = size;
        const char* const end = text + size;
        const char* p = text;
        // chunk_ lets offsetOf and referenceStart turn pointers into offsets in the whole text,
        // and back.
        chunk_ = text;
        // Each step consumes at least part of the text from p on; a null return means a bound was
        // passed and at_ marks the character.
        while (p < end) {
            p = step(p, end, cause);
            if (!p) {
                stop = at_ - text;
                break;
            }
        }
        // Lines are counted only up to the stop, so position() gives the line and column of the
        // faulty character itself.
        countLines(text, stop);
        return stop < size ? stop : -1;
    }

    TextPosition position() const { return {line_, column_}; }
    // Whether the bound passed is one of XML's own: the text is not well formed there.
    bool malformed() const { return malformed_; }

private:
    enum class State : quint8 {
        Content,
        Lt,
        Bang,
        BangDash,
        Comment,
        CommentDash,
        CommentDashDash,
        PiTarget,
        Pi,
        PiQuestion,
        XmlDeclaration,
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
        Reference,
        SlashInTag,
        EndName,
        InEndTag,
    };

    // Lines and the column after the scanned text, which is the next part of the document.
    void countLines(const char* text, qsizetype size)
    {
        // A lone CR, a lone LF and CR LF each end one line. At a CR the line is already counted,
        // so an LF right after it only moves the recorded line start past itself; afterCr_ carries
        // a CR that ended the previous text.
        qsizetype lineStart = -1; // in this text, when a line starts in it
        // Every byte that is neither LF nor CR is passed over.
        for (qsizetype i = 0; i < size; ++i) {
            const char c = text[i];
            if (c > '\r' || (c != '\n' && c != '\r'))
                continue;
            if (c == '\n' && (i > 0 ? text[i - 1] == '\r' : afterCr_)) { // CR LF ends one line
                if (lineStarts_)
                    lineStarts_->back() = quint32(offset_ + i + 1);
                lineStart = i + 1;
                continue;
            }
            ++line_;
            if (lineStarts_)
                lineStarts_->push_back(quint32(offset_ + i + 1));
            lineStart = i + 1;
        }
        if (size > 0)
            afterCr_ = text[size - 1] == '\r';
        // Columns count characters, not bytes: with no line start in this text the column moves on
        // by its characters; otherwise it is 1 plus the characters after the last start. For
        // "a\r\nb" the start moves to after the LF and the column becomes 2.
        column_ = lineStart < 0 ? column_ + characters(text, size)
                                : 1 + characters(text + lineStart, size - lineStart);
        offset_ += size;
    }

    static bool isLead(unsigned char c) { return (c & 0xC0) != 0x80; }

    QString openName() const
    {
        // The innermost open element's name, as cut for showing; empty outside every element.
        return depth_ == 0 ? QString() : QString::fromStdString(open_[std::size_t(depth_) - 1]);
    }

    // Stops at p with the cause.
    const char* refuse(const char* p, QString& cause, const QString& why)
    {
        // at_ is where scan stops; cause holds the message the reader reports.
        at_ = p;
        cause = why;
        return nullptr;
    }
    // The loader's parser lets some faults of form pass that the validator's does not: both
    // readers refuse them here, where the text is read.
    const char* refuseMalformed(const char* p, QString& cause, const QString& why)
    {
        // The flag makes the reader report the fault as Malformed instead of Refused.
        malformed_ = true;
        return refuse(p, cause, why);
    }
    // Offset of p counted from the start of the whole scanned text, across chunks.
    qint64 offsetOf(const char* p) const { return offset_ + (p - chunk_); }

    // Text outside the document element is blanks only.
    const char* outsideText(const char* p, const char* to, QString& cause)
    {
        // Only called at depth 0, before the document element or after it ends.
        for (const char* q = p; q < to; ++q)
            if (!isBlank(static_cast<unsigned char>(*q)))
                return refuseMalformed(q, cause, QStringLiteral("texto fora do elemento raiz"));
        return to;
    }

    static bool isNameCharacter(unsigned char c)
    {
        // Bytes of 0x80 and up all pass, so multibyte name characters are accepted without
        // decoding them.
        return c >= 0x80 || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
               (c >= '0' && c <= '9') || c == '.' || c == '-' || c == '_' || c == ':';
    }

    // A reference starts at amp: read on to its ';'.
    const char* startReference(const char* amp, State from)
    {
        // The start is kept as an offset because the reference may end in a later chunk;
        // referenceFrom_ says whether it counts towards text or an attribute value.
        reference_.clear();
        referenceAt_ = offsetOf(amp);
        referenceFrom_ = from;
        state_ = State::Reference;
        return amp + 1;
    }

    // Where the reference began when it is in the text being scanned, else where it ends.
    const char* referenceStart(const char* p) const
    {
        // A reference begun in an earlier chunk has no pointer in this one, so its fault is placed
        // at p instead.
        return referenceAt_ >= offset_ ? chunk_ + (referenceAt_ - offset_) : p;
    }

    // At the ';' that ends a reference: only XML's own entities and characters it allows. A
    // document's texts, read or not, hold no reference the parsers would read apart.
    const char* endReference(const char* p, QString& cause)
    {
        const char* at = referenceStart(p);
        const QString written = QStringLiteral("&%1;").arg(QString::fromUtf8(reference_));
        if (reference_.isEmpty())
            return refuseMalformed(at, cause, QStringLiteral("caractere & fora de uma referência"));
        if (reference_.startsWith('#')) {
            const bool hex = reference_.startsWith("#x");
            const QByteArray digits = reference_.mid(hex ? 2 : 1);
            // Digits are read with the value held at 0x110000 at most, so long digit runs cannot
            // overflow; any byte that is not a digit of the base sets the value to -1 for good.
            // "&#x41;" gives 0x41; "&#12a;" gives -1 and is refused.
            char32_t code = 0;
            for (const char d : digits) {
                const int value = d >= '0' && d <= '9'          ? d - '0'
                                  : hex && d >= 'a' && d <= 'f' ? d - 'a' + 10
                                  : hex && d >= 'A' && d <= 'F' ? d - 'A' + 10
                                                                : -1;
                if (value < 0)
                    code = char32_t(-1);
                else if (code != char32_t(-1))
                    code = std::min<char32_t>(code * (hex ? 16 : 10) + char32_t(value), 0x110000);
            }
            if (digits.isEmpty() || code == char32_t(-1))
                return refuseMalformed(at, cause,
                                       QStringLiteral("referência de caractere mal formada"));
            // isXmlChar decides which characters XML allows.
            if (!isXmlChar(code))
                return refuseMalformed(
                    at, cause,
                    QStringLiteral("referência a um caractere não permitido em XML (%1)")
                        .arg(written));
        } else if (!QByteArrayList{"lt", "gt", "amp", "apos", "quot"}.contains(reference_)) {
            // A named entity other than XML's five is a refusal, not a fault of form, so the
            // scanner does not mark it malformed.
            return refuse(at, cause,
                          QStringLiteral("referência à entidade %1, e só são aceitas as "
                                         "entidades próprias do XML (&amp; &lt; &gt; &quot; "
                                         "&apos;)")
                              .arg(written));
        }
        // One character of text or value.
        if (referenceFrom_ == State::Content)
            ++text_;
        else
            ++value_;
        // Back to the text or the attribute value the reference was in.
        state_ = referenceFrom_;
        return p + 1;
    }

    const char* declarationEnd(const char* p, QString& cause)
    {
        // Checked whole and anchored: version 1.x, then an optional encoding, then an optional
        // standalone of yes or no, in that order, and the closing "?>".
        static const QRegularExpression form(QStringLiteral(
            R"x(^<\?xml[ \t\r\n]+version[ \t\r\n]*=[ \t\r\n]*("1\.[0-9]+"|'1\.[0-9]+'))x"
            R"x(([ \t\r\n]+encoding[ \t\r\n]*=[ \t\r\n]*)x"
            R"x(("[A-Za-z][A-Za-z0-9._-]*"|'[A-Za-z][A-Za-z0-9._-]*'))?)x"
            R"x(([ \t\r\n]+standalone[ \t\r\n]*=[ \t\r\n]*("(yes|no)"|'(yes|no)'))?)x"
            R"x([ \t\r\n]*\?>$)x"));
        // The bytes are passed through QString::fromUtf8 before the anchored match.
        if (!form.match(QString::fromUtf8(declaration_)).hasMatch())
            return refuseMalformed(p, cause, QStringLiteral("declaração XML mal formada"));
        state_ = State::Content;
        return p + 1;
    }

    // A run of text or CDATA up to `to`.
    const char* addText(const char* p, const char* to, QString& cause)
    {
        // text_ counts the characters of the current run of text. Past the bound, the walk back
        // from `to` over lead bytes finds the first character beyond it: with a bound of 5, three
        // characters already counted and "abcd" added, text_ is 7, and the walk stops on 'c', the
        // sixth.
        text_ += characters(p, to - p);
        if (text_ <= limits_.valueLength)
            return to;
        // The character that passes the bound.
        qsizetype over = text_ - limits_.valueLength;
        const char* q = to;
        while (over > 0)
            if (isLead(static_cast<unsigned char>(*--q)))
                --over;
        return refuse(q, cause,
                      QStringLiteral("um texto com mais de %1 caracteres no elemento %2")
                          .arg(limits_.valueLength)
                          .arg(openName()));
    }

    // Element and attribute names are held to the same bound as texts and values.
    const char* refuseName(const char* p, QString& cause)
    {
        return refuse(p, cause,
                      QStringLiteral("um nome com mais de %1 caracteres").arg(limits_.valueLength));
    }

    // The start tag's name, as cut in name_, is stored at the current depth; text_ restarts so the
    // bound applies to each run of text between tags, not to an element's whole text.
    void openElement()
    {
        rootSeen_ = true;
        open_[std::size_t(depth_)].assign(name_, nameShown_);
        ++depth_;
        text_ = 0;
        state_ = State::Content;
    }

    void closeElement()
    {
        // Depth never goes below zero; end tag names are not matched against open ones.
        if (depth_ > 0)
            --depth_;
        text_ = 0;
        state_ = State::Content;
    }

    // Inside a start tag, where an attribute, '/' or '>' may come.
    const char* inTag(const char* p, QString& cause)
    {
        // Any byte other than a blank, '/' or '>' starts an attribute, counted against the bound;
        // that first byte is the name's first character.
        const char c = *p;
        if (isBlank(c))
            return p + 1;
        if (c == '/') {
            state_ = State::SlashInTag;
        } else if (c == '>') {
            openElement();
        } else {
            if (++attributes_ > limits_.attributes)
                return refuse(p, cause,
                              QStringLiteral("o elemento %1 tem mais de %2 atributos")
                                  .arg(QString::fromUtf8(name_, nameShown_))
                                  .arg(limits_.attributes));
            nameLength_ = 1;
            state_ = State::AttributeName;
        }
        return p + 1;
    }

    // Inside a DOCTYPE's internal subset: quoted literals, comments and processing
    // instructions may hold any of its delimiters.
    void subset(unsigned char c)
    {
        // The quote is tracked so a ']' or '<' inside a literal does not end the subset or open
        // markup.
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

    // Where the byte c is found from p on, or end.
    static const char* find(const char* p, const char* end, char c)
    {
        // memchr scans for the byte, so runs of text are skipped in one search.
        const void* found = std::memchr(p, c, std::size_t(end - p));
        return found ? static_cast<const char*>(found) : end;
    }

    // Consumes from p on as far as the state allows; where it stopped, or nullptr at a bound
    // passed.
    const char* step(const char* p, const char* end, QString& cause)
    {
        // Most states take one byte; Content, Comment, Pi, Cdata, Value, InEndTag and the name
        // states consume whole runs at once.
        const auto c = static_cast<unsigned char>(*p);
        switch (state_) {
        case State::Content: {
            // Text runs up to the next '<', or to the end of this chunk when there is none; it is
            // checked as outside text at depth 0 and split at the first '&'.
            const char* lt = find(p, end, '<');
            if (depth_ == 0 && !(p = outsideText(p, lt, cause)))
                return nullptr;
            const char* amp = find(p, lt, '&');
            if (!(p = addText(p, amp, cause)))
                return nullptr;
            if (amp < lt)
                return startReference(amp, State::Content);
            if (p < end)
                state_ = State::Lt;
            return p < end ? p + 1 : p;
        }
        case State::Lt:
            if (c == '/') {
                nameLength_ = 0;
                state_ = State::EndName;
            } else if (c == '?') {
                after_ = State::Content;
                target_.clear();
                targetLength_ = 0;
                // The processing instruction opens the document only when its '?' is at offset 1
                // of the text, after any byte-order mark.
                atStart_ = offsetOf(p) == 1;
                state_ = State::PiTarget;
            } else if (c == '!') {
                state_ = State::Bang;
            } else {
                if (depth_ == 0 && rootSeen_)
                    return refuseMalformed(p, cause, QStringLiteral("um segundo elemento raiz"));
                // depth_ stays below the bound, so open_ is always indexed within its size.
                if (depth_ >= limits_.depth)
                    return refuse(
                        p, cause,
                        QStringLiteral("mais de %1 níveis de elementos, um dentro do outro")
                            .arg(limits_.depth));
                // Returns p, not p + 1, so StartName reads this byte as the name's first
                // character.
                nameShown_ = 0;
                nameLength_ = 0;
                attributes_ = 0;
                text_ = 0;
                state_ = State::StartName;
                return p;
            }
            return p + 1;
        case State::Bang:
            if (c == '-') {
                state_ = State::BangDash;
            } else if (c == '[') {
                if (depth_ == 0)
                    return refuseMalformed(p, cause,
                                           QStringLiteral("seção CDATA fora do elemento raiz"));
                matched_ = 0;
                state_ = State::CdataOpen;
            } else {
                // Any other "<!" is taken as the DOCTYPE: one only, before the document element;
                // "<!>" goes straight back to content.
                if (depth_ > 0 || rootSeen_ || doctypeSeen_)
                    return refuseMalformed(p, cause,
                                           QStringLiteral("declaração fora do lugar do DOCTYPE"));
                doctypeSeen_ = true;
                quote_ = 0;
                state_ = c == '>' ? State::Content : State::Declaration;
            }
            return p + 1;
        case State::BangDash:
            // "<!--" opens a comment that returns to content; "<!-" followed by anything else is
            // skipped like a declaration.
            after_ = State::Content;
            state_ = c == '-' ? State::Comment : State::Declaration;
            return p + 1;
        case State::Comment: {
            const char* dash = find(p, end, '-');
            if (dash < end)
                state_ = State::CommentDash;
            return dash < end ? dash + 1 : dash;
        }
        case State::CommentDash:
            state_ = c == '-' ? State::CommentDashDash : State::Comment;
            return p + 1;
        // A "--" not followed by '>' stays in the comment, and further dashes keep waiting for
        // '>'.
        case State::CommentDashDash:
            if (c == '>')
                state_ = after_;
            else if (c != '-')
                state_ = State::Comment;
            return p + 1;
        // Only the first four bytes of the target are kept, enough to tell "xml" from longer
        // targets: "xml-stylesheet" keeps "xml-", which does not match, so it is an ordinary
        // processing instruction.
        case State::PiTarget:
            if (!isBlank(c) && c != '?') {
                if (!isNameCharacter(c))
                    return refuseMalformed(
                        p, cause, QStringLiteral("instrução de processamento mal formada"));
                if (target_.size() < 4)
                    target_ += char(c);
                ++targetLength_;
                return p + 1;
            }
            if (targetLength_ == 0)
                return refuseMalformed(p, cause,
                                       QStringLiteral("instrução de processamento mal formada"));
            // The comparison ignores case, so "<?XML" is also taken as the XML declaration.
            if (target_.compare("xml", Qt::CaseInsensitive) == 0) {
                if (!atStart_)
                    return refuseMalformed(
                        p, cause, QStringLiteral("declaração XML fora do início do arquivo"));
                // Returns p, so the byte that ended the target enters the declaration too.
                declaration_ = "<?xml";
                state_ = State::XmlDeclaration;
                return p;
            }
            state_ = c == '?' ? State::PiQuestion : State::Pi;
            return p + 1;
        case State::XmlDeclaration:
            declaration_ += char(c);
            // The cap holds the declaration's size in memory.
            if (declaration_.size() > 512)
                return refuseMalformed(p, cause, QStringLiteral("declaração XML mal formada"));
            return declaration_.endsWith("?>") ? declarationEnd(p, cause) : p + 1;
        case State::Pi: {
            const char* question = find(p, end, '?');
            if (question < end)
                state_ = State::PiQuestion;
            return question < end ? question + 1 : question;
        }
        case State::PiQuestion:
            if (c == '>')
                state_ = after_;
            else if (c != '?')
                state_ = State::Pi;
            return p + 1;
        // "<![" must go on with "CDATA[", matched a byte at a time; anything else is skipped like
        // a declaration up to its '>'.
        case State::CdataOpen: {
            static constexpr char kOpen[] = "CDATA[";
            if (c != static_cast<unsigned char>(kOpen[matched_])) {
                quote_ = 0;
                state_ = State::Declaration;
            } else if (++matched_ == 6) {
                state_ = State::Cdata;
            }
            return p + 1;
        }
        case State::Cdata: {
            // Each ']' is counted with the text, since it may not close the section; CdataBrackets
            // takes two back when '>' follows. "ab]]>" counts a, b, ] and ] as 4, then 2.
            const char* bracket = find(p, end, ']');
            if (bracket < end) {
                state_ = State::CdataBracket;
                ++bracket; // counted with the text: it may not close the section
            }
            return addText(p, bracket, cause);
        }
        case State::CdataBracket:
            state_ = c == ']' ? State::CdataBrackets : State::Cdata;
            return addText(p, p + 1, cause);
        case State::CdataBrackets:
            if (c == '>') {
                text_ -= 2; // "]]" closed the section
                state_ = State::Content;
                return p + 1;
            }
            if (c != ']')
                state_ = State::Cdata;
            return addText(p, p + 1, cause);
        // A declaration is skipped to its '>' outside quotes; '[' enters the internal subset.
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
            return p + 1;
        case State::Subset:
            subset(c);
            return p + 1;
        // Comments and processing instructions inside the subset are recognised so that their
        // contents are not read as delimiters; after_ brings them back to Subset.
        case State::SubsetLt:
            if (c == '!') {
                state_ = State::SubsetBang;
            } else if (c == '?') {
                after_ = State::Subset;
                state_ = State::Pi;
            } else {
                subset(c);
            }
            return p + 1;
        case State::SubsetBang:
            if (c == '-')
                state_ = State::SubsetBangDash;
            else
                subset(c);
            return p + 1;
        case State::SubsetBangDash:
            if (c == '-') {
                after_ = State::Subset;
                state_ = State::Comment;
            } else {
                subset(c);
            }
            return p + 1;
        // A name ends at a blank, '/' or '>'; '/' and '>' are handed to inTag at once. name_ keeps
        // at most kShownName bytes, while nameLength_ counts characters by their lead bytes.
        case State::StartName:
            for (; p < end; ++p) {
                const char n = *p;
                if (isBlank(n)) {
                    state_ = State::InTag;
                    return p + 1;
                }
                if (n == '/' || n == '>')
                    return inTag(p, cause);
                if (nameShown_ < kShownName)
                    name_[nameShown_++] = n;
                if (isLead(static_cast<unsigned char>(n)) && ++nameLength_ > limits_.valueLength)
                    return refuseName(p, cause);
            }
            return p;
        case State::InTag:
            return inTag(p, cause);
        // inTag already counted the name's first byte, so this loop counts from the second.
        case State::AttributeName:
            for (; p < end; ++p) {
                const char n = *p;
                if (n == '=') {
                    state_ = State::BeforeValue;
                    return p + 1;
                }
                if (isBlank(n)) {
                    state_ = State::AfterAttributeName;
                    return p + 1;
                }
                if (n == '/' || n == '>')
                    return inTag(p, cause);
                if (isLead(static_cast<unsigned char>(n)) && ++nameLength_ > limits_.valueLength)
                    return refuseName(p, cause);
            }
            return p;
        // After a blank, anything but '=' goes back to inTag as a new attribute, '/' or '>'.
        case State::AfterAttributeName:
            if (c == '=') {
                state_ = State::BeforeValue;
                return p + 1;
            }
            return isBlank(c) ? p + 1 : inTag(p, cause);
        // value_ restarts with each quoted value.
        case State::BeforeValue:
            if (isQuote(c)) {
                quote_ = c;
                value_ = 0;
                state_ = State::Value;
                return p + 1;
            }
            return isBlank(c) ? p + 1 : inTag(p, cause);
        // The closing quote is searched only in this chunk; when it is not there the state stays
        // Value for the next. Characters are counted up to the first '&', and the rest of the
        // value after each reference.
        case State::Value: {
            const char* close = find(p, end, char(quote_));
            if (const char* lt = find(p, close, '<'); lt < close)
                return refuseMalformed(lt, cause,
                                       QStringLiteral("o caractere < num valor de atributo"));
            const char* amp = find(p, close, '&');
            value_ += characters(p, amp - p);
            if (value_ > limits_.valueLength) {
                qsizetype over = value_ - limits_.valueLength;
                const char* q = amp;
                while (over > 0)
                    if (isLead(static_cast<unsigned char>(*--q)))
                        --over;
                return refuse(q, cause,
                              QStringLiteral("um valor de atributo com mais de %1 caracteres no "
                                             "elemento %2")
                                  .arg(limits_.valueLength)
                                  .arg(QString::fromUtf8(name_, nameShown_)));
            }
            if (amp < close)
                return startReference(amp, State::Value);
            if (close < end)
                state_ = State::InTag;
            return close < end ? close + 1 : close;
        }
        // Bytes after '&' must be name characters or '#'; only the first 64 are kept.
        case State::Reference:
            if (c == ';')
                return endReference(p, cause);
            if (!isNameCharacter(c) && c != '#')
                return refuseMalformed(referenceStart(p), cause,
                                       QStringLiteral("caractere & fora de uma referência"));
            if (reference_.size() < 64)
                reference_ += char(c);
            return p + 1;
        // "/>" ends an empty element without changing the depth; any other byte after '/' goes
        // back to inTag.
        case State::SlashInTag:
            if (c == '>') {
                rootSeen_ = true;
                text_ = 0;
                state_ = State::Content;
                return p + 1;
            }
            return inTag(p, cause);
        case State::EndName:
            for (; p < end; ++p) {
                const char n = *p;
                if (n == '>') {
                    closeElement();
                    return p + 1;
                }
                if (isBlank(n)) {
                    state_ = State::InEndTag;
                    return p + 1;
                }
                if (isLead(static_cast<unsigned char>(n)) && ++nameLength_ > limits_.valueLength)
                    return refuseName(p, cause);
            }
            return p;
        // The rest of an end tag is skipped to its '>'.
        case State::InEndTag: {
            const char* gt = find(p, end, '>');
            if (gt < end)
                closeElement();
            return gt < end ? gt + 1 : gt;
        }
        }
        return p + 1;
    }

    const ReadingLimits limits_;
    LineStarts* lineStarts_;
    // Absolute offset of the start of the next text to scan.
    qint64 offset_ = 0; // of the text scanned next
    // Line and column of the next character after what was scanned, both from 1.
    qint64 line_ = 1;
    qint64 column_ = 1;
    bool afterCr_ = false;
    const char* at_ = nullptr; // where a bound was passed

    const char* chunk_ = nullptr; // the text being scanned
    bool malformed_ = false;
    bool rootSeen_ = false;
    bool doctypeSeen_ = false;
    bool atStart_ = false; // the processing instruction opens the document
    QByteArray target_;    // of the processing instruction, its first characters
    qsizetype targetLength_ = 0;
    QByteArray reference_; // between '&' and ';', cut: no reference XML knows is long
    // Absolute offset of the '&' that began the current reference.
    qint64 referenceAt_ = 0;
    State referenceFrom_ = State::Content;
    QByteArray declaration_; // the XML declaration, read whole
    State state_ = State::Content;
    State after_ = State::Content; // where a comment or processing instruction returns
    unsigned char quote_ = 0;
    int matched_ = 0;
    int depth_ = 0;
    int attributes_ = 0;
    // Characters of the current run of text; restarts at each tag.
    qsizetype text_ = 0;
    qsizetype value_ = 0;
    // Characters of the name being read, counted against the bound.
    qsizetype nameLength_ = 0;
    char name_[kShownName] = {}; // of the start tag being read, cut for showing
    std::size_t nameShown_ = 0;
    // Filled by openElement at each depth.
    std::vector<std::string> open_; // names of the open elements, outermost first
};

// Lines, column and cause separated by carriage returns, for a document refused by a reading
// bound.
QString refusedDocumentMessage(TextPosition at, const QString& cause)
{
    return QStringLiteral("Arquivo XML recusado!\rLINHA:%1\rCOLUNA:%2\rCAUSA DO ERRO:%3")
        .arg(at.line)
        .arg(at.column)
        .arg(cause);
}

} // namespace

// Keeps the kind, position and cause apart from the message built from them.
ReadingFault::ReadingFault(Kind kind, TextPosition at, const QString& cause)
    : failures::Error(kind == Kind::Malformed ? malformedDocumentMessage(at, cause)
                                              : refusedDocumentMessage(at, cause)),
      kind(kind), at(at), cause(cause)
{
}

// The scanner works with the default ReadingLimits.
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
        // decodingFault is the offset of a decoding fault in text, or -1. Only text before it is
        // scanned, so a bound or markup fault there is reported first with its own kind; otherwise
        // the decoding fault is reported at the scanner's position, which is then that of the
        // faulty character.
        QString bound;
        const qsizetype end = decodingFault < 0 ? text.size() : decodingFault;
        const qsizetype at = scanner.scan(text.data(), end, bound);
        if (at >= 0) {
            fault.emplace(scanner.malformed() ? ReadingFault::Kind::Malformed
                                              : ReadingFault::Kind::Refused,
                          scanner.position(), bound);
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

// Once a fault is recorded every call returns false without reading. Only the part decode appended
// to out is scanned; when decoding fails out already ends before the faulty character, so
// text.size() is its offset. At a fault out keeps only the text before it.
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

// Empty until a read or check has failed.
const std::optional<ReadingFault>& DocumentReader::fault() const
{
    return d_->fault;
}

// The encoding and refused declarations are checked before any text is read, with refusalOf's
// message.
QByteArray readDocumentText(QByteArray bytes, LineStarts* lineStarts)
{
    const DocumentStart start = inspectDocumentStart(bytes);
    if (const QString refusal = refusalOf(start); !refusal.isEmpty())
        throw failures::Error(refusal);
    // Lines are found by 32-bit offsets.
    if (bytes.size() >= qsizetype(std::numeric_limits<quint32>::max()) / 2)
        throw failures::Error(QStringLiteral("O documento é grande demais para ser carregado."));
    DocumentReader reader(start.encoding, lineStarts);
    qsizetype stop = 0;
    // For UTF-8 the file's bytes are the text: only the byte-order mark is removed, utf8Fault
    // finds the first bad offset and the scan stops before it.
    if (reader.d_->decoder.isUtf8()) {
        // Checked where it lies: the text is the file's own bytes.
        bytes.remove(0, start.encoding.bomLength);
        QString cause;
        if (!reader.d_->check(bytes, utf8Fault(bytes, cause), cause, &stop))
            throw *reader.fault();
        return bytes;
    }
    // Any other encoding is decoded in one call, as the last bytes.
    QByteArray text;
    if (!reader.read(bytes, true, text))
        throw *reader.fault();
    // The input is freed before text is shrunk to its size.
    bytes = QByteArray();
    text.squeeze();
    return text;
}

namespace {

#ifdef Q_OS_UNIX
// Common errno values get their own message; any other is shown by number.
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
    // The Latin-1 spelling is added only when the path has characters beyond ASCII that all fit in
    // Latin-1: "ação.xml" gets two spellings, "a.xml" one, and a path with a character above
    // U+00FF one.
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

// On Unix each spelling is opened with open; a directory is closed and skipped, and QFile takes
// over the descriptor and closes it itself.
std::unique_ptr<QFile> openDocumentFile(const QString& path)
{
    auto file = std::make_unique<QFile>();
#ifdef Q_OS_UNIX
    // error starts as ENOENT and keeps the first cause other than that: ENOENT then EACCES reports
    // EACCES. A directory sets EISDIR whatever came before.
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
    throw failures::Error(unreadable(path, systemCause(error)));
#else
    file->setFileName(path);
    if (!file->open(QIODevice::ReadOnly))
        throw failures::Error(unreadable(path, file->errorString()));
    return file;
#endif
}

// True when some spelling names a regular file; missing paths, directories and other kinds give
// false.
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

// A failure after opening reports a general read error with the path.
QByteArray readDocumentFile(const QString& path)
{
    const std::unique_ptr<QFile> file = openDocumentFile(path);
    QByteArray bytes = file->readAll();
    if (file->error() != QFileDevice::NoError)
        throw failures::Error(unreadable(path, QStringLiteral("erro de leitura")));
    return bytes;
}

} // namespace intake
