// What a screen reader hears of the window, in each language: the names
// the system's accessibility layer (oleacc) gives the list, the direction's
// radio buttons, the progress bar and the toolbar's buttons, and the keys
// of the radio buttons. The menus' keys are checked item by item in
// window_test.cpp.

#include <windows.h>

#include <gtest/gtest.h>
#include <oleacc.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "language_fixture.h"

namespace quillon::test {
namespace {

// The name oleacc gives a control's own object; nothing when the system
// has no accessible object for a window at all.
std::optional<std::wstring> AccessibleName(HWND control) {
    IAccessible* object = nullptr;
    if (FAILED(AccessibleObjectFromWindow(control, static_cast<DWORD>(OBJID_CLIENT),
                                          __uuidof(IAccessible),
                                          reinterpret_cast<void**>(&object))) ||
        !object) {
        return std::nullopt;
    }
    VARIANT self{};
    self.vt = VT_I4;
    self.lVal = CHILDID_SELF;
    BSTR name = nullptr;
    std::wstring text;
    if (object->get_accName(self, &name) == S_OK && name) text = name;
    SysFreeString(name);
    object->Release();
    return text;
}

struct Language {
    win32::UiLanguage language;
    std::vector<std::pair<int, std::wstring>> names;  // by control
};

class AccessibleNames : public WindowTest, public ::testing::WithParamInterface<Language> {
protected:
    void SetUp() override {
        win32::ForceUiLanguage(GetParam().language);
        WindowTest::SetUp();
    }
    void TearDown() override {
        WindowTest::TearDown();
        win32::ForceUiLanguage(win32::UiLanguage::English);
    }
};

TEST_P(AccessibleNames, EveryControlHasANameAndTheRadioButtonsAKey) {
    if (!AccessibleName(Control(ID_CONVERT))) {
        GTEST_SKIP() << "this system's oleacc gives no accessible object for a window";
    }
    for (const auto& [id, name] : GetParam().names) {
        EXPECT_EQ(AccessibleName(Control(id)), name) << id;
    }
    // Alt and the underlined letter choose a direction, as in a dialog.
    for (const int id : {IDC_AVI_TO_WMV, IDC_WMV_TO_AVI}) {
        wchar_t caption[64] = {};
        GetWindowTextW(Control(id), caption, 64);
        const std::wstring text = caption;
        const std::size_t amp = text.find(L'&');
        ASSERT_NE(amp, std::wstring::npos) << U(text) << " has no key";
        EXPECT_TRUE(amp + 1 < text.size() && iswalnum(text[amp + 1])) << U(text);
    }
}

INSTANTIATE_TEST_SUITE_P(
    InEachLanguage, AccessibleNames,
    ::testing::Values(Language{win32::UiLanguage::English,
                               {{IDC_LIST, L"Videos"},
                                {IDC_AVI_TO_WMV, L"AVI to WMV"},
                                {IDC_WMV_TO_AVI, L"WMV to AVI"},
                                {IDC_PROGRESS, L"Progress of the video converting"},
                                {ID_ADD_VIDEO, L"Add Video"},
                                {ID_REMOVE_VIDEO, L"Remove Video"},
                                {ID_CONVERT, L"Convert"},
                                {ID_STOP_CONVERSION, L"Stop"}}},
                      Language{
                          win32::UiLanguage::German,
                          {{IDC_LIST, L"Videos"},
                           {IDC_AVI_TO_WMV, L"AVI nach WMV"},
                           {IDC_WMV_TO_AVI, L"WMV nach AVI"},
                           {IDC_PROGRESS, L"Fortschritt des Videos, das gerade konvertiert wird"},
                           {ID_ADD_VIDEO, L"Hinzufügen"},
                           {ID_REMOVE_VIDEO, L"Entfernen"},
                           {ID_CONVERT, L"Konvertieren"},
                           {ID_STOP_CONVERSION, L"Stopp"}}}),
    [](const ::testing::TestParamInfo<Language>& param) {
        return param.param.language == win32::UiLanguage::German ? "German" : "English";
    });

}  // namespace
}  // namespace quillon::test
