#pragma once

#include "editor/PanelLayout.h"

namespace solvark::ui
{
/** The embedded "ui_layout.json", parsed once and shared by every panel in the module; void when missing or invalid. */
const juce::var& panelLayout();
} // namespace solvark::ui
