/*
 * Turns the XML parser's error reports into Portuguese causes. portugueseCause maps the report's
 * domain string to one of three domains and looks the domain and code up in a fixed table. When
 * the Portuguese text has placeholders, their values are read back out of the parser's own
 * message, using a pattern built from the parser's template for that code. The patterns are built
 * on first use and kept in a static table keyed by domain and code. A report with no table entry,
 * or whose text the pattern cannot read, gives no cause, and the caller shows the parser's text
 * through shownParserText instead.
 */
#include "intake/ParserCauses.h"

#include "intake/StoredValues.h"

#include <QHash>
#include <QRegularExpression>
#include <QStringList>
#include <memory>
#include <xercesc/framework/XMLErrorCodes.hpp>
#include <xercesc/framework/XMLValidityCodes.hpp>
#include <xercesc/util/PlatformUtils.hpp>
#include <xercesc/util/XMLExceptMsgs.hpp>
#include <xercesc/util/XMLMsgLoader.hpp>
#include <xercesc/util/XMLString.hpp>
#include <xercesc/util/XMLUni.hpp>

namespace intake {

namespace {

using namespace xercesc;

// The parser's three message sets: the document's form, its validity against the schema, and
// the values of simple types.
enum class Domain { Document, Validity, Value };

// One row of the table. A report matches it only on both domain and code, so codes are compared
// only within their own domain.
struct Cause {
    Domain domain;
    unsigned code;
    // {0}, {1}, ... stand for the parameters of the parser's message. One between quotes is a
    // name or value from the document: it is shown cut short.
    const char* text;
};

// The faults an AUDESP document is likely to have; the rest keep the parser's words.
const Cause causes[] = {
    {Domain::Document, XMLErrs::EntityExpansionLimitExceeded,
     "O documento expande entidades mais de {0} vezes"},
    {Domain::Document, XMLErrs::ExpectedEqSign, "Sinal de igual (=) esperado"},
    {Domain::Document, XMLErrs::ExpectedElementName, "Nome de elemento esperado"},
    {Domain::Document, XMLErrs::InvalidDocumentStructure, "Estrutura de documento inválida"},
    {Domain::Document, XMLErrs::BadXMLEncoding, "Declaração de codificação inválida '{0}'"},
    {Domain::Document, XMLErrs::InvalidCharacter, "Caractere inválido (código 0x{0})"},
    {Domain::Document, XMLErrs::UnterminatedStartTag, "Tag de abertura '{0}' não terminada"},
    {Domain::Document, XMLErrs::ExpectedAttrValue, "Valor de atributo esperado"},
    {Domain::Document, XMLErrs::UnterminatedEndTag, "Tag de fechamento '{0}' não terminada"},
    {Domain::Document, XMLErrs::ExpectedEndOfTagX, "Esperado o fechamento da tag '{0}'"},
    {Domain::Document, XMLErrs::ExpectedMarkup,
     "Esperado um nome de tag, um comentário ou outra marcação"},
    {Domain::Document, XMLErrs::NotValidAfterContent,
     "Conteúdo inválido depois do fim do elemento raiz"},
    {Domain::Document, XMLErrs::ExpectedQuotedString, "Texto entre aspas esperado"},
    {Domain::Document, XMLErrs::InvalidCharacterInAttrValue,
     "Caractere inválido (código 0x{1}) no valor de atributo '{0}'"},
    {Domain::Document, XMLErrs::InvalidCharacterRef, "Referência de caractere inválida"},
    {Domain::Document, XMLErrs::ExpectedEntityRefName,
     "Nome de entidade esperado depois de '&' (o caractere & se escreve &amp;)"},
    {Domain::Document, XMLErrs::EntityNotFound, "Entidade '{0}' não declarada"},
    {Domain::Document, XMLErrs::UnterminatedEntityRef,
     "Referência à entidade '{0}' não terminada (falta o ';')"},
    {Domain::Document, XMLErrs::MoreEndThanStartTags,
     "Tag de fechamento sem a tag de abertura correspondente"},
    {Domain::Document, XMLErrs::AttrAlreadyUsedInSTag,
     "O atributo '{0}' aparece mais de uma vez no elemento '{1}'"},
    {Domain::Document, XMLErrs::BracketInAttrValue,
     "O caractere '<' não é permitido no valor do atributo '{0}' (escreva &lt;)"},
    {Domain::Document, XMLErrs::UnterminatedCDATASection, "Seção CDATA não terminada"},
    {Domain::Document, XMLErrs::EndedWithTagsOnStack,
     "O arquivo terminou antes do fechamento das tags; a última aberta é '{0}'"},
    {Domain::Document, XMLErrs::UnknownPrefix, "Prefixo '{0}' sem namespace declarado"},
    {Domain::Document, XMLErrs::EmptyMainEntity, "O documento XML está vazio"},

    {Domain::Validity, XMLValid::ElementNotDefined, "Elemento '{0}' não previsto no esquema"},
    {Domain::Validity, XMLValid::AttNotDefined, "Atributo '{0}' não previsto no esquema"},
    {Domain::Validity, XMLValid::RequiredAttrNotProvided, "Falta o atributo obrigatório '{0}'"},
    {Domain::Validity, XMLValid::ElementNotValidForContent,
     "Elemento '{0}' fora de ordem, repetido ou não permitido aqui; a ordem esperada é {1}"},
    {Domain::Validity, XMLValid::EmptyNotValidForContent,
     "Conteúdo vazio; são esperados os elementos {0}"},
    {Domain::Validity, XMLValid::AttNotDefinedForElement,
     "O atributo '{0}' não é permitido no elemento '{1}'"},
    {Domain::Validity, XMLValid::NotEnoughElemsForCM, "Faltam elementos; a ordem esperada é {0}"},
    {Domain::Validity, XMLValid::NoCharDataInCM, "Texto não permitido neste elemento"},
    {Domain::Validity, XMLValid::ProhibitedAttributePresent, "O atributo '{0}' é proibido"},
    {Domain::Validity, XMLValid::SimpleTypeHasChild,
     "O elemento '{0}' contém apenas um valor, não outros elementos"},
    {Domain::Validity, XMLValid::GrammarNotFound,
     "Nenhum esquema carregado para o namespace '{0}'"},
    {Domain::Validity, XMLValid::ElementNotQualified,
     "O elemento '{0}' deve estar no namespace do esquema"},
    {Domain::Validity, XMLValid::ElementNotUnQualified, "O elemento '{0}' não deve ter namespace"},
    {Domain::Validity, XMLValid::VC_EntityNotFound, "Entidade '{0}' não declarada"},

    {Domain::Value, XMLExcepts::VALUE_NotMatch_Pattern,
     "O valor '{0}' não está no formato exigido pelo esquema ({1})"},
    {Domain::Value, XMLExcepts::VALUE_GT_maxLen,
     "O valor '{0}' tem {1} caracteres; o máximo é {2}"},
    {Domain::Value, XMLExcepts::VALUE_LT_minLen,
     "O valor '{0}' tem {1} caracteres; o mínimo é {2}"},
    {Domain::Value, XMLExcepts::VALUE_NE_Len,
     "O valor '{0}' tem {1} caracteres; deve ter exatamente {2}"},
    {Domain::Value, XMLExcepts::VALUE_NotIn_Enumeration,
     "O valor '{0}' não está entre os valores permitidos"},
    {Domain::Value, XMLExcepts::VALUE_exceed_totalDigit,
     "O valor '{0}' tem {1} dígitos; o máximo é {2}"},
    {Domain::Value, XMLExcepts::VALUE_exceed_fractDigit,
     "O valor '{0}' tem {1} casas decimais; o máximo é {2}"},
    {Domain::Value, XMLExcepts::VALUE_exceed_maxIncl,
     "O valor '{0}' deve ser menor ou igual a {1}"},
    {Domain::Value, XMLExcepts::VALUE_exceed_maxExcl, "O valor '{0}' deve ser menor que {1}"},
    {Domain::Value, XMLExcepts::VALUE_exceed_minIncl,
     "O valor '{0}' deve ser maior ou igual a {1}"},
    {Domain::Value, XMLExcepts::VALUE_exceed_minExcl, "O valor '{0}' deve ser maior que {1}"},
    {Domain::Value, XMLExcepts::VALUE_no_match_memberType,
     "O valor '{0}' não corresponde a nenhum dos tipos permitidos"},
    {Domain::Value, XMLExcepts::XMLNUM_emptyString, "Valor vazio onde se espera um número"},
    {Domain::Value, XMLExcepts::XMLNUM_WSString, "Apenas espaços onde se espera um número"},
    {Domain::Value, XMLExcepts::XMLNUM_2ManyDecPoint, "Número com mais de um ponto decimal"},
    {Domain::Value, XMLExcepts::XMLNUM_Inv_chars,
     "Caractere inválido no número; o separador decimal é o ponto"},
    {Domain::Value, XMLExcepts::DateTime_dt_invalid, "Data e hora inválidas '{0}'"},
    {Domain::Value, XMLExcepts::DateTime_date_incomplete,
     "Data incompleta '{0}' (o formato é AAAA-MM-DD)"},
    {Domain::Value, XMLExcepts::DateTime_date_invalid,
     "Data inválida '{0}' (o formato é AAAA-MM-DD)"},
    {Domain::Value, XMLExcepts::DateTime_mth_invalid,
     "O mês da data '{0}' deve estar entre 1 e 12"},
    {Domain::Value, XMLExcepts::DateTime_day_invalid,
     "O dia da data '{0}' deve estar entre 1 e {1}"},
};

// Matches the report's domain string against the three the parser names. A null or any other
// domain gives nothing, so that report keeps the parser's wording.
std::optional<Domain> domainOf(const char16_t* domain)
{
    if (!domain)
        return std::nullopt;
    if (XMLString::equals(domain, XMLUni::fgXMLErrDomain))
        return Domain::Document;
    if (XMLString::equals(domain, XMLUni::fgValidityDomain))
        return Domain::Validity;
    if (XMLString::equals(domain, XMLUni::fgExceptDomain))
        return Domain::Value;
    return std::nullopt;
}

// The reverse of domainOf, used to load a domain's message set. Value leaves the switch and
// reaches the last return, so every enumerator yields a name.
const XMLCh* domainName(Domain domain)
{
    switch (domain) {
    case Domain::Document:
        return XMLUni::fgXMLErrDomain;
    case Domain::Validity:
        return XMLUni::fgValidityDomain;
    case Domain::Value:
        break;
    }
    return XMLUni::fgExceptDomain;
}

// The parser's message for a code, its parameters turned into groups: "value '{0}' not in
// enumeration" reads back the value. Built once per cause and kept. The parser cuts a message
// at about a thousand characters: a long value leaves only what comes before it and the value's
// start, which the second pattern reads.
struct ParameterPatterns {
    // Matches the parser's whole message, with one group for each placeholder in the order the
    // placeholders appear in the template.
    QRegularExpression whole;
    // Matches only the template's text up to and including its first group. Because dots match
    // line ends, that group takes everything after it, so a cut message yields only its first
    // parameter.
    QRegularExpression start;
};

// Builds both patterns once per domain and code and keeps them for the rest of the run. The key
// puts the domain in the high 32 bits and the code in the low: Validity (1) with code 5 gives key
// 0x100000005.
const ParameterPatterns& parameterPatterns(Domain domain, unsigned code)
{
    static QHash<quint64, ParameterPatterns> patterns;
    const quint64 key = (quint64(domain) << 32) | code;
    const auto found = patterns.constFind(key);
    if (found != patterns.constEnd())
        return *found;

    // The domain's message set is loaded only when a pattern is built and is freed on return; only
    // the patterns outlive the call.
    const std::unique_ptr<XMLMsgLoader> messages(XMLPlatformUtils::loadMsgSet(domainName(domain)));
    // The buffer is zeroed and loadMsg gets one character less than its size, so the template
    // always stays terminated.
    XMLCh text[512] = {};
    QString pattern;
    // If the template cannot be loaded, the pattern stays empty and whole then matches only an
    // empty message.
    if (messages && messages->loadMsg(code, text, std::size(text) - 1)) {
        // escape() has already turned each "{0}" of the template into "\{0\}", so placeholders are
        // looked for in that escaped form, and each becomes a greedy group.
        static const QRegularExpression placeholder(QStringLiteral(R"(\\\{\d\\\})"));
        pattern = QRegularExpression::escape(QString::fromUtf16(text));
        pattern.replace(placeholder, QStringLiteral("(.*)"));
    }
    // Position of the first group. The start pattern keeps the template up to it plus the four
    // characters of "(.*)".
    const qsizetype first = pattern.indexOf(QStringLiteral("(.*)"));
    // A parameter may contain line ends, and these must still fall inside its group.
    const auto options = QRegularExpression::DotMatchesEverythingOption;
    // Anchoring whole at both ends makes it fail on a cut message instead of matching only part of
    // it.
    return *patterns.insert(
        key, {QRegularExpression(QLatin1Char('^') + pattern + QLatin1Char('$'), options),
              QRegularExpression(QLatin1Char('^') + pattern.left(first + 4), options)});
}

// Xerces' error messages are built in a buffer of this many characters.
constexpr qsizetype kParserMessageLimit = 1000;

} // namespace

std::optional<QString> portugueseCause(const char16_t* domain, unsigned code,
                                       const QString& parserText)
{
    const std::optional<Domain> known = domainOf(domain);
    if (!known)
        return std::nullopt;
    // The table is searched in order, and the first entry with this domain and code decides the
    // result.
    for (const Cause& cause : causes) {
        if (cause.domain != *known || cause.code != code)
            continue;
        const QString text = QString::fromUtf8(cause.text);
        // A cause without placeholders needs nothing from the parser's text.
        if (!text.contains(QLatin1Char('{')))
            return text;
        const ParameterPatterns& patterns = parameterPatterns(*known, code);
        QRegularExpressionMatch parameters = patterns.whole.match(parserText);
        // A failed full match counts as a cut message only when the text has reached the parser's
        // limit. A shorter text that fails was worded differently and gives no cause.
        const bool cut = !parameters.hasMatch() && parserText.size() >= kParserMessageLimit;
        if (cut)
            parameters = patterns.start.match(parserText);
        if (!parameters.hasMatch())
            return std::nullopt; // worded otherwise than expected: the parser's text is safer
        // One pass, so a parameter that itself reads "{1}" stays as it is.
        static const QRegularExpression placeholder(QStringLiteral(R"(\{(\d)\})"));
        QString filled;
        qsizetype from = 0;
        // Walks the Portuguese text's placeholders from left to right, copying the text between
        // them and putting in each parameter. For example, "Falta o atributo obrigatório '{0}'"
        // with group 1 reading id puts id, passed through shownValue, between the quotes.
        for (const QRegularExpressionMatch& m : placeholder.globalMatch(text)) {
            filled += text.mid(from, m.capturedStart() - from);
            const int number = m.captured(1).toInt();
            // Placeholder {n} takes group n+1. A number past the last captured group, as happens
            // after a cut, becomes an ellipsis.
            const QString parameter = number <= parameters.lastCapturedIndex() - 1
                                          ? parameters.captured(number + 1)
                                          : QString(QChar(0x2026)); // lost to the cut
            // A placeholder right after an apostrophe is a name or value from the document and is
            // cut as a value. Any other, such as a limit or an expected order, is cut as parser
            // text.
            const bool quoted = m.capturedStart() > 0 && text[m.capturedStart() - 1] == u'\'';
            filled += quoted ? shownValue(parameter) : shownParserText(parameter);
            from = m.capturedEnd();
        }
        return filled + text.mid(from);
    }
    // The domain was known but the code is not in the table.
    return std::nullopt;
}

QString shownParserText(const QString& parserText)
{
    // Long enough for any message the parser words, with a value in it cut.
    constexpr qsizetype kShown = 300;
    // A text over 300 characters keeps its first 300 and gains an ellipsis, so 1000 characters
    // become 301.
    return parserText.size() <= kShown ? parserText : parserText.left(kShown) + QChar(0x2026);
}

} // namespace intake
