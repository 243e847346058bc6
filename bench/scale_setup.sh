# What both scale benchmarks need before they run (sourced; `name`, `source_dir` and `build`
# set by the caller): the scale folder, GNU time, the program and the depot generator.
if [ -z "${SCALE_DIR:-}" ]; then
    if [ -d /dev/shm ] && [ -w /dev/shm ]; then SCALE_DIR=/dev/shm/vermala-scale; else SCALE_DIR=/tmp/vermala-scale; fi
fi
if [ ! -x /usr/bin/time ]; then
    echo "$name: installing the package time" >&2
    if [ "$(id -u)" = 0 ]; then apt-get install -y time >/dev/null; else sudo apt-get install -y time >/dev/null; fi
fi
if [ ! -x "$build/vermala" ] || [ ! -x "$build/tools/scale_depot" ]; then
    [ -f "$build/CMakeCache.txt" ] || cmake -S "$source_dir" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
    cmake --build "$build" -j"$(nproc)" --target vermala scale_depot >/dev/null
fi
