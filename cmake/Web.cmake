# The web build: the same game compiled to WebAssembly, linked with the
# libraries scripts/web/libs.sh builds, and its page (web/) around it.
set(RW_WEB_PREFIX "" CACHE PATH "The WebAssembly libraries' prefix (scripts/web/libs.sh prints it)")
if(NOT EXISTS "${RW_WEB_PREFIX}/lib/libSDL2.a")
  message(FATAL_ERROR "RW_WEB_PREFIX (${RW_WEB_PREFIX}) holds no WebAssembly SDL2: build with scripts/web.sh")
endif()

# CMake 3.25 has no whole-archive rule for this toolchain; its linker's flags are the usual ones.
set(CMAKE_LINK_LIBRARY_USING_WHOLE_ARCHIVE "LINKER:--whole-archive" "<LINK_ITEM>" "LINKER:--no-whole-archive")
set(CMAKE_LINK_LIBRARY_USING_WHOLE_ARCHIVE_SUPPORTED TRUE)

# The game throws and catches (content errors): C++ exceptions on, everywhere, as
# WebAssembly's own (every browser of the last years has them): the older kind
# sends every call that may throw through JavaScript and doubled the start's cost.
add_compile_options(-fwasm-exceptions)
# Its standard library has coroutines as experimental only (engine/Routine.hpp), which clang 14 names.
add_compile_options(-Wno-deprecated-experimental-coroutine)
add_link_options(-fwasm-exceptions)

# The JSON library is headers only: the system's, seen through a folder of its own so
# that no other system header reaches the WebAssembly compiler.
find_path(RW_NLOHMANN_DIR nlohmann/json.hpp PATHS /usr/include NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH REQUIRED)
set(RW_HOST_HEADERS "${CMAKE_BINARY_DIR}/host-include")
file(MAKE_DIRECTORY "${RW_HOST_HEADERS}")
if(NOT EXISTS "${RW_HOST_HEADERS}/nlohmann")
  file(CREATE_LINK "${RW_NLOHMANN_DIR}/nlohmann" "${RW_HOST_HEADERS}/nlohmann" SYMBOLIC)
endif()
add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)
target_include_directories(nlohmann_json::nlohmann_json SYSTEM INTERFACE "${RW_HOST_HEADERS}")

set(lib "${RW_WEB_PREFIX}/lib")
add_library(PkgConfig::ZLIB INTERFACE IMPORTED)
target_include_directories(PkgConfig::ZLIB SYSTEM INTERFACE "${RW_WEB_PREFIX}/include")
target_link_libraries(PkgConfig::ZLIB INTERFACE "${lib}/libz.a")
add_library(PkgConfig::SDL2 INTERFACE IMPORTED)
target_include_directories(PkgConfig::SDL2 SYSTEM INTERFACE "${RW_WEB_PREFIX}/include/SDL2" "${RW_WEB_PREFIX}/include")
target_link_libraries(PkgConfig::SDL2 INTERFACE
  "${lib}/libSDL2_image.a" "${lib}/libSDL2.a" "${lib}/libz.a")
add_library(PkgConfig::FREETYPE INTERFACE IMPORTED)
target_include_directories(PkgConfig::FREETYPE SYSTEM INTERFACE "${RW_WEB_PREFIX}/include/freetype2")
target_link_libraries(PkgConfig::FREETYPE INTERFACE "${lib}/libfreetype.a" "${lib}/libz.a")
add_library(PkgConfig::AUDIO_CODECS INTERFACE IMPORTED)
target_include_directories(PkgConfig::AUDIO_CODECS SYSTEM INTERFACE "${RW_WEB_PREFIX}/include/opus" "${RW_WEB_PREFIX}/include")
target_link_libraries(PkgConfig::AUDIO_CODECS INTERFACE
  "${lib}/libopusfile.a" "${lib}/libopus.a" "${lib}/libvorbisfile.a" "${lib}/libvorbis.a" "${lib}/libogg.a")

# The program as game.js and game.wasm; its content as game.data (packed by the page step).
function(rw_web_page target)
  target_sources(${target} PRIVATE src/app/WebPage.cpp)
  rw_include_root(${target} app)
  set_target_properties(${target} PROPERTIES OUTPUT_NAME game SUFFIX ".js")
  target_link_options(${target} PRIVATE
    -sENVIRONMENT=web -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=67108864 -sFORCE_FILESYSTEM=1 -lidbfs.js
    -sEXPORTED_RUNTIME_METHODS=FS,IDBFS
    # SDL's renderer needs none of WebGL's extensions; asking for each of them was a tenth of the start.
    -sGL_SUPPORT_AUTOMATIC_ENABLE_EXTENSIONS=0
    # SDL's audio resumes the browser's sound on the first touch through these (from a
    # file: their names start with a $, which no quoting carries through CMake and Ninja).
    -sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${CMAKE_BINARY_DIR}/web-library-functions.json)
  file(WRITE "${CMAKE_BINARY_DIR}/web-library-functions.json" "[\"$autoResumeAudioContext\", \"$dynCall\"]\n")
  # The system's Python: it has the font subsetter (python3-fonttools).
  find_program(RW_WEB_PYTHON python3 PATHS /usr/bin NO_DEFAULT_PATH REQUIRED)
  set(page "${CMAKE_BINARY_DIR}/page")
  file(GLOB_RECURSE page_sources CONFIGURE_DEPENDS web/*)
  file(GLOB_RECURSE content_files CONFIGURE_DEPENDS content/*)
  add_custom_command(OUTPUT "${page}/index.html"
    COMMAND "${RW_WEB_PYTHON}" "${CMAKE_SOURCE_DIR}/scripts/web/page.py"
      --source "${CMAKE_SOURCE_DIR}" --program "$<TARGET_FILE_DIR:${target}>" --out "${page}"
      --packager "${EMSCRIPTEN_ROOT_PATH}/tools/file_packager.py" --version "${RW_VERSION}"
    DEPENDS ${target} ${page_sources} ${content_files} "${CMAKE_SOURCE_DIR}/scripts/web/page.py"
    COMMENT "The web page in ${page}" VERBATIM)
  add_custom_target(rw_web_page ALL DEPENDS "${page}/index.html")
endfunction()
