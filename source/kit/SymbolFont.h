#pragma once

namespace tavu
{
/** The face that draws the kit's symbol glyphs (arrows, the menu bars, the reset mark). The keys were
    designed with "Segoe UI Symbol", which Linux lacks; DejaVu Sans (fonts-dejavu-core) has every glyph
    the kit draws with it. This is the one place that substitution is made. */
inline constexpr const char* symbolFontName = "DejaVu Sans";
} // namespace tavu
