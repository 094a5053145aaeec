#include "editor/SolvarkEditor.h"

juce::AudioProcessorEditor* SolvarkProcessor::createEditor() { return new SolvarkEditor (*this); }
