# cpack -G DEB: a Debian package of what the install rules put in place, depending on the
# Debian packages the program and the batch command need at run time. The Firebird client
# and its embedded engine are loaded at run time, the fonts and Qt's Portuguese translation
# read at start-up, so nothing but this list names them. On Debian 12 the xcb platform plugin
# comes with libqt6gui6.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME quintarelo)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "Equipe Quintarelo")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Vivozedado Ririra - analisador de saldos dos XML do AUDESP")
string(CONCAT CPACK_PACKAGE_DESCRIPTION
    "Valida os arquivos XML de balancete que as entidades municipais enviam ao AUDESP, copia os "
    "saldos para a sua base de análise Firebird e mostra onde o saldo de um mês não continua o "
    "do mês anterior. Inclui o comando quintarelo-cli para uso em lote.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION misc)

set(qt ">= ${Qt6_VERSION}")
set(run_time_packages
    libc6 libstdc++6
    "libqt6core6 (${qt})" "libqt6gui6 (${qt})" "libqt6widgets6 (${qt})"
    "libqt6printsupport6 (${qt})" qt6-translations-l10n
    libfbclient2 firebird3.0-server-core
    libxerces-c3.2 libpugixml1v5 libxlsxwriter4
    fonts-wine fonts-dejavu-extra fonts-liberation)
list(JOIN run_time_packages ", " CPACK_DEBIAN_PACKAGE_DEPENDS)

include(CPack)
