// Picking the window's language, and its menus and dialogs in it.
//
// The resources of the chosen language are found by their language
// (FindResourceExW) and made from their templates (LoadMenuIndirectW,
// CreateDialogIndirectParamW). SetThreadUILanguage before LoadMenuW would
// be shorter, but which language LoadMenuW then takes differs: Windows
// prefers the thread's UI language, Wine looks at the process's locale,
// and both fall back through lists of their own. Asking for the language
// by name gives the same menu on both, and lets a test on an English
// machine see the German one.

#include "ui_language.h"

#include <optional>

namespace quillon::win32 {

namespace {

std::optional<UiLanguage>& Chosen() {
    static std::optional<UiLanguage> chosen;
    return chosen;
}

HINSTANCE Program() {
    return GetModuleHandleW(nullptr);
}

// The template of a resource in the current language, or in English.
const void* ResourceTemplate(LPCWSTR type, int id) {
    HRSRC found = FindResourceExW(Program(), type, MAKEINTRESOURCEW(id),
                                  ResourceLanguage(CurrentUiLanguage()));
    if (!found) {
        found = FindResourceExW(Program(), type, MAKEINTRESOURCEW(id),
                                ResourceLanguage(UiLanguage::English));
    }
    if (!found) return nullptr;
    const HGLOBAL loaded = LoadResource(Program(), found);
    return loaded ? LockResource(loaded) : nullptr;
}

}  // namespace

UiLanguage UserUiLanguage() {
    return PRIMARYLANGID(GetUserDefaultUILanguage()) == LANG_GERMAN ? UiLanguage::German
                                                                    : UiLanguage::English;
}

UiLanguage CurrentUiLanguage() {
    std::optional<UiLanguage>& chosen = Chosen();
    if (!chosen) chosen = UserUiLanguage();
    return *chosen;
}

void ForceUiLanguage(UiLanguage language) {
    Chosen() = language;
}

LANGID ResourceLanguage(UiLanguage language) {
    return language == UiLanguage::German ? MAKELANGID(LANG_GERMAN, SUBLANG_GERMAN)
                                          : MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US);
}

HMENU LoadMenuInLanguage(int id) {
    const void* menu = ResourceTemplate(RT_MENU, id);
    return menu ? LoadMenuIndirectW(menu) : nullptr;
}

HWND CreateDialogInLanguage(int id, HWND owner, DLGPROC procedure, LPARAM parameter) {
    const void* dialog = ResourceTemplate(RT_DIALOG, id);
    return dialog ? CreateDialogIndirectParamW(Program(), static_cast<LPCDLGTEMPLATEW>(dialog),
                                               owner, procedure, parameter)
                  : nullptr;
}

}  // namespace quillon::win32
