#pragma once

namespace tavu
{
/** The product's name and this build's version, as every text of the library writes them. */
inline constexpr const char* productName = "SOLVARK";
inline constexpr const char* productVersion = "1.0.1";
} // namespace tavu
