#!/usr/bin/env bash
# Fetches Debian source packages for the wasm dependencies through a scratch apt configuration
# that lives in the cache folder, so the machine's own apt configuration is never touched.
# Usage: sources.sh CACHE_DIR PACKAGE...   Prints "package version dir" per package.
set -euo pipefail
cache=$1; shift
apt_dir=$cache/apt
mkdir -p "$apt_dir/lists/partial" "$apt_dir/archives/partial" "$cache/src"

# deb-src twins of the mirror entries the machine already uses.
src_list=$apt_dir/sources.list
if [ ! -s "$src_list" ]; then
  {
    for f in /etc/apt/sources.list.d/*.sources; do
      [ -f "$f" ] && sed -e 's/^Types:.*/Types: deb-src/' "$f" && echo
    done
  } >"$apt_dir/debian-src.sources"
  # SourceList must exist even when all entries are deb822 files in SourceParts.
  : >"$src_list"
fi
apt_opts=(
  -o Dir::Etc::SourceList="$src_list"
  -o Dir::Etc::SourceParts="$apt_dir"
  -o Dir::State::Lists="$apt_dir/lists"
  -o Dir::Cache="$apt_dir"
  -o Dir::Cache::Archives="$apt_dir/archives"
  -o APT::Sandbox::User=root
)
if ! ls "$apt_dir/lists/"*Sources* >/dev/null 2>&1; then
  apt-get "${apt_opts[@]}" update -qq >&2
fi

for pkg in "$@"; do
  ver=$(apt-cache "${apt_opts[@]}" showsrc --only-source "$pkg" | awk '/^Version:/ {print $2}' | sort -V | tail -1)
  [ -n "$ver" ] || { echo "sources: no source package $pkg" >&2; exit 1; }
  dir=$cache/src/$pkg-$ver
  if [ ! -f "$dir/.unpacked" ]; then
    rm -rf "$dir" "$dir.tmp"
    mkdir -p "$dir.tmp"
    (cd "$dir.tmp" && apt-get "${apt_opts[@]}" source -qq --only-source "$pkg=$ver" >&2)
    tree=$(find "$dir.tmp" -mindepth 1 -maxdepth 1 -type d | head -1)
    mv "$tree" "$dir"
    rm -rf "$dir.tmp"
    touch "$dir/.unpacked"
  fi
  echo "$pkg $ver $dir"
done
