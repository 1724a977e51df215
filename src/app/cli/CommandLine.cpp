#include "app/cli/CommandLine.h"

#include <algorithm>

namespace cli {

namespace {

const QString kLedger = QStringLiteral("ledger");

const QString kGeneralHelp = QStringLiteral(
    "Uso: quintarelo-cli [--program-folder PASTA] COMANDO [ARGUMENTOS]\n"
    "\n"
    "Executa as operações do analisador de saldos sem abrir as janelas do programa.\n"
    "\n"
    "Comandos:\n"
    "  validate ARQUIVO          valida um arquivo XML pelo esquema XSD do seu tipo\n"
    "  import ledger ARQUIVO...  importa arquivos de Conta Contábil (\"Inserir Dados\")\n"
    "  findings ledger           lista o resultado da análise de Conta Contábil\n"
    "  clear ledger --yes        apaga os dados inseridos da Conta Contábil (\"Limpar Dados\")\n"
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
    QStringList flags; // besides --help and --program-folder
    QString help;
};

const QList<CommandEntry>& commands()
{
    static const QList<CommandEntry> specs{
        {QStringLiteral("validate"),
         {},
         QStringLiteral(
             "Uso: quintarelo-cli validate ARQUIVO\n"
             "\n"
             "Carrega o arquivo XML, localiza o esquema XSD do seu tipo como o programa faz\n"
             "(pasta XSDOFICIAL de AUDESP.INI) e valida o arquivo. Mostra \"OK\" quando o\n"
             "arquivo é válido; senão, a mensagem do programa (linha, posição e causa do erro).\n"
             "\n"
             "Códigos de saída: 0 arquivo válido; 1 arquivo inválido; 2 esquema não encontrado,\n"
             "uso incorreto ou instalação indisponível.\n")},
        {QStringLiteral("import"),
         {QStringLiteral("--no-validate")},
         QStringLiteral(
             "Uso: quintarelo-cli import ledger ARQUIVO... [--no-validate]\n"
             "\n"
             "Importa os arquivos de Conta Contábil na ordem dada, como \"Inserir Dados\" da\n"
             "janela \"Contas Contábeis\": o mês de cada arquivo substitui o mesmo mês já\n"
             "inserido, e o resumo de cada importação é mostrado. Um arquivo recusado (de outro\n"
             "tipo, de outro exercício ou inválido) interrompe a importação com a mensagem do\n"
             "programa; nada dele é gravado.\n"
             "\n"
             "Opções:\n"
             "  --no-validate   não valida os arquivos pelo esquema XSD\n")},
        {QStringLiteral("findings"),
         {QStringLiteral("--only-inconsistencies"), QStringLiteral("--format")},
         QStringLiteral(
             "Uso: quintarelo-cli findings ledger [--only-inconsistencies] [--format tsv|csv]\n"
             "\n"
             "Lista o resultado da análise de Conta Contábil na ordem da grade: as colunas da\n"
             "grade, depois SITUACAO e DESCSITUACAO.\n"
             "\n"
             "Opções:\n"
             "  --only-inconsistencies  apenas os registros com diferença de saldo, como\n"
             "                          \"Mostrar apenas registros com Inconsistências\"\n"
             "  --format tsv            (padrão) separado por tabulação, valores com ponto e\n"
             "                          duas casas decimais, vazio para um mês ausente\n"
             "  --format csv            para planilhas: separado por \";\", vírgula decimal,\n"
             "                          UTF-8 com BOM\n")},
        {QStringLiteral("clear"),
         {QStringLiteral("--yes")},
         QStringLiteral("Uso: quintarelo-cli clear ledger --yes\n"
                        "\n"
                        "Apaga todos os dados inseridos da Conta Contábil, como \"Limpar Dados\",\n"
                        "sem perguntar: --yes confirma a operação.\n")},
    };
    return specs;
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

    Invocation invocation;
    QStringList words; // the command, the analysis and the files, in order
    QStringList flags;
    QString format;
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

    if (name == QLatin1String("validate")) {
        if (words.size() != 1)
            throw usage(words.isEmpty() ? QStringLiteral("Informe o arquivo XML.")
                                        : QStringLiteral("Informe apenas um arquivo XML."),
                        name);
        invocation.command = Command::Validate;
        invocation.files = words;
        return invocation;
    }

    // The other commands name the analysis they work on; later ones join "ledger".
    if (words.isEmpty())
        throw usage(QStringLiteral("Informe a análise: %1").arg(kLedger), name);
    const QString analysis = words.takeFirst();
    if (analysis != kLedger)
        throw usage(
            QStringLiteral("Análise desconhecida: %1 (disponível: %2)").arg(analysis, kLedger),
            name);
    if (name == QLatin1String("import")) {
        if (words.isEmpty())
            throw usage(QStringLiteral("Informe ao menos um arquivo XML."), name);
        invocation.command = Command::ImportLedger;
        invocation.files = words;
        invocation.validate = !flags.contains(QStringLiteral("--no-validate"));
        return invocation;
    }
    if (!words.isEmpty())
        throw usage(QStringLiteral("Argumento inesperado: %1").arg(words.first()), name);
    if (name == QLatin1String("findings")) {
        invocation.command = Command::FindingsLedger;
        invocation.onlyInconsistencies = flags.contains(QStringLiteral("--only-inconsistencies"));
        if (format == QLatin1String("csv"))
            invocation.format = Format::Csv;
        else if (flags.contains(kFormat) && format != QLatin1String("tsv"))
            throw usage(QStringLiteral("Formato desconhecido: %1 (use tsv ou csv)").arg(format),
                        name);
        return invocation;
    }
    if (!flags.contains(QStringLiteral("--yes")))
        throw usage(QStringLiteral("Para apagar todos os dados inseridos da Conta Contábil sem "
                                   "perguntar, confirme com --yes."),
                    name);
    invocation.command = Command::ClearLedger;
    return invocation;
}

} // namespace cli
