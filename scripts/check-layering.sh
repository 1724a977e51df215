#!/usr/bin/env bash
# Fails when a folder of src/ reaches into a folder listed after it in the dependency order, or
# when a library of a folder builds files of another folder.
set -euo pipefail
cd "$(dirname "$0")/.."
order=(failures ui settings data intake presentation analysis errors style app)
status=0
for ((i = 0; i < ${#order[@]}; i++)); do
    folder=${order[$i]}
    later=("${order[@]:$((i + 1))}")
    [ ${#later[@]} -gt 0 ] || continue
    pattern="#include \"($(IFS='|'; echo "${later[*]}"))/"
    if hits=$(grep -rnE "$pattern" "src/$folder" 2>/dev/null); then
        echo "src/$folder usa pastas posteriores na ordem de dependência:"
        echo "$hits"
        status=1
    fi
done
# Every file a folder's CMakeLists builds lies in that folder.
if hits=$(grep -nE '\.\./|\$\{CMAKE_SOURCE_DIR\}/src/[a-z]+/' src/*/CMakeLists.txt src/app/cli/CMakeLists.txt \
    | grep -v 'target_include_directories'); then
    echo "Bibliotecas que compilam arquivos de outras pastas:"
    echo "$hits"
    status=1
fi
# The Firebird client's own headers stay in src/data.
if hits=$(grep -rnE '#include <firebird/' src | grep -v '^src/data/'); then
    echo "Cabeçalhos do Firebird fora de src/data:"
    echo "$hits"
    status=1
fi
[ $status -eq 0 ] && echo "Camadas conferidas."
exit $status
