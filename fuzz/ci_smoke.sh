#!/bin/sh
# The short fuzz run for CI: builds the fuzzer and runs it for 20 seconds on the seed corpus.
set -eu
exec "$(dirname "$0")/run.sh" "${1:-20}"
