#include "services/Log.h"

#include "services/Settings.h"

namespace tavu
{
std::mutex logMutex;

namespace
{
    constexpr juce::int64 rotationLimit = 0x100000;

    void rotate()
    {
        const auto folder = logFolder();
        folder.getChildFile (rotatedLogName (2)).deleteFile();
        folder.getChildFile (rotatedLogName (1)).moveFileTo (folder.getChildFile (rotatedLogName (2)));
        logFile().moveFileTo (folder.getChildFile (rotatedLogName (1)));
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

    if (!logFolder().createDirectory())
        return;

    const auto file = logFile();
    if (file.getSize() + (juce::int64) bytes > rotationLimit)
        rotate();

    juce::FileOutputStream out (file, 16384);
    if (!out.openedOk())
        return;

    for (size_t i = 0; i < bytes; ++i)
        if (data[i] != '\r' && !out.writeByte (data[i]))
            break;
}
} // namespace tavu
