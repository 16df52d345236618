#pragma once

// The window in German: the language is chosen before the window is made,
// and the tests' English comes back after, whatever the test did.

#include "ui_language.h"
#include "window_fixture.h"

namespace quillon::test {

// The window's language for as long as it lives.
class UseLanguage {
public:
    explicit UseLanguage(win32::UiLanguage language) { win32::ForceUiLanguage(language); }
    ~UseLanguage() { win32::ForceUiLanguage(win32::UiLanguage::English); }
    UseLanguage(const UseLanguage&) = delete;
    UseLanguage& operator=(const UseLanguage&) = delete;
};

template <typename Fixture>
class InGerman : public Fixture {
protected:
    void SetUp() override {
        win32::ForceUiLanguage(win32::UiLanguage::German);
        Fixture::SetUp();
    }
    void TearDown() override {
        Fixture::TearDown();
        win32::ForceUiLanguage(win32::UiLanguage::English);
    }
};

}  // namespace quillon::test
