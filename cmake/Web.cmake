# The browser build under emcmake: the same libraries as the desktop, under the same target
# names, made from Debian's source packages by scripts/web/deps.sh (its deps.cmake names them).
if(NOT DROPLINE_WEB_DEPS)
  message(FATAL_ERROR "Web build: pass -DDROPLINE_WEB_DEPS=<folder of deps.cmake> (make web does)")
endif()
include(${DROPLINE_WEB_DEPS}/deps.cmake)

# -O2, as the desktop build.
set(CMAKE_C_FLAGS_RELEASE "-O2 -DNDEBUG")
set(CMAKE_CXX_FLAGS_RELEASE "-O2 -DNDEBUG")

# CLI11 and the game report failures with exceptions.
add_compile_options(-fexceptions)
add_link_options(-fexceptions)
# libc++ 13 keeps coroutines under std::experimental; see scripts/web/include/coroutine.
include_directories(BEFORE SYSTEM ${CMAKE_SOURCE_DIR}/scripts/web/include)
add_compile_options(-Wno-deprecated-experimental-coroutine)

# Header-only libraries come from the machine's Debian packages, seen through a folder of
# their own so that the host's C library headers never mix with emscripten's.
set(WEB_HEADERS ${CMAKE_BINARY_DIR}/host-headers)
file(MAKE_DIRECTORY ${WEB_HEADERS})
foreach(dir nlohmann CLI stb)
  if(NOT EXISTS ${WEB_HEADERS}/${dir})
    file(CREATE_LINK /usr/include/${dir} ${WEB_HEADERS}/${dir} SYMBOLIC)
  endif()
endforeach()

add_library(SQLite::SQLite3 INTERFACE IMPORTED)
target_include_directories(SQLite::SQLite3 SYSTEM INTERFACE ${WEB_SQLITE_DIR}/include)
target_link_libraries(SQLite::SQLite3 INTERFACE ${WEB_SQLITE_DIR}/lib/libsqlite3.a)

add_library(Threads::Threads INTERFACE IMPORTED)
add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)
target_include_directories(nlohmann_json::nlohmann_json SYSTEM INTERFACE ${WEB_HEADERS})
add_library(CLI11::CLI11 INTERFACE IMPORTED)
target_include_directories(CLI11::CLI11 SYSTEM INTERFACE ${WEB_HEADERS})

add_library(PkgConfig::BULLET INTERFACE IMPORTED)
target_include_directories(PkgConfig::BULLET SYSTEM INTERFACE ${WEB_BULLET_DIR}/include/bullet)
target_link_libraries(PkgConfig::BULLET INTERFACE ${WEB_BULLET_DIR}/lib/libBulletDynamics.a
                                                  ${WEB_BULLET_DIR}/lib/libBulletCollision.a
                                                  ${WEB_BULLET_DIR}/lib/libLinearMath.a)

add_library(PkgConfig::SDL2 INTERFACE IMPORTED)
target_include_directories(PkgConfig::SDL2 SYSTEM INTERFACE ${WEB_SDL2_DIR}/include/SDL2)
target_link_libraries(PkgConfig::SDL2 INTERFACE ${WEB_SDL2_DIR}/lib/libSDL2.a)

# WebGL 2 through emscripten's own GL library; nothing else to find.
add_library(OpenGL::GL INTERFACE IMPORTED)
target_link_options(OpenGL::GL INTERFACE -sUSE_WEBGL2=1 -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2)

set(IMGUI_INCLUDE ${WEB_IMGUI_DIR}/include/imgui CACHE PATH "" FORCE)
set(IMGUI_LIB ${WEB_IMGUI_DIR}/lib/libimgui.a CACHE FILEPATH "" FORCE)
set(STB_INCLUDE ${WEB_HEADERS}/stb CACHE PATH "" FORCE)

# Called once the game's targets exist: the page and the simulator for node.
function(dropline_web_targets)
  set(web ${CMAKE_SOURCE_DIR}/web)
  set_target_properties(dropline PROPERTIES SUFFIX ".html")
  # -sMINIFY_HTML=0: Debian's emcc crashes minifying the page at -O2. No closure compiler.
  target_link_options(dropline PRIVATE
    -sALLOW_MEMORY_GROWTH=1 -sFORCE_FILESYSTEM=1 -lidbfs.js -sMINIFY_HTML=0
    -sEXPORTED_RUNTIME_METHODS=UTF8ToString,stringToUTF8,lengthBytesUTF8 -sEXPORTED_FUNCTIONS=_main,_malloc,_free
    --shell-file ${web}/shell.html --pre-js ${web}/pre.js --post-js ${web}/keyboard.js
    "SHELL:--preload-file /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf@/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"
    "SHELL:--preload-file /usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf@/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"
    "SHELL:--preload-file /usr/share/flags/countries/16x11@/usr/share/flags/countries/16x11")
  set_property(TARGET dropline APPEND PROPERTY LINK_DEPENDS ${web}/shell.html ${web}/pre.js ${web}/keyboard.js)

  # `dropline sim` and the other commands for node, with the host's files seen as they are.
  add_executable(dropline_node src/app/main.cpp)
  target_link_libraries(dropline_node PRIVATE dropline_app)
  set_target_properties(dropline_node PROPERTIES OUTPUT_NAME dropline-node)
  target_link_options(dropline_node PRIVATE -sENVIRONMENT=node -sNODERAWFS=1 -sALLOW_MEMORY_GROWTH=1 -sEXIT_RUNTIME=1)

  # The installable page: manifest, service worker and the icon beside the build.
  foreach(f manifest.webmanifest sw.js)
    configure_file(${web}/${f} ${CMAKE_BINARY_DIR}/${f} COPYONLY)
  endforeach()
  find_package(Python3 REQUIRED COMPONENTS Interpreter)
  set(icons)
  foreach(size 192 512)
    set(icon ${CMAKE_BINARY_DIR}/icon-${size}.png)
    add_custom_command(OUTPUT ${icon} COMMAND Python3::Interpreter ${CMAKE_SOURCE_DIR}/scripts/web/icon.py ${size} ${icon}
                       DEPENDS ${CMAKE_SOURCE_DIR}/scripts/web/icon.py VERBATIM)
    list(APPEND icons ${icon})
  endforeach()
  add_custom_target(dropline_icons ALL DEPENDS ${icons})
endfunction()
