#include "plugin/SolvarkProcessor.h"

juce::AudioProcessorEditor* SolvarkProcessor::createEditor() { return new juce::GenericAudioProcessorEditor (*this); }
