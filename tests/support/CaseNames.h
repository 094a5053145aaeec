#pragma once

#include <gtest/gtest.h>
#include <juce_core/juce_core.h>
#include <string>

namespace solvark::testing
{
/** Names the tests of a table after each case's `what`: its letters and digits, spaces as underscores. */
struct NamedByWhat
{
    template <typename Case>
    std::string operator() (const ::testing::TestParamInfo<Case>& info) const
    {
        return juce::String (info.param.what)
            .retainCharacters ("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789 ")
            .replaceCharacter (' ', '_')
            .toStdString();
    }
};
} // namespace solvark::testing
