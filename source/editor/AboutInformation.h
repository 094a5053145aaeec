#pragma once

#include "kit/AboutCard.h"

namespace solvark::ui
{
/** What the About card shows of the product: names, pictures, version, links, the update state and
    the manual. Built fresh on each call; the editor adds the manual update check. */
tavu::AboutInfo aboutInfo();

/** The update state as the About card reports it, read from the module's update checker. */
tavu::AboutUpdate updateStatus();

/** The maker's logo from the UI resources; null when it is missing or does not parse. */
std::unique_ptr<juce::Drawable> makerLogo();
} // namespace solvark::ui
