#pragma once

#include <QString>
#include <QStringList>

// The toolkit's own texts (its file dialogs, message boxes, context menus of text fields) in
// French: Qt's "qtbase_fr" translation, from Qt's translations folder, or from the folder
// "translations" beside the executable where the Windows deployment puts it.
namespace ToolkitTranslations {

// Where the translation is looked for, in order.
QStringList folders();
// Installs the French translation once for the whole run; false, with a diagnostic line, when
// no folder holds it (the toolkit's texts then stay in English).
bool installFrench();

} // namespace ToolkitTranslations
