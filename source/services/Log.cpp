#include "services/Log.h"

#include "services/Settings.h"

namespace tavu
{
std::mutex logMutex;

namespace
{
    constexpr juce::int64 rotationLimit = 0x100000;

    void rotate (const juce::File& file)
    {
        const auto older = [&file] (int n) { return file.getSiblingFile (rotatedLogName (n)); };
        older (2).deleteFile();
        older (1).moveFileTo (older (2));
        file.moveFileTo (older (1));
    }
} // namespace

juce::File logFolder() { return settings::folder().getChildFile ("logs"); }

juce::File logFile() { return logFolder().getChildFile ("solvark.log"); }

juce::String rotatedLogName (int n) { return juce::String ("solvark") + "." + juce::String (n) + "." + "log"; }

void log (const juce::String& text)
{
    const auto cleaned = text.replaceCharacters ("\r\n", "  ");
    const auto line = juce::Time::getCurrentTime().formatted ("%Y-%m-%d %H:%M:%S ") + cleaned + "\n";
    const auto bytes = line.getNumBytesAsUTF8();
    const auto* data = line.toRawUTF8();

    const std::lock_guard<std::mutex> guard (logMutex);

    const auto file = logFile();
    if (!file.getParentDirectory().createDirectory())
        return;

    if (file.getSize() + (juce::int64) bytes > rotationLimit)
        rotate (file);

    juce::FileOutputStream out (file, 16384);
    if (!out.openedOk())
        return;

    for (size_t i = 0; i < bytes; ++i)
        if (data[i] != '\r' && !out.writeByte (data[i]))
            break;
}
} // namespace tavu
