#include "editor/SolvarkEditor.h"

juce::AudioProcessorEditor* SolvarkProcessor::createEditor()
{
    return solvark::DisplayConnection::connect() ? new SolvarkEditor (*this) : nullptr;
}
