#pragma once

#include "services/Settings.h"

#include <gtest/gtest.h>
#include <string>
#include <utility>
#include <vector>

namespace solvark::testing
{
/** Every test starts from no settings file and no loaded settings object. */
class SettingsTest : public ::testing::Test
{
protected:
    void SetUp() override { reset(); }
    void TearDown() override { reset(); }

    static void reset()
    {
        tavu::settings::release();
        tavu::settings::defaultFile().deleteFile();
        for (const auto& aside : setAside())
            aside.deleteFile();
    }

    /** Every file set aside beside settings.xml, and anything else left there by a look. */
    static juce::Array<juce::File> setAside()
    {
        return tavu::settings::folder().findChildFiles (juce::File::findFilesAndDirectories, false, "settings.xml.*");
    }

    /** The lists as readList gives them now, and again after the file is saved and loaded. */
    static void expectListsSurviveReload (const std::vector<std::pair<const char*, juce::StringArray>>& lists)
    {
        juce::MemoryBlock bytes;
        ASSERT_TRUE (tavu::settings::defaultFile().loadFileAsData (bytes));
        EXPECT_TRUE (tavu::settings::isReadableFile (bytes));
        for (int reload = 0; reload < 2; ++reload)
        {
            // The second time through, another setting's save has written the lists again.
            tavu::settings::release();
            if (reload == 1)
                tavu::settings::store (tavu::settings::keys::tooltips, false);
            for (const auto& [key, entries] : lists)
                EXPECT_EQ (tavu::settings::readList (key), entries) << key << " after reload " << reload;
        }
        EXPECT_TRUE (setAside().isEmpty());
    }

    static void writeFile (const juce::MemoryBlock& bytes)
    {
        ASSERT_TRUE (tavu::settings::folder().createDirectory());
        ASSERT_TRUE (tavu::settings::defaultFile().replaceWithData (bytes.getData(), bytes.getSize()));
    }

    static juce::MemoryBlock bytesOf (const std::string& text) { return {text.data(), text.size()}; }

    static juce::String fileText() { return tavu::settings::defaultFile().loadFileAsString(); }
};
} // namespace solvark::testing
