#!/bin/sh
# Stands in for a test whose tool is not installed: the run fails and says which tool.
#   missing_tool.sh TOOL [the test's own arguments ...]
echo "$1 is not installed: this test cannot run (scripts/setup-deps.sh test installs it)" >&2
exit 1
