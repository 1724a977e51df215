#pragma once

#include <QString>

namespace settings {

// Folder path for a path code such as "B" (accounting database) or "TB" (analysis database),
// built from the settings file, which is located and read afresh on every call. Codes compare
// in upper case. Some codes create their folder; when that fails failures::Error is raised. Codes
// that compute with the year raise failures::ConversionError when the year or the code's tail is
// not a number. Server mode answers an unknown code with empty text, local mode with the
// table-definition folder.
QString CAMINHO_SISTEMA(const QString& code);

} // namespace settings
