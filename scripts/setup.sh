#!/bin/sh
# Installs what is missing (Debian 12, as root), builds, then either starts the
# toolbox ("run") or runs every test, the sanitizer build included ("test").
set -eu
cd "$(dirname "$0")/.."

# Building, and showing the windows (on a virtual X server where there is no display).
PACKAGES="cmake ninja-build g++ ccache qt6-base-dev qt6-qpa-plugins libgl-dev xvfb xauth"
# Decoding and writing pictures in img2c (header-only stb_image, stb_image_write).
PACKAGES="$PACKAGES libstb-dev"
# The tests: the fonts they render with and the peer tools they compare against.
PACKAGES="$PACKAGES fonts-dejavu-core binutils srecord ghdl xxd"
# fontmap's display fonts: FreeType renders them, fontconfig finds a family's file; the
# tests compare with lv_font_conv (npm, below) on these fonts.
PACKAGES="$PACKAGES libfreetype-dev libfontconfig-dev fonts-liberation fonts-roboto-unhinted"
# The picture decoders and the SSD1306 driver img2c's bytes are checked against.
PACKAGES="$PACKAGES python3-pil imagemagick python3-luma.oled"
# The LCD tab's Arduino lines are compiled as a sketch for an ATmega328P.
PACKAGES="$PACKAGES gcc-avr avr-libc"
# hex2bin's formats against the peers: ELF files from the ARM and AVR cross compilers
# (avr-objcopy comes with gcc-avr), merges by python3-intelhex, DFU suffixes by dfu-util.
PACKAGES="$PACKAGES gcc-arm-none-eabi python3-intelhex dfu-util"
# The sanitizer and fuzz builds (with clang, so both compilers' warnings fail the test).
PACKAGES="$PACKAGES clang libclang-rt-14-dev"
# The style gate: a file clang-format would change fails the test.
PACKAGES="$PACKAGES clang-format"
# The install check and the Debian package (CPack's DEB generator needs file).
PACKAGES="$PACKAGES dpkg-dev file desktop-file-utils appstream groff-base man-db"
# The benchmarks.
PACKAGES="$PACKAGES python3 time"
# The command-line tools for Windows: the cross compiler, and Wine to test what it builds.
PACKAGES="$PACKAGES g++-mingw-w64-x86-64-posix wine wine64"

install_missing() {
    missing=""
    for p in $PACKAGES; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "ok installed" || missing="$missing $p"
    done
    if [ -n "$missing" ]; then
        echo "Installing:$missing"
        apt-get update -q
        DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends $missing
    fi
}

# lv_font_conv 1.5.3, the LVGL font converter the display-font tests compare with. A
# Node.js from elsewhere brings its own npm (Debian's npm conflicts with it).
install_lv_font_conv() {
    if [ "$(lv_font_conv --version 2>/dev/null)" = "1.5.3" ]; then
        return
    fi
    if ! command -v npm >/dev/null 2>&1; then
        apt-get update -q
        DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends nodejs npm
    fi
    npm install -g lv_font_conv@1.5.3
}

# Compiler cache: paths are taken relative to this folder, so a fresh clone elsewhere
# reuses what an earlier build compiled.
export CCACHE_BASEDIR="$(pwd)" CCACHE_NOHASHDIR=1

build() { # build-folder cmake-options...
    dir=$1
    shift
    cmake -S . -B "$dir" -G Ninja -DCMAKE_CXX_COMPILER_LAUNCHER=ccache "$@"
    cmake --build "$dir" -j "$(nproc)"
}

mode=${1:-}
case "$mode" in
run)
    install_missing
    build build -DCMAKE_BUILD_TYPE=Release
    if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
        echo "No display found: starting the toolbox on a virtual X server (xvfb-run)."
        exec xvfb-run -a build/bin/tarvik_tools
    fi
    exec build/bin/tarvik_tools
    ;;
test)
    install_missing
    install_lv_font_conv
    # Style first: every C++ file as clang-format writes it. A compiler warning fails the
    # builds below (-Werror, on by default).
    git ls-files -z '*.cpp' '*.h' | xargs -0 clang-format --dry-run --Werror
    # The Windows tools and their zip: ctest runs the command-line tests against them under
    # Wine as well (label "windows"). The main build is the Release build the run command
    # makes, so what users build is what is tested.
    cmake --preset win64 -DCMAKE_CXX_COMPILER_LAUNCHER=ccache
    cmake --build --preset win64 -j "$(nproc)"
    build build -DCMAKE_BUILD_TYPE=Release -DTARVIK_WINDOWS_TOOLS="$(pwd)/build-win64/bin"
    ctest --test-dir build --output-on-failure -j "$(nproc)"
    # The logic again under AddressSanitizer and UndefinedBehaviorSanitizer, built with clang.
    build build-sanitize -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=Debug \
        -DTARVIK_LOGIC_ONLY=ON -DTARVIK_SANITIZE=ON
    ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
        ctest --test-dir build-sanitize --output-on-failure -L logic -j "$(nproc)"
    # Short libFuzzer runs of the HEX record decoder, of hex2bin's predicted runs
    # against the general decoder, of the image readers (what they read must come back
    # through the record writers), of the display fonts' source and GPOS readers and of
    # img2c's picture decoder and C array reader, from the committed seeds; new inputs go
    # to a scratch folder so the seeds stay as committed.
    CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DCMAKE_CXX_COMPILER_LAUNCHER=ccache \
        -DTARVIK_FUZZ=ON -DTARVIK_LOGIC_ONLY=ON
    cmake --build build-fuzz --target fuzz_hexrecord fuzz_hexrun fuzz_imagereaders \
        fuzz_sourceliterals fuzz_gposkerning fuzz_imagedecode
    for target in hexrecord hexrun imagereaders sourceliterals gposkerning imagedecode; do
        scratch=$(mktemp -d)
        build-fuzz/bin/fuzz_$target -max_total_time=30 -print_final_stats=1 "$scratch" fuzz/corpus/$target
        rm -rf "$scratch"
    done
    ;;
*)
    echo "usage: $0 run|test" >&2
    exit 2
    ;;
esac
