#pragma once

#include <QString>
#include <functional>

namespace settings {

// Installs the application-wide exception handler; set by the application. Every lookup of the
// settings file calls it (except in the server tool "talmo_servidor"), so it must tolerate
// being called again.
void setExceptionHandlerInstaller(std::function<void()> installer);

// Folder, with a trailing separator, in which the settings file fileName is to be opened: the
// program folder, or the per-user folder when the installation runs on terminal services.
// May create the per-user folder and copy the program folder's file into it.
QString LOCALIZA_INI(const QString& fileName);

// Key "Ano" of the program folder's KELD.INI, never of the per-user copy.
QString configuredYear();

// Whether the program folder holds KELD.INI (its name compared without regard to case).
bool settingsFileFound();
// What to say when it does not: the file and where it was looked for.
QString settingsFileMissingMessage();

// The keys of KELD.INI that locate the databases, with their defaults and fallbacks applied.
struct KeldSettings {
    QString ano;
    QString servidor;
    QString servidorFotos;
    QString servidorGravex;
    QString soServidor;
    QString caminhoBaseDados;
    QString caminhoBaseFotos;
    QString diretorioServidor;
    QString caminhoBaseDadosGravex;
    QString diretorioServidorGravex;
    QString diretorioServidorFotos;
    QString dll;

    // Locates the settings file afresh (LOCALIZA_INI) and reads it.
    static KeldSettings read();
};

// The path up to and including its first "KELD_8" (matched without regard to case, written in
// upper case); the whole path when it has none.
QString rootCut(const QString& path);

} // namespace settings
