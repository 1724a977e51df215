#include "app/cli/CommandLine.h"

#include <algorithm>

namespace cli {

namespace {

// The analyses by their word, with what "Limpar Dados" of each window empties.
struct AnalysisWord {
    QString word;
    QString data;
};

const QList<AnalysisWord>& analysisWords()
{
    static const QList<AnalysisWord> words{
        {QStringLiteral("ledger"), QStringLiteral("Conta Contábil")},
        {QStringLiteral("current"), QStringLiteral("Conta Corrente")},
        {QStringLiteral("pair"), QStringLiteral("comparação de Conta Corrente do mesmo mês")},
    };
    return words;
}

QString wordList()
{
    QStringList words;
    for (const AnalysisWord& a : analysisWords())
        words << a.word;
    return words.join(QStringLiteral(", "));
}

const QString kGeneralHelp = QStringLiteral(
    "Uso: quintarelo-cli [--program-folder PASTA] COMANDO [ARGUMENTOS]\n"
    "\n"
    "Executa as operações do analisador de saldos sem abrir as janelas do programa.\n"
    "\n"
    "Comandos:\n"
    "  validate ARQUIVO             valida um arquivo XML pelo esquema XSD do seu tipo\n"
    "  import ANÁLISE ARQUIVO...    importa arquivos XML (\"Inserir Dados\")\n"
    "  findings ANÁLISE             lista o resultado da análise\n"
    "  clear ANÁLISE --yes          apaga os dados inseridos da análise (\"Limpar Dados\")\n"
    "  report ANÁLISE --pdf ARQUIVO grava em PDF o relatório da análise (\"Imprimir Dados\")\n"
    "\n"
    "Análises:\n"
    "  ledger    Conta Contábil (janela \"Contas Contábeis\")\n"
    "  current   Conta Corrente (janela \"Contas Correntes\")\n"
    "  pair      dois arquivos de Conta Corrente do mesmo mês (janela \"Contas Correntes\n"
    "            (Mesmo Mês)\")\n"
    "\n"
    "Opções:\n"
    "  --program-folder PASTA    pasta com KELD.INI e AUDESP.INI (padrão: a pasta deste\n"
    "                            comando)\n"
    "  --help                    mostra esta ajuda; \"quintarelo-cli COMANDO --help\" mostra a\n"
    "                            ajuda do comando\n"
    "\n"
    "Códigos de saída:\n"
    "  0  concluído\n"
    "  1  arquivo inválido ou recusado, ou erro durante a operação\n"
    "  2  uso incorreto; instalação não encontrada, incompleta ou em uso por outro processo\n");

struct CommandEntry {
    QString name;
    Command command;
    QStringList flags; // besides --help and --program-folder
    QString help;
};

const QList<CommandEntry>& commands()
{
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
         QStringLiteral(
             "Uso: quintarelo-cli import ledger|current ARQUIVO... [--no-validate]\n"
             "     quintarelo-cli import pair --slot 1|2 ARQUIVO [--no-validate]\n"
             "\n"
             "Importa os arquivos na ordem dada, como \"Inserir Dados\" da janela da análise:\n"
             "  ledger    arquivos de Conta Contábil; o mês de cada arquivo substitui o mesmo\n"
             "            mês já inserido\n"
             "  current   arquivos de Conta Corrente; o mês de cada arquivo substitui o mesmo\n"
             "            mês já inserido\n"
             "  pair      um arquivo de Conta Corrente no \"ARQUIVO 01\" (--slot 1) ou no\n"
             "            \"ARQUIVO 02\" (--slot 2) da comparação do mesmo mês\n"
             "O resumo de cada importação é mostrado. Um arquivo recusado (de outro tipo, de\n"
             "outro exercício ou inválido) interrompe a importação com a mensagem do programa;\n"
             "nada dele é gravado.\n"
             "\n"
             "Opções:\n"
             "  --no-validate   não valida os arquivos pelo esquema XSD\n"
             "  --slot 1|2      (pair) o arquivo comparado: 1 ou 2\n")},
        {QStringLiteral("findings"),
         Command::Findings,
         {QStringLiteral("--only-inconsistencies"), QStringLiteral("--format"),
          QStringLiteral("--output")},
         QStringLiteral(
             "Uso: quintarelo-cli findings ledger|current|pair [--only-inconsistencies]\n"
             "                             [--format tsv|csv|xlsx] [--output ARQUIVO]\n"
             "\n"
             "Lista o resultado da análise na ordem da grade: as colunas da grade, depois as\n"
             "demais (CAMPOS, SITUACAO e DESCSITUACAO).\n"
             "\n"
             "Opções:\n"
             "  --only-inconsistencies  apenas os registros com diferença de saldo, como\n"
             "                          \"Mostrar apenas registros com Inconsistências\"\n"
             "  --format tsv            (padrão) separado por tabulação, valores com ponto e\n"
             "                          duas casas decimais, vazio para um valor ausente\n"
             "  --format csv            para planilhas: separado por \";\", vírgula decimal,\n"
             "                          UTF-8 com BOM\n"
             "  --format xlsx           pasta de trabalho do Excel, como \"Exportar Planilha\";\n"
             "                          exige --output\n"
             "  --output ARQUIVO        grava no arquivo em vez da saída padrão\n")},
        {QStringLiteral("clear"),
         Command::Clear,
         {QStringLiteral("--yes")},
         QStringLiteral("Uso: quintarelo-cli clear ledger|current|pair --yes\n"
                        "\n"
                        "Apaga todos os dados inseridos da análise, como \"Limpar Dados\" da sua\n"
                        "janela, sem perguntar: --yes confirma a operação.\n")},
        {QStringLiteral("report"),
         Command::Report,
         {QStringLiteral("--pdf"), QStringLiteral("--only-inconsistencies")},
         QStringLiteral(
             "Uso: quintarelo-cli report ledger|current|pair --pdf ARQUIVO\n"
             "                           [--only-inconsistencies]\n"
             "\n"
             "Grava em PDF o relatório de \"Imprimir Dados\" da janela da análise: as mesmas\n"
             "páginas da visualização de impressão do programa, com os registros na ordem da\n"
             "grade. Sem registros, nada é gravado.\n"
             "\n"
             "Opções:\n"
             "  --pdf ARQUIVO           o arquivo PDF a gravar (substituído se já existir)\n"
             "  --only-inconsistencies  apenas os registros com diferença de saldo, como\n"
             "                          \"Mostrar apenas registros com Inconsistências\"\n")},
    };
    return entries;
}

