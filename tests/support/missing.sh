#!/bin/sh
# Stands in for a test whose tool was not found when the build was configured: skipped (77) on a
# developer's machine, failed on CI, where scripts/setup.sh installs every tool.
echo "$1 not found: install it with scripts/setup.sh"
case "${CI:-}" in
  ""|false|0) exit 77 ;;
  *) exit 1 ;;
esac
