#!/usr/bin/env bash
# Builds the wasm dependencies from Debian's source packages into PREFIX/<package>-<version>,
# once per version: a later run finds the stamp and only prints the CMake cache entries.
# Usage: deps.sh CACHE_DIR JOBS   Writes CACHE_DIR/deps.cmake for the game's configure step.
set -euo pipefail
cache=$(realpath -m "$1")
jobs=${2:-4}
here=$(cd "$(dirname "$0")" && pwd)
mkdir -p "$cache"
# Debian's emcc runs its JS tools with node, which does not search Debian's node-* folder.
export NODE_PATH=${NODE_PATH:-/usr/share/nodejs}
flags=(-O2)

declare -A ver dir
while read -r pkg v d; do
  ver[$pkg]=$v
  dir[$pkg]=$d
done < <(bash "$here/sources.sh" "$cache" bullet libsdl2 imgui sqlite3)

# Runs a build step unless its stamp exists; a failed step leaves no stamp behind.
built() { [ -f "$1/.built" ]; }
stamp() { touch "$1/.built"; }

# em++ over a list of sources into one static library, JOBS at a time.
compile_lib() {
  local out=$1 objdir=$2; shift 2
  mkdir -p "$objdir"
  printf '%s\n' "$@" | xargs -P "$jobs" -I{} sh -c 'o="$0/$(echo "{}" | md5sum | cut -c1-12).o"; [ -f "$o" ] || exec em++ "$@" -c "{}" -o "$o"' \
    "$objdir" "${cflags[@]}"
  rm -f "$out"
  emar rcs "$out" "$objdir"/*.o
}

# Bullet: only the three libraries the engine links, in single precision as Debian's default.
bullet=$cache/bullet-${ver[bullet]}
if ! built "$bullet"; then
  echo "web deps: building Bullet ${ver[bullet]}" >&2
  src=${dir[bullet]}/src
  cflags=("${flags[@]}" -I"$src" -w)
  mkdir -p "$bullet/lib" "$bullet/include/bullet"
  for lib in LinearMath BulletCollision BulletDynamics; do
    mapfile -t files < <(find "$src/$lib" -name '*.cpp' | sort)
    compile_lib "$bullet/lib/lib$lib.a" "$bullet/obj/$lib" "${files[@]}"
  done
  (cd "$src" && find . -name '*.h' -exec cp --parents {} "$bullet/include/bullet/" \;)
  rm -rf "$bullet/obj"
  stamp "$bullet"
fi

# SDL2 with its own CMake; emscripten's own SDL2 port would download at build time.
sdl=$cache/sdl2-${ver[libsdl2]}
if ! built "$sdl"; then
  echo "web deps: building SDL2 ${ver[libsdl2]}" >&2
  rm -rf "$sdl.build"
  emcmake cmake -S "${dir[libsdl2]}" -B "$sdl.build" -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$sdl" \
    -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF -DSDL_TESTS=OFF -DSDL_PTHREADS=OFF -DSDL_THREADS=OFF \
    -DSDL_ASSEMBLY=OFF >"$cache/sdl2.log" 2>&1
  cmake --build "$sdl.build" -j "$jobs" >>"$cache/sdl2.log" 2>&1
  cmake --install "$sdl.build" >>"$cache/sdl2.log" 2>&1
  rm -rf "$sdl.build"
  stamp "$sdl"
fi

# SQLite: its own configure and make produce the amalgamation, compiled single-threaded.
sqlite=$cache/sqlite3-${ver[sqlite3]}
if ! built "$sqlite"; then
  echo "web deps: building SQLite ${ver[sqlite3]}" >&2
  rm -rf "$sqlite.build"
  mkdir -p "$sqlite.build" "$sqlite/lib" "$sqlite/include"
  (cd "$sqlite.build" && "${dir[sqlite3]}/configure" --disable-tcl >"$cache/sqlite3.log" 2>&1 &&
    make sqlite3.c >>"$cache/sqlite3.log" 2>&1)
  emcc -O2 -w -DSQLITE_THREADSAFE=0 -DSQLITE_OMIT_LOAD_EXTENSION -c "$sqlite.build/sqlite3.c" -o "$sqlite.build/sqlite3.o"
  emar rcs "$sqlite/lib/libsqlite3.a" "$sqlite.build/sqlite3.o"
  cp "$sqlite.build/sqlite3.h" "$sqlite.build/sqlite3ext.h" "$sqlite/include/"
  rm -rf "$sqlite.build"
  stamp "$sqlite"
fi

# Dear ImGui: the core, the std::string helpers and the SDL2 and OpenGL ES 3 backends.
imgui=$cache/imgui-${ver[imgui]}-sdl2-${ver[libsdl2]}
if ! built "$imgui"; then
  echo "web deps: building Dear ImGui ${ver[imgui]}" >&2
  src=${dir[imgui]}
  cflags=("${flags[@]}" -I"$src" -I"$sdl/include/SDL2" -DIMGUI_IMPL_OPENGL_ES3 -w)
  mkdir -p "$imgui/lib" "$imgui/include/imgui/backends"
  compile_lib "$imgui/lib/libimgui.a" "$imgui/obj" "$src"/imgui{,_draw,_tables,_widgets,_demo}.cpp \
    "$src/misc/cpp/imgui_stdlib.cpp" "$src/backends/imgui_impl_sdl.cpp" "$src/backends/imgui_impl_opengl3.cpp"
  cp "$src"/*.h "$src/misc/cpp/imgui_stdlib.h" "$imgui/include/imgui/"
  cp "$src/backends/imgui_impl_sdl.h" "$src/backends/imgui_impl_opengl3.h" "$imgui/include/imgui/backends/"
  rm -rf "$imgui/obj"
  stamp "$imgui"
fi

cat >"$cache/deps.cmake" <<CMAKE
set(WEB_BULLET_DIR "$bullet" CACHE PATH "")
set(WEB_SDL2_DIR "$sdl" CACHE PATH "")
set(WEB_SQLITE_DIR "$sqlite" CACHE PATH "")
set(WEB_IMGUI_DIR "$imgui" CACHE PATH "")
CMAKE
echo "web deps: ready in $cache" >&2
