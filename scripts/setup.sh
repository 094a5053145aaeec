#!/usr/bin/env bash
# Installs what the build needs on Debian 12 and fills the download cache.
# Idempotent: a second run finds everything in place and touches no network.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cache="${SOLVARK_CACHE_DIR:-$root/.cache}"
juce_version="8.0.6+ds-2"
font_version="0.4.1"
mkdir -p "$cache"

packages=(
  build-essential cmake ninja-build pkg-config git
  libasound2-dev libfreetype-dev libfontconfig1-dev
  libx11-dev libxrandr-dev libxinerama-dev libxcursor-dev libxext-dev libxcomposite-dev
  libgl-dev libcurl4-openssl-dev libjpeg-dev libpng-dev zlib1g-dev
  libflac-dev libvorbis-dev libogg-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  xvfb xauth openbox libxtst-dev fonts-dejavu-core
  dpkg-dev patch ca-certificates ccache clang-format clang
)

as_root() { if [ "$(id -u)" = 0 ]; then "$@"; else sudo "$@"; fi; }

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
# The machine image brings Node.js with npm; Debian's npm only where it lacks one.
command -v npm >/dev/null 2>&1 || missing+=(npm)
if [ ${#missing[@]} -gt 0 ]; then
  echo "setup: installing ${missing[*]}"
  as_root apt-get update -q
  as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "${missing[@]}"
fi

# JUCE from Debian's source package, through a private apt configuration so the
# machine's own sources, lists and caches stay untouched.
juce_dir="$cache/juce-8.0.6"
if [ ! -f "$juce_dir/CMakeLists.txt" ]; then
  apt_dir="$cache/apt"
  mkdir -p "$apt_dir/lists/partial" "$apt_dir/cache/archives/partial" "$apt_dir/src"
  # The Debian mirror this machine already uses (deb822 or one-line format).
  mirror="$(cat /etc/apt/sources.list /etc/apt/sources.list.d/*.list /etc/apt/sources.list.d/*.sources \
      2>/dev/null | awk '
        /^deb(-src)?[[:space:]]/ { for (i = 2; i <= NF; i++) if ($i ~ /^https?:/) { u = $i; break }
                                   if (u ~ /debian\/?$/ && !found) { print u; found = 1 } next }
        /^URIs:/ { for (i = 2; i <= NF; i++) if ($i ~ /debian\/?$/ && !found) { print $i; found = 1 } }' || true)"
  [ -n "$mirror" ] || { echo "setup: no Debian mirror found in the apt configuration" >&2; exit 1; }
  echo "deb-src [signed-by=/usr/share/keyrings/debian-archive-trixie-stable.gpg] $mirror trixie main" \
    > "$apt_dir/sources.list"
  opts=(-o "Dir::Etc::sourcelist=$apt_dir/sources.list" -o "Dir::Etc::sourceparts=/dev/null"
        -o "Dir::State::Lists=$apt_dir/lists" -o "Dir::Cache=$apt_dir/cache"
        -o "APT::Sandbox::User=root")
  apt-get "${opts[@]}" update -q
  (cd "$apt_dir/src" && apt-get "${opts[@]}" source --download-only "juce=$juce_version")
  rm -rf "$juce_dir"
  dpkg-source --no-check -x "$apt_dir/src"/juce_"$juce_version".dsc "$juce_dir"
  # Unlike Debian's own build we compile JUCE's bundled plug-in SDK headers, which Debian keeps.
  test -f "$juce_dir/CMakeLists.txt"
fi

# Our fixes to the framework, one patch file per fault, applied in name order. The tree records which
# set it carries; when the set changes the tree is unpacked afresh from the downloaded source package.
patch_dir="$root/scripts/juce-patches"
patch_files=()
[ -d "$patch_dir" ] && mapfile -t patch_files < <(find "$patch_dir" -maxdepth 1 -name '*.patch' | LC_ALL=C sort)
patch_set="$( { echo "$juce_version"; for f in "${patch_files[@]}"; do basename "$f"; sha256sum < "$f"; done; } \
    | sha256sum | cut -d' ' -f1)"
stamp="$juce_dir/.solvark-patches"
if [ "$(cat "$stamp" 2>/dev/null)" != "$patch_set" ]; then
  if [ -f "$stamp" ] || [ ${#patch_files[@]} -gt 0 ]; then
    dsc="$cache/apt/src/juce_$juce_version.dsc"
    [ -f "$dsc" ] || { echo "setup: $dsc missing: remove $juce_dir and run again" >&2; exit 1; }
    rm -rf "$juce_dir"
    dpkg-source --no-check -x "$dsc" "$juce_dir" >/dev/null
  fi
  for f in "${patch_files[@]}"; do
    echo "setup: patching JUCE with $(basename "$f")"
    patch -d "$juce_dir" -p1 --forward --batch --silent --no-backup-if-mismatch < "$f" \
      || { echo "setup: $(basename "$f") does not apply to JUCE $juce_version" >&2; exit 1; }
  done
  echo "$patch_set" > "$stamp"
fi

# Barlow fonts from npm, renamed to the names the product embeds.
fonts_dir="$cache/fonts"
declare -A fonts=(
  [Barlow-Regular.ttf]="barlow 400Regular/Barlow_400Regular.ttf"
  [Barlow-SemiBold.ttf]="barlow 600SemiBold/Barlow_600SemiBold.ttf"
  [Barlow-Bold.ttf]="barlow 700Bold/Barlow_700Bold.ttf"
  [BarlowCondensed-Regular.ttf]="barlow-condensed 400Regular/BarlowCondensed_400Regular.ttf"
  [BarlowCondensed-SemiBold.ttf]="barlow-condensed 600SemiBold/BarlowCondensed_600SemiBold.ttf"
  [BarlowCondensed-Bold.ttf]="barlow-condensed 700Bold/BarlowCondensed_700Bold.ttf"
  [BarlowCondensed-Black.ttf]="barlow-condensed 900Black/BarlowCondensed_900Black.ttf"
)
need_fonts=0
for f in "${!fonts[@]}"; do [ -f "$fonts_dir/$f" ] || need_fonts=1; done
if [ $need_fonts = 1 ]; then
  mkdir -p "$fonts_dir/npm"
  for pkg in barlow barlow-condensed; do
    tgz="$fonts_dir/npm/expo-google-fonts-$pkg-$font_version.tgz"
    if [ ! -f "$tgz" ]; then
      (cd "$fonts_dir/npm" && npm pack --silent "@expo-google-fonts/$pkg@$font_version" >/dev/null)
    fi
    rm -rf "$fonts_dir/npm/$pkg" && mkdir -p "$fonts_dir/npm/$pkg"
    tar -xzf "$tgz" -C "$fonts_dir/npm/$pkg"
  done
  for f in "${!fonts[@]}"; do
    read -r pkg path <<<"${fonts[$f]}"
    cp "$fonts_dir/npm/$pkg/package/$path" "$fonts_dir/$f"
  done
fi
echo "setup: dependencies ready in $cache"