UsageError usage(const QString& problem, const QString& command = {})
{
    const QString help = command.isEmpty()
                             ? QStringLiteral("quintarelo-cli --help")
                             : QStringLiteral("quintarelo-cli %1 --help").arg(command);
    return UsageError(problem + QStringLiteral("\nUse \"%1\" para ver como usar.").arg(help));
}

// The value of an option written "--name VALUE" or "--name=VALUE".
QString optionValue(const QStringList& arguments, int& i, const QString& name)
{
    const QString& argument = arguments[i];
    if (argument.size() > name.size())
        return argument.mid(name.size() + 1);
    if (i + 1 >= arguments.size())
        throw usage(QStringLiteral("A opção %1 precisa de um valor.").arg(name));
    return arguments[++i];
}

bool isOption(const QString& argument, const QString& name)
{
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

    Invocation invocation;
    QStringList words; // the command, the analysis and the files, in order
    QStringList flags;
    QString format;
    QString slot;
    bool help = false;
    for (int i = 0; i < arguments.size(); ++i) {
        const QString& argument = arguments[i];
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
        } else if (argument.startsWith(QLatin1Char('-')) && argument.size() > 1)
            flags << argument;
        else
            words << argument;
    }

    if (words.isEmpty()) {
        if (!help)
            throw usage(QStringLiteral("Informe um comando."));
        invocation.help = kGeneralHelp;
        return invocation;
    }
    const QString name = words.takeFirst();
    const auto entry = std::find_if(commands().begin(), commands().end(),
                                    [&](const CommandEntry& c) { return c.name == name; });
    if (entry == commands().end())
        throw usage(QStringLiteral("Comando desconhecido: %1").arg(name));
    if (help) {
        invocation.help = entry->help;
        return invocation;
    }
    for (const QString& flag : std::as_const(flags))
        if (!entry->flags.contains(flag))
            throw usage(QStringLiteral("Opção desconhecida para %1: %2").arg(name, flag), name);
    invocation.command = entry->command;

    if (invocation.command == Command::Validate) {
        if (words.size() != 1)
            throw usage(words.isEmpty() ? QStringLiteral("Informe o arquivo XML.")
                                        : QStringLiteral("Informe apenas um arquivo XML."),
                        name);
        invocation.files = words;
        invocation.firstErrorOnly = flags.contains(QStringLiteral("--first"));
        return invocation;
    }

    // The other commands name the analysis they work on.
    if (words.isEmpty())
        throw usage(QStringLiteral("Informe a análise: %1").arg(wordList()), name);
    invocation.analysis = words.takeFirst();
    const auto analysis =
        std::find_if(analysisWords().begin(), analysisWords().end(),
                     [&](const AnalysisWord& a) { return a.word == invocation.analysis; });
    if (analysis == analysisWords().end())
        throw usage(QStringLiteral("Análise desconhecida: %1 (disponíveis: %2)")
                        .arg(invocation.analysis, wordList()),
                    name);
    const bool pair = invocation.analysis == QLatin1String("pair");

    switch (invocation.command) {
    case Command::Import:
        if (words.isEmpty())
            throw usage(QStringLiteral("Informe ao menos um arquivo XML."), name);
        if (pair != flags.contains(kSlot))
            throw usage(pair ? QStringLiteral("Informe o arquivo comparado: --slot 1 ou --slot 2.")
                             : QStringLiteral("A opção --slot é apenas da análise pair."),
                        name);
        if (pair) {
            if (words.size() != 1)
                throw usage(QStringLiteral("Informe um arquivo XML por vez para a análise pair."),
                            name);
            if (slot != QLatin1String("1") && slot != QLatin1String("2"))
                throw usage(
                    QStringLiteral("Arquivo comparado desconhecido: %1 (use 1 ou 2)").arg(slot),
                    name);
            invocation.slot = slot.toInt();
        }
        invocation.files = words;
        invocation.validate = !flags.contains(QStringLiteral("--no-validate"));
        return invocation;
    case Command::Findings:
        if (!words.isEmpty())
            throw usage(QStringLiteral("Argumento inesperado: %1").arg(words.first()), name);
        invocation.onlyInconsistencies = flags.contains(QStringLiteral("--only-inconsistencies"));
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
        if (!words.isEmpty())
            throw usage(QStringLiteral("Argumento inesperado: %1").arg(words.first()), name);
        if (!flags.contains(QStringLiteral("--yes")))
            throw usage(QStringLiteral("Para apagar todos os dados inseridos da %1 sem "
                                       "perguntar, confirme com --yes.")
                            .arg(analysis->data),
                        name);
        return invocation;
    case Command::Report:
        if (!words.isEmpty())
            throw usage(QStringLiteral("Argumento inesperado: %1").arg(words.first()), name);
        if (invocation.pdf.isEmpty())
            throw usage(QStringLiteral("Informe o arquivo PDF com --pdf ARQUIVO."), name);
        invocation.onlyInconsistencies = flags.contains(QStringLiteral("--only-inconsistencies"));
        return invocation;
    case Command::Help:
    case Command::Validate:
        break;
    }
    return invocation;
}

} // namespace cli
