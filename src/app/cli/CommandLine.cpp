/*
 * Builds the command-line help from the analysis descriptions and turns the argument list into an
 * Invocation. One pass sorts each argument into a known option with its value, a search option,
 * another flag or a word. The first word picks an entry from a static command table whose flag
 * list bounds what that command accepts, and the remaining words name the analysis and the files.
 * Every usage mistake throws a UsageError whose text ends by pointing at the general or the
 * command's help.
 */
#include "app/cli/CommandLine.h"

#include "analysis/AnalysisDescription.h"

#include <algorithm>
#include <functional>

namespace cli {

namespace {

using analysis::AnalysisDescription;
using analysis::ImportKind;

// Every helper below walks this list in order, so it is also the order of names in usage lines,
// help lists and error messages.
const QList<const AnalysisDescription*>& analyses()
{
    return analysis::allAnalyses();
}

// The words of the analyses that `keep` keeps, joined by `separator`.
QString analysisWords(const std::function<bool(const AnalysisDescription&)>& keep,
                      const QString& separator)
{
    QStringList list;
    for (const AnalysisDescription* d : analyses())
        if (keep(*d))
            list << d->name;
    // Nothing kept gives an empty string; the separator is ", " in prose and "|" where a usage
    // line offers alternatives.
    return list.join(separator);
}

bool any(const AnalysisDescription&)
{
    // Keeps every analysis, so analysisWords(any, …) lists them all; onlyFor compares against that
    // list to tell whether an option is for everyone.
    return true;
}

bool imports(const AnalysisDescription& d)
{
    // Month and Slot importers both count; an analysis of kind None is refused by both import and
    // clear.
    return d.importKind != ImportKind::None;
}

bool importsMonths(const AnalysisDescription& d)
{
    // Named as the source of the months when import refuses an analysis of kind None.
    return d.importKind == ImportKind::Month;
}

bool importsSlots(const AnalysisDescription& d)
{
    // Slot importers are the ones that need --slot 1 or 2 and exactly one file per import.
    return d.importKind == ImportKind::Slot;
}

bool hasInconsistencies(const AnalysisDescription& d)
{
    // An analysis with an inconsistency text is the only kind that accepts --only-inconsistencies.
    return !d.inconsistency.isEmpty();
}

// `units` broken into lines of at most 80 characters between units, the first after `first`,
// the others indented as far as `first` is long.
QString wrapped(const QString& first, const QStringList& units)
{
    // Example: `first` of 30 characters and units of 20 and 35: the first unit stays on the line
    // (length 50), then 50 + 1 + 35 = 86 > 80, so the second starts a new line indented 30, length
    // 65.
    constexpr int kWidth = 80;
    const QString indent(first.size(), u' ');
    QString out = first;
    int length = int(first.size());
    // True at the start, so the first unit always follows `first` directly, with no blank and no
    // break, however long it is.
    bool lineStart = true;
    for (const QString& word : units) {
        // The 1 counts the joining blank; a unit is never split, so one wider than the line still
        // stands alone and runs past 80.
        if (!lineStart && length + 1 + word.size() > kWidth) {
            out += u'\n' + indent;
            length = int(indent.size());
            lineStart = true;
        }
        if (!lineStart) {
            out += u' ';
            ++length;
        }
        out += word;
        length += int(word.size());
        lineStart = false;
    }
    // The closing newline lets callers join entries and paragraphs by plain concatenation.
    return out + u'\n';
}

// Prose broken between words.
QString wrapped(const QString& first, const QString& text)
{
    // Splits on blanks only and drops empty pieces, so runs of blanks become one and the prose is
    // rewrapped to the width.
    return wrapped(first, text.split(u' ', Qt::SkipEmptyParts));
}

// One line of a list: the name in a column of its own, the text beside it.
QString entry(const QString& name, int column, const QString& text)
{
    // Two blanks and the name padded to column - 2, so for names shorter than that the text starts
    // at `column`; with column 12 the name field is 10 wide.
    return wrapped(QStringLiteral("  ") + name.leftJustified(column - 2), text);
}

// "(check) " before the help of an option that only some analyses take.
QString onlyFor(const std::function<bool(const AnalysisDescription&)>& keep)
{
    // Empty when `keep` keeps every analysis, judged by comparing the joined names; otherwise,
    // e.g. with two of three analyses kept, those two names in parentheses followed by a blank.
    const QString some = analysisWords(keep, QStringLiteral(", "));
    return some == analysisWords(any, QStringLiteral(", ")) ? QString()
                                                            : QStringLiteral("(%1) ").arg(some);
}

// The options of the filter panels that the batch command takes, with their help.
struct SearchOption {
    // The analysis whose filter panel holds the piece; searchHelp names it before the option's
    // help.
    const AnalysisDescription* analysis;
    // Points into that analysis's own search list; the parser reads its option, choices and field
    // through it.
    const analysis::SearchPiece* piece;
};

const QList<SearchOption>& searchOptions()
{
    // Built once on first call: pieces without a command-line option are left out, and the rest
    // keep the order of the analyses and of their search lists.
    static const QList<SearchOption> options = [] {
        QList<SearchOption> all;
        for (const AnalysisDescription* d : analyses())
            for (const analysis::SearchPiece& piece : d->search)
                if (!piece.option.isEmpty())
                    all.append({d, &piece});
        return all;
    }();
    return options;
}

QStringList searchUsage()
{
    QStringList parts;
    for (const SearchOption& o : searchOptions())
        parts << QStringLiteral("[%1 %2]").arg(o.piece->option, o.piece->optionValue);
    return parts;
}

QString searchHelp()
{
    QString help;
    for (const SearchOption& o : searchOptions())
        help += entry(o.piece->option + u' ' + o.piece->optionValue, 26,
                      QStringLiteral("(%1) %2").arg(o.analysis->name, o.piece->optionHelp));
    return help;
}

// Shared by the findings and report help, placed after the onlyFor prefix.
const QString kOnlyInconsistenciesHelp =
    QStringLiteral("apenas os registros com diferença de saldo, como \"Mostrar apenas registros "
                   "com Inconsistências\"");

QString generalHelp()
{
    QString analysesList;
    // Each analysis in a 12-wide column, followed by its subject and the caption of its window.
    for (const AnalysisDescription* d : analyses())
        analysesList +=
            entry(d->name, 12,
                  QStringLiteral("%1 (janela \"%2\")").arg(d->commandSubject, d->toolCaption));
    return QStringLiteral(
               "Uso: quintarelo-cli [--program-folder PASTA] COMANDO [ARGUMENTOS]\n"
               "\n"
               "Executa as operações do analisador de saldos sem abrir as janelas do programa.\n"
               "\n"
               "Comandos:\n"
               "  validate ARQUIVO             valida um arquivo XML pelo esquema XSD do seu tipo\n"
               "  import ANÁLISE ARQUIVO...    importa arquivos XML (\"Inserir Dados\")\n"
               "  findings ANÁLISE             lista o resultado da análise\n"
               "  clear ANÁLISE --yes          apaga os dados inseridos da análise (\"Limpar "
               "Dados\")\n"
               "  report ANÁLISE --pdf ARQUIVO grava em PDF o relatório da análise (\"Imprimir "
               "Dados\")\n"
               "\n"
               "Análises:\n") +
           analysesList +
           QStringLiteral(
               "\n"
               "Opções:\n"
               "  --program-folder PASTA    pasta com KELD.INI e AUDESP.INI (padrão: a pasta "
               "deste\n"
               "                            comando)\n"
               "  --help                    mostra esta ajuda; \"quintarelo-cli COMANDO --help\" "
               "mostra a\n"
               "                            ajuda do comando\n"
               "\n"
               "Códigos de saída:\n"
               "  0  concluído\n"
               "  1  arquivo inválido ou recusado, ou erro durante a operação\n"
               "  2  uso incorreto; instalação não encontrada, incompleta ou em uso por outro "
               "processo\n");
}

QString importHelp()
{
    QString list;
    // Only analyses that import get an entry, each with its own import help.
    for (const AnalysisDescription* d : analyses())
        if (imports(*d))
            list += entry(d->name, 12, d->importHelp);
    // %1 offers the month importers and %2 the slot importers, each list joined by "|" as
    // alternatives.
    return QStringLiteral("Uso: quintarelo-cli import %1 ARQUIVO... [--no-validate]\n"
                          "     quintarelo-cli import %2 --slot 1|2 ARQUIVO [--no-validate]\n"
                          "\n"
                          "Importa os arquivos na ordem dada, como \"Inserir Dados\" da janela da "
                          "análise:\n")
               .arg(analysisWords(importsMonths, QStringLiteral("|")),
                    analysisWords(importsSlots, QStringLiteral("|"))) +
           list +
           QStringLiteral(
               "O resumo de cada importação é mostrado. Um arquivo recusado (de outro tipo, de\n"
               "outro exercício ou inválido) interrompe a importação com a mensagem do programa;\n"
               "nada dele é gravado.\n"
               "\n"
               "Opções:\n"
               "  --no-validate   não valida os arquivos pelo esquema XSD\n") +
           entry(QStringLiteral("--slot 1|2"), 18,
                 QStringLiteral("(%1) o arquivo comparado: 1 ou 2")
                     .arg(analysisWords(importsSlots, QStringLiteral(", "))));
}

QString findingsHelp()
{
    const QString first = QStringLiteral("Uso: quintarelo-cli findings ");
    // Usage units are wrapped whole, so a line breaks only between the analysis choice, the
    // options and the search options.
    return wrapped(first, QStringList{analysisWords(any, QStringLiteral("|")),
                                      QStringLiteral("[--only-inconsistencies]")} +
                              searchUsage() +
                              QStringList{QStringLiteral("[--format tsv|csv|xlsx]"),
                                          QStringLiteral("[--output ARQUIVO]")}) +
           QStringLiteral("\n"
                          "Lista o resultado da análise na ordem da grade: as colunas da grade, "
                          "depois as\n"
                          "demais (como CAMPOS, SITUACAO e DESCSITUACAO).\n"
                          "\n"
                          "Opções:\n") +
           entry(QStringLiteral("--only-inconsistencies"), 26,
                 onlyFor(hasInconsistencies) + kOnlyInconsistenciesHelp) +
           searchHelp() +
           QStringLiteral(
               "  --format tsv            (padrão) separado por tabulação, valores com ponto e\n"
               "                          duas casas decimais, vazio para um valor ausente\n"
               "  --format csv            para planilhas: separado por \";\", vírgula decimal,\n"
               "                          UTF-8 com BOM\n"
               "  --format xlsx           pasta de trabalho do Excel, como \"Exportar "
               "Planilha\";\n"
               "                          exige --output\n"
               "  --output ARQUIVO        grava no arquivo em vez da saída padrão\n");
}

QString clearHelp()
{
    // Offers only analyses that import, the same ones the clear command accepts.
    return QStringLiteral(
               "Uso: quintarelo-cli clear %1 --yes\n"
               "\n"
               "Apaga todos os dados inseridos da análise, como \"Limpar Dados\" da sua\n"
               "janela, sem perguntar: --yes confirma a operação.\n")
        .arg(analysisWords(imports, QStringLiteral("|")));
}

QString reportHelp()
{
    const QString first = QStringLiteral("Uso: quintarelo-cli report ");
    // --pdf ARQUIVO is left unbracketed, since report refuses to run without it.
    return wrapped(first, QStringList{analysisWords(any, QStringLiteral("|")),
                                      QStringLiteral("--pdf ARQUIVO"),
                                      QStringLiteral("[--only-inconsistencies]")} +
                              searchUsage()) +
           QStringLiteral("\n"
                          "Grava em PDF o relatório de \"Imprimir Dados\" da janela da análise: as "
                          "mesmas\n"
                          "páginas da visualização de impressão do programa, com os registros na "
                          "ordem da\n"
                          "grade. Sem registros, nada é gravado.\n"
                          "\n"
                          "Opções:\n"
                          "  --pdf ARQUIVO           o arquivo PDF a gravar (substituído se já "
                          "existir)\n") +
           entry(QStringLiteral("--only-inconsistencies"), 26,
                 onlyFor(hasInconsistencies) + kOnlyInconsistenciesHelp) +
           searchHelp();
}

// One command the parser knows: the word that names it, the Command stored in the Invocation, the
// options it accepts and the text its --help prints.
struct CommandEntry {
    QString name;
    Command command;
    QStringList flags; // besides --help and --program-folder
    QString help;
};

QStringList searchFlags()
{
    // Every search option of every analysis, so findings and report pass them all in the flags
    // check; shownRows later refuses those the chosen analysis lacks.
    QStringList flags;
    for (const SearchOption& o : searchOptions())
        flags << o.piece->option;
    return flags;
}

const QList<CommandEntry>& commands()
{
    // Built on first call, when each help text is computed once; names are distinct, so the order
    // only sets the lookup order.
    static const QList<CommandEntry> entries{
        {QStringLiteral("validate"),
         Command::Validate,
         {QStringLiteral("--first")},
         QStringLiteral(
             "Uso: quintarelo-cli validate ARQUIVO [--first]\n"
             "\n"
             "Localiza o esquema XSD do tipo do arquivo XML como o programa faz (pasta\n"
             "XSDOFICIAL de AUDESP.INI) e valida o arquivo sem carregá-lo inteiro na memória.\n"
             "Mostra \"OK\" quando o arquivo é válido; senão, cada erro numa linha, no formato\n"
             "ARQUIVO:LINHA:POSIÇÃO: causa (até 10000 erros; depois, quantos mais existem).\n"
             "\n"
             "Opções:\n"
             "  --first   mostra apenas o primeiro erro, com a mensagem do programa (linha,\n"
             "            posição, causa e a linha do arquivo)\n"
             "\n"
             "Códigos de saída: 0 arquivo válido; 1 arquivo inválido; 2 esquema não encontrado,\n"
             "uso incorreto ou instalação indisponível.\n")},
        {QStringLiteral("import"),
         Command::Import,
         {QStringLiteral("--no-validate"), QStringLiteral("--slot")},
         importHelp()},
        {QStringLiteral("findings"), Command::Findings,
         QStringList{QStringLiteral("--only-inconsistencies"), QStringLiteral("--format"),
                     QStringLiteral("--output")} +
             searchFlags(),
         findingsHelp()},
        {QStringLiteral("clear"), Command::Clear, {QStringLiteral("--yes")}, clearHelp()},
        {QStringLiteral("report"), Command::Report,
         QStringList{QStringLiteral("--pdf"), QStringLiteral("--only-inconsistencies")} +
             searchFlags(),
         reportHelp()},
    };
    return entries;
}

UsageError usage(const QString& problem, const QString& command = {})
{
    // Points at the command's own help when the command is known, else at the general help.
    const QString help = command.isEmpty()
                             ? QStringLiteral("quintarelo-cli --help")
                             : QStringLiteral("quintarelo-cli %1 --help").arg(command);
    return UsageError(problem + QStringLiteral("\nUse \"%1\" para ver como usar.").arg(help));
}

// The value of an option written "--name VALUE" or "--name=VALUE".
QString optionValue(const QStringList& arguments, int& i, const QString& name)
{
    // Longer than the name means "--name=VALUE", since isOption already matched: mid skips the
    // '=', and "--name=" gives an empty value.
    const QString& argument = arguments[i];
    if (argument.size() > name.size())
        return argument.mid(name.size() + 1);
    // Otherwise the next argument is the value whatever it looks like, and i moves past it so the
    // loop does not see it again.
    if (i + 1 >= arguments.size())
        throw usage(QStringLiteral("A opção %1 precisa de um valor.").arg(name));
    return arguments[++i];
}

bool isOption(const QString& argument, const QString& name)
{
    // The name alone or followed by '=', so "--output" does not match a longer option such as
    // "--outputs".
    return argument == name || argument.startsWith(name + QLatin1Char('='));
}

} // namespace

Invocation parseArguments(const QStringList& arguments)
{
    const QString kProgramFolder = QStringLiteral("--program-folder");
    const QString kFormat = QStringLiteral("--format");
    const QString kSlot = QStringLiteral("--slot");
    const QString kPdf = QStringLiteral("--pdf");
    const QString kOutput = QStringLiteral("--output");
    const QString kOnlyInconsistencies = QStringLiteral("--only-inconsistencies");

    Invocation invocation;
    QStringList words; // the command, the analysis and the files, in order
    // Options as written, without values, checked later against the command's list;
    // --program-folder and --help are never added, so every command takes them. Other dash
    // arguments land here as written, e.g. "--yes", and an unknown "--name=VALUE" keeps its value
    // and is refused whole; a lone "-" is a word.
    QStringList flags;
    QString format;
    QString slot;
    QHash<QString, QString> searched; // by option
    bool help = false;
    // One pass in order; options taking a value consume it through optionValue, which may advance
    // i.
    for (int i = 0; i < arguments.size(); ++i) {
        const QString& argument = arguments[i];
        // Looked up for every argument; the first analysis with a matching option wins, so an
        // option several analyses share is kept once under its name and checked against the chosen
        // analysis later.
        const auto search = std::find_if(
            searchOptions().begin(), searchOptions().end(),
            [&](const SearchOption& o) { return isOption(argument, o.piece->option); });
        // --help or -h anywhere only sets help; the rest is still parsed, so an option missing its
        // value throws even then.
        if (argument == QLatin1String("--help") || argument == QLatin1String("-h"))
            help = true;
        else if (isOption(argument, kProgramFolder))
            invocation.programFolder = optionValue(arguments, i, kProgramFolder);
        else if (isOption(argument, kFormat)) {
            format = optionValue(arguments, i, kFormat);
            flags << kFormat;
        } else if (isOption(argument, kSlot)) {
            slot = optionValue(arguments, i, kSlot);
            flags << kSlot;
        } else if (isOption(argument, kPdf)) {
            invocation.pdf = optionValue(arguments, i, kPdf);
            flags << kPdf;
        } else if (isOption(argument, kOutput)) {
            invocation.output = optionValue(arguments, i, kOutput);
            flags << kOutput;
        } else if (search != searchOptions().end()) {
            const QString& option = search->piece->option;
            searched.insert(option, optionValue(arguments, i, option));
            flags << option;
        } else if (argument.startsWith(QLatin1Char('-')) && argument.size() > 1)
            flags << argument;
        else
            words << argument;
    }

    // With no words, --help alone prints the general help and anything else is refused.
    if (words.isEmpty()) {
        if (!help)
            throw usage(QStringLiteral("Informe um comando."));
        invocation.help = generalHelp();
        return invocation;
    }
    // The first word, wherever it stood among the options, is the command.
    const QString name = words.takeFirst();
    const auto entry = std::find_if(commands().begin(), commands().end(),
                                    [&](const CommandEntry& c) { return c.name == name; });
    if (entry == commands().end())
        throw usage(QStringLiteral("Comando desconhecido: %1").arg(name));
    // Help for a known command comes before every other check, including unknown options and
    // missing words.
    if (help) {
        invocation.help = entry->help;
        return invocation;
    }
    // A repeated flag passes, since only membership in the command's list is checked.
    for (const QString& flag : std::as_const(flags))
        if (!entry->flags.contains(flag))
            throw usage(QStringLiteral("Opção desconhecida para %1: %2").arg(name, flag), name);
    invocation.command = entry->command;

    if (invocation.command == Command::Validate) {
        // Exactly one file; validate takes no analysis.
        if (words.size() != 1)
            throw usage(words.isEmpty() ? QStringLiteral("Informe o arquivo XML.")
                                        : QStringLiteral("Informe apenas um arquivo XML."),
                        name);
        invocation.files = words;
        // --first is accepted only by validate, so its presence in flags is the whole test.
        invocation.firstErrorOnly = flags.contains(QStringLiteral("--first"));
        return invocation;
    }

    // The other commands name the analysis they work on.
    const QString known = analysisWords(any, QStringLiteral(", "));
    if (words.isEmpty())
        throw usage(QStringLiteral("Informe a análise: %1").arg(known), name);
    invocation.analysis = words.takeFirst();
    const AnalysisDescription* described = analysis::analysisNamed(invocation.analysis);
    // A null description means no analysis has that name.
    if (!described)
        throw usage(QStringLiteral("Análise desconhecida: %1 (disponíveis: %2)")
                        .arg(invocation.analysis, known),
                    name);
    const bool slotted = importsSlots(*described);
    // Findings, clear and report take no files, so any word left after the analysis is refused,
    // naming the first.
    const auto noArguments = [&] {
        if (!words.isEmpty())
            throw usage(QStringLiteral("Argumento inesperado: %1").arg(words.first()), name);
    };
    // What the grid would show: only the inconsistencies, or the filter panel's search.
    const auto shownRows = [&] {
        // Set from the flag alone; refused next for an analysis without an inconsistency text.
        invocation.onlyInconsistencies = flags.contains(kOnlyInconsistencies);
        if (invocation.onlyInconsistencies && !hasInconsistencies(*described))
            throw usage(QStringLiteral("A opção %1 é apenas das análises %2.")
                            .arg(kOnlyInconsistencies,
                                 analysisWords(hasInconsistencies, QStringLiteral(", "))),
                        name);
        // One value per option: a repeated search option keeps its last value, since insert
        // replaces.
        for (auto it = searched.cbegin(); it != searched.cend(); ++it) {
            const auto piece =
                std::find_if(described->search.begin(), described->search.end(),
                             [&](const analysis::SearchPiece& p) { return p.option == it.key(); });
            // A search option of another analysis got through the flags check, since searchFlags
            // lists every analysis's options, and is refused here.
            if (piece == described->search.end())
                throw usage(QStringLiteral("A opção %1 não se aplica à análise %2.")
                                .arg(it.key(), described->name),
                            name);
            // Empty choices take any value; otherwise the value must equal one choice exactly,
            // case included.
            if (!piece->choices.isEmpty() && !piece->choices.contains(it.value()))
                throw usage(
                    QStringLiteral("Valor inválido para %1: %2 (valores aceitos: %3)")
                        .arg(it.key(), it.value(), piece->choices.join(QStringLiteral(", "))),
                    name);
            // Keyed by the piece's field, not by its option.
            invocation.search.insert(piece->field, it.value());
        }
    };

    switch (invocation.command) {
    case Command::Import:
        // An analysis of kind None is refused, naming the month importers whose months it reads.
        if (!imports(*described))
            throw usage(
                QStringLiteral("A análise %1 não importa arquivos: lê os meses inseridos "
                               "pelas análises %2.")
                    .arg(described->name, analysisWords(importsMonths, QStringLiteral(" e "))),
                name);
        if (words.isEmpty())
            throw usage(QStringLiteral("Informe ao menos um arquivo XML."), name);
        // Slot analyses need --slot and the others refuse it; the inequality covers both cases.
        if (slotted != flags.contains(kSlot))
            throw usage(slotted
                            ? QStringLiteral("Informe o arquivo comparado: --slot 1 ou --slot 2.")
                            : QStringLiteral("A opção --slot é apenas da análise %1.")
                                  .arg(analysisWords(importsSlots, QStringLiteral(", "))),
                        name);
        if (slotted) {
            if (words.size() != 1)
                throw usage(QStringLiteral("Informe um arquivo XML por vez para a análise %1.")
                                .arg(described->name),
                            name);
            // Compared as text, so values such as "01" or "+2" are refused before toInt.
            if (slot != QLatin1String("1") && slot != QLatin1String("2"))
                throw usage(
                    QStringLiteral("Arquivo comparado desconhecido: %1 (use 1 ou 2)").arg(slot),
                    name);
            invocation.slot = slot.toInt();
        }
        // The remaining words are the files, in the order given.
        invocation.files = words;
        // Validation stays on unless --no-validate was given.
        invocation.validate = !flags.contains(QStringLiteral("--no-validate"));
        return invocation;
    case Command::Findings:
        noArguments();
        shownRows();
        // No --format leaves invocation.format as constructed, as an explicit "tsv" does;
        // "--format=" gives an empty value that the check below refuses.
        if (format == QLatin1String("csv"))
            invocation.format = Format::Csv;
        else if (format == QLatin1String("xlsx"))
            invocation.format = Format::Xlsx;
        else if (flags.contains(kFormat) && format != QLatin1String("tsv"))
            throw usage(
                QStringLiteral("Formato desconhecido: %1 (use tsv, csv ou xlsx)").arg(format),
                name);
        // A workbook is no text for a terminal or a pipe.
        if (invocation.format == Format::Xlsx && invocation.output.isEmpty())
            throw usage(QStringLiteral("O formato xlsx exige --output ARQUIVO."), name);
        return invocation;
    case Command::Clear:
        noArguments();
        // Only importing analyses have data to clear; this comes after the leftover-word check.
        if (!imports(*described))
            throw usage(QStringLiteral("A análise %1 não tem dados inseridos para apagar.")
                            .arg(described->name),
                        name);
        // --yes is the only confirmation, since the command never asks.
        if (!flags.contains(QStringLiteral("--yes")))
            throw usage(QStringLiteral("Para apagar todos os dados inseridos da %1 sem "
                                       "perguntar, confirme com --yes.")
                            .arg(described->clearedData),
                        name);
        return invocation;
    case Command::Report:
        noArguments();
        // A missing --pdf is reported before any problem with the row options.
        if (invocation.pdf.isEmpty())
            throw usage(QStringLiteral("Informe o arquivo PDF com --pdf ARQUIVO."), name);
        shownRows();
        return invocation;
    // Validate has already returned and no table entry maps to Help; both are listed so the switch
    // covers every Command.
    case Command::Help:
    case Command::Validate:
        break;
    }
    return invocation;
}

} // namespace cli
