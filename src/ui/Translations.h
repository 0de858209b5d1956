#pragma once

namespace ardeno::ui {

// Qt's own texts — the standard buttons of every question ("Sim", "Não", "Cancelar"), the print preview,
// the file dialogs, the date pickers — in Brazilian Portuguese, from the translations Debian ships
// (qt6-translations-l10n). Installed once at start; false when the translation files are missing (the
// texts then stay in English).
bool installPortugueseTranslations();

} // namespace ardeno::ui
