#pragma once

#include <gtest/gtest.h>

#include <string>

namespace quillon::test {

// Names each row of a table after its name field (letters, digits, "_").
struct CaseName {
    template <typename Case>
    std::string operator()(const ::testing::TestParamInfo<Case>& row) const {
        return row.param.name;
    }
};

}  // namespace quillon::test
