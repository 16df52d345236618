// Picking the window's language, and its menus and dialogs in it.
//
// The resources of the chosen language are found by their language
// (FindResourceExW) and made from their templates (LoadMenuIndirectW,
// CreateDialogIndirectParamW). SetThreadUILanguage before LoadMenuW would
// be shorter, but it changes the language of whatever else the thread
// loads from then on, and which resource LoadMenuW then picks follows each
// system's own list of fallbacks, which Wine and Windows do not share.
// Asking for the language by name gives the same menu on both, and lets a
// test on an English machine see the German one.

#include "ui_language.h"

#include <optional>

namespace quillon::win32 {

namespace {

std::optional<UiLanguage>& Chosen() {
    static std::optional<UiLanguage> chosen;
    return chosen;
}

// German for any German (Germany, Austria, Switzerland ...), else English.
UiLanguage UserUiLanguage() {
    return PRIMARYLANGID(GetUserDefaultUILanguage()) == LANG_GERMAN ? UiLanguage::German
                                                                    : UiLanguage::English;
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
