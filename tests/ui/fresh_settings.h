#pragma once

// Each test starts with the settings of a first start: the window keeps
// every choice it is given, and one test's choices must not reach another
// test's window when a whole program of tests runs at once.

#include <gtest/gtest.h>

#include <QSettings>

namespace quillon::test {

class FreshSettings : public ::testing::EmptyTestEventListener {
public:
    void OnTestStart(const ::testing::TestInfo&) override { QSettings().clear(); }
};

inline void UseFreshSettingsForEachTest() {
    ::testing::UnitTest::GetInstance()->listeners().Append(new FreshSettings);
}

}  // namespace quillon::test
